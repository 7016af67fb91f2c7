// The union of many path texts in one engine. Folding the texts pairwise through text
// (the result written and read again at every step) costs time that grows with the
// square of their number and rounds the intermediate results; here every text is read
// once, each operand is made of loops that cross nothing, and operands that are
// neighbours in the plane (in the order of their boxes' centres along a Z-order curve)
// are united level by level, each union seeing only the contours that can meet the
// other operand. Two texts are united exactly as CombinePaths unites them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "PathEngineInvariants.h"
#include "PathEngineRoute.h"
#include "PathTokenReaders.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

// The operands' boxes, kept from reading to uniting.
namespace path_weld {

struct Box {
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  bool Empty() const { return minX > maxX; }
  void Add(const Box& b) {
    minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
  }
  bool Meets(const Box& b, double margin) const {
    return !Empty() && !b.Empty() && minX <= b.maxX + margin && b.minX <= maxX + margin && minY <= b.maxY + margin &&
           b.minY <= maxY + margin;
  }
};

}  // namespace path_weld

namespace {

using path_weld::Box;

// No union links operands further apart than the engine's largest snapping distance.
constexpr double kLargestTolerance = kEverydayTolerance;

ClipVertex* Append(ClipVertex* head, ClipVertex* chain) {
  if (head == nullptr) return chain;
  ClipVertex* last = head;
  while (last->nextContour != nullptr) last = last->nextContour;
  last->nextContour = chain;
  return head;
}

// Whether the chain is a single closed contour (with its closing repeat) that is
// strictly star-shaped around the mean of its places: seen from there, every edge turns
// the same way by less than half a turn, and all of them go round once. Each edge then
// lies in a wedge of its own, so edges meet only their neighbours, at the vertex they
// share, and the self-crossing sweep would find nothing. The common shapes of a weld
// (circles, rectangles, blobs, stars drawn round a centre) are such. Decided by exact
// orientations, and by exact comparisons for the half-turn each place lies in: the
// places pass from the lower half-turn to the upper one once per time round.
bool IsOneStarShapedContour(const ClipVertex* c) {
  if (c == nullptr || c->nextContour != nullptr) return false;
  const ClipVertex* last = c;
  size_t places = 0;
  double sumX = 0, sumY = 0;
  for (; last->next != nullptr; last = last->next) {
    ++places;
    sumX += last->x;
    sumY += last->y;
  }
  if (places < 3 || last->x != c->x || last->y != c->y) return false;
  const double centreX = sumX / static_cast<double>(places), centreY = sumY / static_cast<double>(places);
  if (!std::isfinite(centreX) || !std::isfinite(centreY)) return false;
  auto upperHalf = [&](const ClipVertex* v) { return v->y > centreY || (v->y == centreY && v->x > centreX); };
  int turn = 0;
  int halfChanges = 0;
  bool upper = upperHalf(c);
  for (const ClipVertex* v = c; v != last; v = v->next) {
    const int here = Orient2D(centreX, centreY, v->x, v->y, v->next->x, v->next->y);
    if (here == 0 || (turn != 0 && here != turn)) return false;
    turn = here;
    const bool nextUpper = upperHalf(v->next);
    if (upper != nextUpper && ++halfChanges > 2) return false;
    upper = nextUpper;
  }
  return halfChanges == 2;
}

// What one walk along a closed contour as the parser made it tells of it.
enum class ParsedShape { kHasDuplicates, kStarShaped, kOther };

// For a single closed contour as the parser made it, whose mean of places (the closing
// repeat left out) the parser has summed up: whether a vertex coincides with the one
// before it (then the contour is not as the per-operand steps find it, and they run as
// they are); else whether the contour is one star-shaped contour, as
// IsOneStarShapedContour decides, with the parser's mean for the centre. The duplicate
// removal, the mean and the star test would otherwise each walk the contour.
ParsedShape ShapeAsParsed(const ClipVertex* c, double centreX, double centreY) {
  bool star = std::isfinite(centreX) && std::isfinite(centreY);
  auto upperHalf = [&](const ClipVertex* v) { return v->y > centreY || (v->y == centreY && v->x > centreX); };
  int turn = 0;
  int halfChanges = 0;
  bool upper = upperHalf(c);
  const ClipVertex* v = c;
  for (; v->next != nullptr; v = v->next) {
    const ClipVertex* const n = v->next;
    if (VerticesCoincide(*n, *v)) return ParsedShape::kHasDuplicates;
    if (!star) continue;
    const int here = Orient2D(centreX, centreY, v->x, v->y, n->x, n->y);
    const bool nextUpper = upperHalf(n);
    if (here == 0 || (turn != 0 && here != turn) || (upper != nextUpper && ++halfChanges > 2)) {
      star = false;
      continue;
    }
    turn = here;
    upper = nextUpper;
  }
  return star && v->x == c->x && v->y == c->y && halfChanges == 2 ? ParsedShape::kStarShaped : ParsedShape::kOther;
}

// Bit interleaving of two 16-bit numbers: the Z-order position of a cell.
uint32_t Interleave(uint32_t x, uint32_t y) {
  uint32_t z = 0;
  for (int bit = 0; bit < 16; ++bit) z |= ((x >> bit) & 1u) << (2 * bit) | ((y >> bit) & 1u) << (2 * bit + 1);
  return z;
}

}  // namespace

struct PathBooleanEngine::WeldOperand {
  ClipVertex* closed = nullptr;
  ClipVertex* open = nullptr;
  Box box;
  bool starShaped = false;  // closed is one contour, star-shaped about its mean
};

void PathBooleanEngine::PrepareOperand(ClipVertex* chain) {
  ++mSourceCounter;
  for (ClipVertex* c = chain; c != nullptr; c = c->nextContour) {
    CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber));
    double sum = 0;
    for (ClipVertex* v = c; v != nullptr; v = v->next) {
      v->label = VertexLabel::kPlain;
      v->partner = nullptr;
      v->visited = v->marked = v->exact = 0;
      v->alpha = 0;
      v->partnerT = -1;
      v->inside = VertexSide::kInside;
      v->snapDistance2 = mTolerance * mTolerance;
      v->contourId = static_cast<int32_t>(v->contourNumber);
      if (v->prev != nullptr) sum += (v->y + v->prev->y) * (v->x - v->prev->x);
    }
    ContourRecord& record = RecordOf(c);
    record.direction = DirectionOfTrapezoidSum(sum);
    record.firstVertex = c;
    record.source = mSourceCounter;
    record.hasIntersections = 0;
    record.open = 0;
  }
}

ClipVertex* PathBooleanEngine::DuplicatePath(const ClipVertex* path) {
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    ClipVertex* last = nullptr;
    ClipVertex* first = nullptr;
    for (const ClipVertex* v = c; v != nullptr; v = v->next) {
      last = NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, v->x, v->y, 0, v->curveT, v->inside, 0,
                       v->curveIndex, last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0);
      last->x0 = v->x0, last->y0 = v->y0;
      if (first == nullptr) first = last;
    }
    const ContourRecord& from = RecordOf(c);
    ContourRecord& to = RecordOf(first);
    to.direction = from.direction;
    to.source = from.source;
    AppendContour(head, tail, first);
  }
  return head;
}

PathBooleanEngine::WeldOperand PathBooleanEngine::UniteOperands(WeldOperand a, WeldOperand b) {
  WeldOperand united;
  united.box = a.box;
  united.box.Add(b.box);
  // Contours that cannot meet the other operand (their boxes apart by more than any
  // snapping distance) are in the union as they are: neither can hold the other, and
  // nothing inside them is covered. With lines in either operand everything takes part,
  // for the lines are clipped against whole regions.
  const bool lines = a.open != nullptr || b.open != nullptr;
  auto part = [&](ClipVertex* chain, const Box& other, ClipVertex*& near, ClipVertex*& far) {
    near = far = nullptr;
    for (ClipVertex* c = chain; c != nullptr;) {
      ClipVertex* const following = c->nextContour;
      c->nextContour = nullptr;
      const ContourRecord& r = RecordOf(c);
      const Box box{r.minX, r.minY, r.maxX, r.maxY};
      if (lines || box.Meets(other, kLargestTolerance)) {
        near = Append(near, c);
      } else {
        far = Append(far, c);
      }
      c = following;
    }
  };
  ClipVertex *nearA, *farA, *nearB, *farB;
  part(a.closed, b.box, nearA, farA);
  part(b.closed, a.box, nearB, farB);
  ClipVertex* result = nullptr;
  ClipVertex* linesA = a.open;
  if (nearA == nullptr || nearB == nullptr) {
    result = Append(nearA, nearB);
  } else {
    PrepareOperand(nearA);
    PrepareOperand(nearB);
    // Kept for the exact union in case the snapped one fails its check.
    ClipVertex* spareA = DuplicatePath(nearA);
    ClipVertex* spareB = DuplicatePath(nearB);
    mPathA = nearA;
    mPathB = nearB;
    ++mSourceCounter;
    mOperandsResolved = true;
    result = ClipClosedContours(BooleanOperation::kUnion);
    if (!mLastResultSound) {
      NoteEngineRoute(EngineRoute::kExactRerun);
      FreePath(result);
      FreePath(mPathA);
      FreePath(mPathB);
      mPathA = spareA;
      mPathB = spareB;
      spareA = spareB = nullptr;
      mSnapping = false;
      result = ClipClosedContours(BooleanOperation::kUnion);
      mSnapping = true;
      if (!mLastResultSound) ThrowUnsoundResult();
    }
    mOperandsResolved = false;
    FreePath(spareA);
    FreePath(spareB);
    result = RemoveDuplicateVertices(result);
    ++mSourceCounter;
    // Lines of A lose what lies inside B's regions (the driver's step, CombinePaths).
    if (linesA != nullptr) linesA = ClipOpenContours(mPathB, linesA, 1);
    FreePath(mPathA);
    FreePath(mPathB);
    mPathA = mPathB = nullptr;
  }
  // All lines keep what lies in the union.
  ClipVertex* joined = Append(linesA, b.open);
  united.open = joined != nullptr ? ClipOpenContours(result, joined, 0) : nullptr;
  united.closed = Append(Append(result, farA), farB);
  return united;
}

std::string& PathBooleanEngine::WeldPaths(std::string& out, const std::vector<std::string>& texts) {
  // A text of separators alone is no operand, and is left out before anything is read.
  std::vector<const std::string*> drawn;
  drawn.reserve(texts.size());
  for (const std::string& text : texts) {
    size_t p = 0;
    SkipPathSeparators(text.data(), p, text.size());
    if (p < text.size()) drawn.push_back(&text);
  }
  return WeldTexts(out, drawn);
}

// The operands of one weld, from their texts or from their nodes, each read as its text
// would be.
class PathBooleanEngine::WeldSources {
 public:
  explicit WeldSources(const std::vector<const std::string*>& texts) : mTexts(&texts) {}
  explicit WeldSources(const std::vector<const PathNodeList*>& nodes) : mNodes(&nodes) {}

  size_t Count() const { return mTexts != nullptr ? mTexts->size() : mNodes->size(); }
  // Whether the source draws with straight commands only (a text's numbers hold no
  // letters but an exponent's).
  bool Straight(size_t i) const {
    if (mTexts != nullptr) return (*mTexts)[i]->find_first_of("CcSsQqTtAa") == std::string::npos;
    return (*mNodes)[i]->actions.find('C') == std::string::npos;
  }
  ClipVertex* Read(PathTextCodec& codec, size_t i, ClipVertex** open) const {
    if (mNodes != nullptr) return codec.ParsePathNodes(*(*mNodes)[i], nullptr, open, false);
    const std::string& text = *(*mTexts)[i];
    return codec.ParsePathData(text.c_str(), text.size(), nullptr, open, false);
  }

 private:
  const std::vector<const std::string*>* mTexts = nullptr;
  const std::vector<const PathNodeList*>* mNodes = nullptr;
};

// One weld of three texts or more, phase by phase: every text read into an operand of
// loops that cross nothing; without lines all united at once, with lines neighbours in
// the plane united in pairs, level by level; the answer written; the vertices given back.
class PathBooleanEngine::WeldRun {
 public:
  // Once the answer is written every vertex is garbage. When none was out before the
  // weld they are all its own, and go back at once rather than one by one along their
  // chains.
  WeldRun(PathBooleanEngine& engine, size_t texts) : mEngine(engine), mOwnsEveryVertex(engine.mVertexPool.Live() == 0) {
    mOperands.reserve(texts);
  }

  // The sources that hold a region or a line.
  std::vector<size_t> ReadOperands(const WeldSources& sources) {
    mEngine.mCrossings.ForgetSplits();
    mEngine.mText.SetSplitZeroSumContours(true);
    std::vector<size_t> holding;
    holding.reserve(sources.Count());
    for (size_t i = 0; i < sources.Count(); ++i) {
      WeldOperand& o = mOperands.emplace_back();
      ReadOperand(o, sources, i);
      if (o.closed == nullptr && o.open == nullptr) continue;
      holding.push_back(i);
      BoxOperand(o);
    }
    mEngine.mText.SetSplitZeroSumContours(false);
    return holding;
  }

  bool AnyLines() const {
    for (const WeldOperand& o : mOperands)
      if (o.open != nullptr) return true;
    return false;
  }

  // One pass: every operand turned to the engine's orientation, all united at once. False,
  // with nothing written and the operands given back, where the pass finds the pieces it
  // cut the contours into meeting each other elsewhere than at their ends.
  bool UniteAtOnce(std::string& out) {
    ClipVertex* all = nullptr;
    ClipVertex* tail = nullptr;
    // Star-shaped contours are simple: where one lies apart from the others it is its
    // own outline.
    std::vector<ClipVertex*> simple;
    for (WeldOperand& o : mOperands) {
      ClipVertex* first = mEngine.NestOrient(mEngine.NormalizeDirections(o.closed));
      o.closed = nullptr;
      if (first == nullptr) continue;
      if (o.starShaped && first->nextContour == nullptr) simple.push_back(first);
      AppendContour(all, tail, first);
      while (tail->nextContour != nullptr) tail = tail->nextContour;
    }
    // (On failure the chain goes with the engine's vertices.)
    bool piecesMeet = false;
    if (mEngine.mCrossings.OperandsSplit()) NoteEngineRoute(EngineRoute::kUnionExact);
    ClipVertex* united =
        mEngine.UniteOriented(all, mEngine.mSnapping && !mEngine.mCrossings.OperandsSplit(), simple, piecesMeet);
    if (piecesMeet) return false;
    NoteEngineRoute(EngineRoute::kWeldOnePass);
    mEngine.mText.WriteContours(out, united, true);
    if (!mOwnsEveryVertex) mEngine.FreePath(united);
    return true;
  }

  // With lines, neighbours in the plane are united in pairs, level by level, so that
  // lines are clipped as the two-path operation clips them; neighbours are next to
  // each other in the order of their boxes' centres along a Z-order curve. (So are
  // closed contours the one pass could not unite.)
  void UniteNeighbours(std::string& out) {
    NoteEngineRoute(EngineRoute::kWeldWithLines);
    OrderAlongZCurve();
    UniteLevelByLevel();
    WriteWelded(out);
  }

  void Release() {
    for (WeldOperand& o : mOperands) {
      mEngine.FreePath(o.closed);
      mEngine.FreePath(o.open);
      o.closed = o.open = nullptr;
    }
    mEngine.FreePath(mEngine.mPathA);
    mEngine.FreePath(mEngine.mPathB);
    mEngine.mPathA = mEngine.mPathB = nullptr;
    mEngine.mOperandsResolved = false;
    mEngine.mSnapping = true;
  }

  void ReleaseWritten() {
    if (mOwnsEveryVertex) {
      for (WeldOperand& o : mOperands) o.closed = o.open = nullptr;
      mEngine.mPathA = mEngine.mPathB = nullptr;
    }
    Release();
    if (mOwnsEveryVertex) mEngine.mVertexPool.ReleaseAll();
  }

 private:
  void ReadOperand(WeldOperand& o, const WeldSources& sources, size_t i) {
    ++mEngine.mSourceCounter;
    o.closed = sources.Read(mEngine.mText, i, &o.open);
    const ContourRecord* parsed = nullptr;
    if (o.closed != nullptr && o.closed->nextContour == nullptr && mEngine.RecordOf(o.closed).asParsed) {
      parsed = &mEngine.RecordOf(o.closed);
    }
    const ParsedShape shape =
        parsed != nullptr ? ShapeAsParsed(o.closed, parsed->meanX, parsed->meanY) : ParsedShape::kHasDuplicates;
    if (shape == ParsedShape::kHasDuplicates) {
      ResolveAsFound(o);
    } else if (shape == ParsedShape::kOther) {
      o.closed = mEngine.mCrossings.ResolveSelfCrossings(o.closed);
    } else if (std::fabs(parsed->trapezoidSum) < path_engine::kDoubleEpsilon) {
      // (LoopHasNoArea's test, on the parser's sum of the same chain.)
      mEngine.FreeContour(o.closed);
      o.closed = nullptr;
    } else {
      o.starShaped = true;
      NoteEngineRoute(EngineRoute::kStarShapedOperand);
    }
    PATH_ENGINE_CHECK(path_engine::Invariants::AfterReadingWeldOperand(mEngine, o.closed));
  }

  // The closed contours as the per-operand steps find them, duplicates removed.
  void ResolveAsFound(WeldOperand& o) {
    o.closed = mEngine.RemoveDuplicateVertices(o.closed);
    if (!IsOneStarShapedContour(o.closed)) {
      o.closed = mEngine.mCrossings.ResolveSelfCrossings(o.closed);
    } else if (SelfCrossingResolver::LoopHasNoArea(o.closed)) {
      mEngine.FreeContour(o.closed);
      o.closed = nullptr;
    } else {
      o.starShaped = true;
      NoteEngineRoute(EngineRoute::kStarShapedOperand);
    }
  }

  void BoxOperand(WeldOperand& o) {
    for (ClipVertex* c : {o.closed, o.open}) {
      for (; c != nullptr; c = c->nextContour) {
        const ContourRecord& r = mEngine.RecordOf(c);
        o.box.Add(Box{r.minX, r.minY, r.maxX, r.maxY});
      }
    }
  }

  void OrderAlongZCurve() {
    Box all;
    for (const WeldOperand& o : mOperands) all.Add(o.box);
    std::vector<uint32_t> code(mOperands.size(), 0);
    if (!all.Empty()) {
      const double w = std::max(all.maxX - all.minX, 1e-300), h = std::max(all.maxY - all.minY, 1e-300);
      for (size_t i = 0; i < mOperands.size(); ++i) {
        const Box& box = mOperands[i].box;
        if (box.Empty()) continue;
        const double cx = (box.minX / 2 + box.maxX / 2 - all.minX) / w;
        const double cy = (box.minY / 2 + box.maxY / 2 - all.minY) / h;
        code[i] = Interleave(static_cast<uint32_t>(std::clamp(cx, 0.0, 1.0) * 65535),
                             static_cast<uint32_t>(std::clamp(cy, 0.0, 1.0) * 65535));
      }
    }
    std::vector<size_t> order(mOperands.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return code[x] < code[y]; });
    std::vector<WeldOperand> level;
    for (size_t i : order) level.push_back(mOperands[i]);
    mOperands = std::move(level);
  }

  void UniteLevelByLevel() {
    while (mOperands.size() > 1) {
      std::vector<WeldOperand> next;
      for (size_t i = 0; i + 1 < mOperands.size(); i += 2) {
        WeldOperand a = mOperands[i], b = mOperands[i + 1];
        mOperands[i] = mOperands[i + 1] = WeldOperand{};
        next.push_back(mEngine.UniteOperands(a, b));
      }
      if (mOperands.size() % 2 == 1) {
        next.push_back(mOperands.back());
        mOperands.back() = WeldOperand{};
      }
      mOperands = std::move(next);
    }
  }

  void WriteWelded(std::string& out) {
    WeldOperand& welded = mOperands.front();
    welded.closed = mEngine.RemoveDuplicateVertices(welded.closed);
    mEngine.OrientResult(welded.closed, ContourDirection::kCounterClockwise);
    mEngine.mCrossings.RestoreSeparatedPlaces(welded.closed);
    mEngine.mCrossings.RestoreSeparatedPlaces(welded.open);
    mEngine.mText.WriteContours(out, welded.closed, true);
    if (welded.open != nullptr) mEngine.mText.WriteContours(out, welded.open, false);
  }

  PathBooleanEngine& mEngine;
  const bool mOwnsEveryVertex;
  std::vector<WeldOperand> mOperands;
};

bool PathBooleanEngine::WeldSwept(std::string& out, const WeldSources& sources) {
  for (size_t i = 0; i < sources.Count(); ++i)
    if (!sources.Straight(i)) return RouteDeclined(EngineRoute::kCurvedOperands);
  // As the weld reads them; what a failed try made goes back, and the weld starts afresh.
  const bool ownsEveryVertex = mVertexPool.Live() == 0;
  const int32_t sourcesBefore = mSourceCounter;
  std::vector<ClipVertex*> operands;
  operands.reserve(sources.Count());
  bool lines = false;
  ClipVertex* result = nullptr;
  bool swept = false;
  try {
    mText.SetSplitZeroSumContours(true);
    for (size_t i = 0; i < sources.Count(); ++i) {
      ++mSourceCounter;
      ClipVertex* open = nullptr;
      operands.push_back(sources.Read(mText, i, &open));
      lines |= open != nullptr;
      FreePath(open);
    }
    mText.SetSplitZeroSumContours(false);
    // (A text that reads as nothing must change nothing: the weld leaves it out first.)
    const bool everyOperandDrawn = std::find(operands.begin(), operands.end(), nullptr) == operands.end();
    if (lines) NoteEngineRoute(EngineRoute::kLines);
    swept = !lines && everyOperandDrawn && SweepClosedContours(operands, BooleanOperation::kUnion, result);
    if (swept) {
      result = RemoveDuplicateVertices(result);
      mCrossings.RestoreSeparatedPlaces(result);
      mText.WriteContours(out, result, true);
    }
  } catch (...) {
    mText.SetSplitZeroSumContours(false);
    for (ClipVertex* operand : operands) FreePath(operand);
    FreePath(result);
    throw;
  }
  if (ownsEveryVertex) {
    mVertexPool.ReleaseAll();
  } else {
    for (ClipVertex* operand : operands) FreePath(operand);
    FreePath(result);
  }
  if (!swept) {
    mSourceCounter = sourcesBefore;
    mCrossings.ForgetSplits();
    ResetTables();
  }
  return swept;
}

std::string& PathBooleanEngine::WeldTexts(std::string& out, const std::vector<const std::string*>& texts) {
  out.clear();
  if (texts.empty()) return out;
  if (texts.size() <= 2) NoteEngineRoute(EngineRoute::kWeldOfTwo);
  if (texts.size() <= 2)
    return CombinePaths(out, texts[0]->c_str(), texts.size() == 2 ? texts[1]->c_str() : "",
                        CodeOf(BooleanOperation::kUnion));
  std::vector<size_t> holding;
  if (WeldOperandsOf(out, WeldSources(texts), holding)) return out;
  // A text that reads as nothing must change nothing, yet it would pair the lines'
  // neighbours differently, and without it two texts or fewer take the two-path
  // operation: the others are welded alone. (Rare, so read again rather than pruned.)
  std::vector<const std::string*> holdingTexts;
  holdingTexts.reserve(holding.size());
  for (const size_t i : holding) holdingTexts.push_back(texts[i]);
  return WeldTexts(out, holdingTexts);
}

bool PathBooleanEngine::WeldOperandsOf(std::string& out, const WeldSources& sources, std::vector<size_t>& holding) {
  NoteEngineRoute(EngineRoute::kWeldOfMany);
  mPathA = mPathB = nullptr;
  ResetTables();
  if (WeldSwept(out, sources)) return true;
  WeldRun run(*this, sources.Count());
  try {
    holding = run.ReadOperands(sources);
    if (holding.size() < sources.Count()) {
      NoteEngineRoute(EngineRoute::kWeldSourceOfNothing);
      run.ReleaseWritten();
      return false;
    }
    if (run.AnyLines()) {
      run.UniteNeighbours(out);
    } else if (!run.UniteAtOnce(out)) {
      run.ReleaseWritten();
      WeldInPairs(out, sources);
      return true;
    }
  } catch (...) {
    run.Release();
    throw;
  }
  run.ReleaseWritten();
  return true;
}

// The weld as the two-path operation makes it: neighbours in the list united in pairs,
// the sources read as the one pass reads them and each union's text an operand of the
// next level. Only the last union's nodes are noted, as the one pass notes its answer's.
void PathBooleanEngine::WeldInPairs(std::string& out, const WeldSources& sources) {
  NoteEngineRoute(EngineRoute::kWeldInPairs);
  constexpr size_t kUnion = SIZE_MAX;
  struct Operand {
    size_t source;     // kUnion for the text of a union
    std::string text;  // of the union
  };
  const auto reader = [&](const Operand& o) -> OperandReader {
    if (o.source != kUnion) return [&, i = o.source](ClipVertex** open) { return sources.Read(mText, i, open); };
    return [&](ClipVertex** open) { return mText.ParsePathData(o.text.c_str(), o.text.size(), nullptr, open, false); };
  };
  WrittenPathNodes* const notes = mText.NotedNodes();
  mText.NoteWrittenNodes(nullptr);
  std::vector<Operand> level;
  level.reserve(sources.Count());
  for (size_t i = 0; i < sources.Count(); ++i) level.push_back({i, {}});
  const int32_t unite = CodeOf(BooleanOperation::kUnion);
  try {
    while (level.size() > 2) {
      std::vector<Operand> united((level.size() + 1) / 2, Operand{kUnion, {}});
      for (size_t i = 0; i + 1 < level.size(); i += 2)
        CombineOperands(united[i / 2].text, reader(level[i]), reader(level[i + 1]), unite);
      if (level.size() % 2 == 1) united.back() = std::move(level.back());
      level = std::move(united);
    }
  } catch (...) {
    mText.NoteWrittenNodes(notes);
    throw;
  }
  mText.NoteWrittenNodes(notes);
  CombineOperands(out, reader(level[0]), reader(level[1]), unite);
}

bool PathBooleanEngine::WeldPathNodes(std::string& out, const std::vector<PathNodeList>& paths) {
  out.clear();
  // (A list without nodes stands for a blank text, which WeldPaths leaves out.)
  std::vector<const PathNodeList*> drawn;
  drawn.reserve(paths.size());
  for (const PathNodeList& nodes : paths)
    if (!nodes.actions.empty()) drawn.push_back(&nodes);
  if (drawn.size() <= 2) return false;
  NoteEngineRoute(EngineRoute::kWeldOfNodeLists);
  std::vector<size_t> holding;
  if (WeldOperandsOf(out, WeldSources(drawn), holding)) return true;
  out.clear();
  return false;
}
