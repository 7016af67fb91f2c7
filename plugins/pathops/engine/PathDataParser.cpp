// Reads SVG path text into the engine's contour chains: straight pieces become vertices,
// each cubic is subdivided into vertices that remember the cubic and their parameter on
// it. Only the absolute commands M, L, H, V, C and Z/z are carried out; the other
// command letters are skipped with their numbers.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "CurveSubdivider.h"
#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "PathTextCodec.h"
#include "PathTokenReaders.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

// First room of the parser's lists: a subpath of a few hundred points, a few hundred
// cubics in an engine's texts.
constexpr size_t kFirstFlatPointRoom = 256;
constexpr size_t kFirstCurveRoom = 256;

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A cubic whose control points lie on its chord in order is a straight piece.
bool IsStraightCubic(double u, double v, double x1, double y1, double x2, double y2, double x, double y) {
  const bool monotoneX = (u <= x1 && x1 <= x2 && x2 <= x) || (u >= x1 && x1 >= x2 && x2 >= x);
  const bool monotoneY = (v <= y1 && y1 <= y2 && y2 <= y) || (v >= y1 && y1 >= y2 && y2 >= y);
  return monotoneX && monotoneY && (x1 - u) * (y2 - y1) == (y1 - v) * (x2 - x1) &&
         (x2 - x1) * (y - y2) == (y2 - y1) * (x - x2);
}

// Where a cubic whose control points all lie on one line turns back along it. Such a
// cubic runs along the line, its position there a cubic polynomial of its parameter:
// it turns where that position's derivative changes sign, at no, one or two parameters
// strictly between its ends. Answers whether the control points lie on one line (decided
// exactly); the places it turns at, in parameter order, go to turns (count of them in
// turnCount). Four coinciding control points lie on one line and turn nowhere.
bool TurnsOfCubicOnALine(const double (&p)[8], double (&turns)[2][2], int& turnCount) {
  turnCount = 0;
  // The control point farthest from the start spans the line.
  int far = 0;
  double farthest = 0;
  for (int i = 1; i < 4; ++i) {
    const double dx = p[2 * i] - p[0], dy = p[2 * i + 1] - p[1];
    const double d2 = dx * dx + dy * dy;
    if (d2 > farthest) far = i, farthest = d2;
  }
  if (far == 0) return true;
  const double lx = p[2 * far] - p[0], ly = p[2 * far + 1] - p[1];
  for (int i = 1; i < 4; ++i) {
    if (i != far && Orient2D(p[0], p[1], p[2 * far], p[2 * far + 1], p[2 * i], p[2 * i + 1]) != 0) return false;
  }
  // Positions along the line, and the derivative's Bernstein coefficients over three.
  double along[4];
  for (int i = 0; i < 4; ++i) along[i] = (p[2 * i] - p[0]) * lx + (p[2 * i + 1] - p[1]) * ly;
  const double d0 = along[1] - along[0], d1 = along[2] - along[1], d2 = along[3] - along[2];
  // The derivative over three, a t^2 + b t + c.
  const double a = d0 - 2 * d1 + d2, b = 2 * (d1 - d0), c = d0;
  double roots[2];
  int rootCount = 0;
  if (a == 0) {
    if (b != 0) roots[rootCount++] = -c / b;
  } else {
    const double discriminant = b * b - 4 * a * c;
    // (A double root touches zero without changing sign: no turn.)
    if (discriminant > 0) {
      const double q = -(b + std::copysign(std::sqrt(discriminant), b)) / 2;
      roots[rootCount++] = q / a;
      roots[rootCount++] = c / q;
    }
  }
  if (rootCount == 2 && roots[1] < roots[0]) std::swap(roots[0], roots[1]);
  for (int k = 0; k < rootCount; ++k) {
    const double t = roots[k], s = 1 - t;
    if (!(t > 0 && t < 1)) continue;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    turns[turnCount][0] = b0 * p[0] + b1 * p[2] + b2 * p[4] + b3 * p[6];
    turns[turnCount][1] = b0 * p[1] + b1 * p[3] + b2 * p[5] + b3 * p[7];
    ++turnCount;
  }
  return true;
}

}  // namespace

PathTextCodec::PathTextCodec(PathBooleanEngine& engine) : mEngine(engine) {}

PathTextCodec::~PathTextCodec() = default;

double PathTextCodec::EngineCoordinate(double value) {
  const double magnitude = std::fabs(value);
  // Beyond the range a coordinate counts as infinite: its subpath is dropped when finished.
  if (magnitude > PathBooleanEngine::kLargestCoordinate) return std::copysign(HUGE_VAL, value);
  return magnitude < PathBooleanEngine::kSmallestCoordinate ? 0.0 : value;
}

// One text read command by command into the codec's list of points, each subpath made a
// contour of the closed or the open chain when it ends.
class PathTextCodec::ParseRun {
 public:
  ParseRun(PathTextCodec& codec, const char* text, size_t length, ClipVertex* closedChain, ClipVertex** openChain,
           bool merge)
      : mCodec(codec),
        mPoints(codec.mFlatPoints),
        mText(text),
        mLength(length),
        mClosedChain(closedChain),
        mOpenChain(openChain),
        mMerge(merge) {}

  // Room for common texts at once, rather than grown from nothing in many steps. The
  // engine's subdivider is kept, and with it its room, from one text to the next.
  void MakeRoom() {
    if (mCodec.mSubdivider == nullptr) mCodec.mSubdivider = std::make_unique<CurveSubdivider>();
    mSub = mCodec.mSubdivider.get();
    if (mPoints.capacity() == 0) {
      mPoints.reserve(kFirstFlatPointRoom);
      mCodec.mEngine.mCurves.reserve(kFirstCurveRoom);
    }
    mPoints.clear();
  }

  void ReadCommands() {
    size_t& p = mP;
    while (p < mLength) {
      SkipPathSeparators(mText, p, mLength);
      if (p >= mLength) break;
      const size_t before = p;
      if (IsPathCommandLetter(mText[p])) mCommand = mText[p++];
      ReadCommand();
      if (p == before) ++p;
    }
  }

  // The nodes' commands in turn, each carried out as its letter in the text would be.
  void ReadNodes(const PathNodeList& nodes) {
    mFromNodes = true;
    mNodeValue = nodes.values.data();
    for (const char action : nodes.actions) {
      assert(action == 'M' || action == 'L' || action == 'C' || action == 'Z');
      mCommand = action;
      ReadCommand();
    }
    assert(mNodeValue == nodes.values.data() + nodes.values.size());
  }

  ClipVertex* FinishText() {
    if (mPoints.size() >= 2) Finish(mSx == mCx && mSy == mCy);
    mPoints.clear();
    return mClosedChain;
  }

 private:
  void ReadCommand() {
    switch (mCommand) {
      case 'M': MoveTo(); break;
      case 'L': LineTo(); break;
      case 'H': HorizontalTo(); break;
      case 'V': VerticalTo(); break;
      case 'C': CurveTo(); break;
      case 'Z':
      case 'z': ClosePath(); break;
      default: break;
    }
  }

  void MoveTo() {
    if (mPoints.size() >= 2) Finish(mSx == mCx && mSy == mCy);
    mPoints.clear();
    mTurnedAt.clear();
    Numbers(2);
    const double x = mRead[0], y = mRead[1];
    Append(x, y);
    mSx = mCx = x;
    mSy = mCy = y;
    mCommand = 'L';
  }

  void LineTo() {
    Numbers(2);
    const double x = mRead[0], y = mRead[1];
    if (x == mCx && y == mCy) return;
    StartAtPen();
    if (mMerge && (x - mCx) * (x - mCx) + (y - mCy) * (y - mCy) < 0.0001 && !mPoints.empty()) mPoints.pop_back();
    Append(x, y);
    mCx = x, mCy = y;
  }

  void HorizontalTo() {
    const double x = Number();
    if (x == mCx) return;
    StartAtPen();
    Append(x, mCy);
    mCx = x;
  }

  void VerticalTo() {
    const double y = Number();
    if (y == mCy) return;
    StartAtPen();
    Append(mCx, y);
    mCy = y;
  }

  void CurveTo() {
    Numbers(6);
    const double control[8] = {mCx, mCy, mRead[0], mRead[1], mRead[2], mRead[3], mRead[4], mRead[5]};
    const double u = control[0], v = control[1], x1 = control[2], y1 = control[3], x2 = control[4], y2 = control[5],
                 x = control[6], y = control[7];
    if (IsStraightCubic(u, v, x1, y1, x2, y2, x, y) || !AllFinite({u, v, x1, y1, x2, y2, x, y})) {
      // A cubic with an infinite coordinate is not subdivided; its subpath is
      // dropped when it is finished.
      if (x == mCx && y == mCy) return;
      StartAtPen();
      Append(x, y);
      mCx = x, mCy = y;
      return;
    }
    double turns[2][2];
    int turnCount = 0;
    if (TurnsOfCubicOnALine(control, turns, turnCount)) {
      DrawTurningCubic(control, turns, turnCount);
    } else {
      SubdivideCubic(control);
    }
    mCx = x, mCy = y;
  }

  // Straight pieces to where a cubic on a line turns and on to its end, which it reaches
  // again after turning even where it began there. (A turn computed at an end of the
  // cubic, or where the last piece ended, is none.)
  void DrawTurningCubic(const double (&control)[8], const double (&turns)[2][2], int turnCount) {
    const double u = control[0], v = control[1], x = control[6], y = control[7];
    int turned = 0;
    for (int k = 0; k < turnCount; ++k) {
      const double tx = turns[k][0], ty = turns[k][1];
      if (LastIs(tx, ty) || (tx == u && ty == v) || (tx == x && ty == y)) continue;
      if (mPoints.empty()) Append(u, v);
      mTurnedAt.push_back(mPoints.size());
      Append(tx, ty);
      ++turned;
    }
    if ((turned > 0 || x != mCx || y != mCy) && !LastIs(x, y)) Append(x, y);
  }

  void SubdivideCubic(const double (&c)[8]) {
    const CurveSubdivider::TaggedPoint* end = nullptr;
    const CurveSubdivider::TaggedPoint* const first =
        mSub->SubdivideWhole(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], end);
    const bool subdivided = first != end;
    int32_t index = -1;
    if (subdivided) {
      mCodec.mEngine.mCurves.push_back({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
      index = ++mCodec.mEngine.mCurveCount;
    }
    if (LastIs(c[0], c[1])) mPoints.pop_back();
    Append(c[0], c[1]);
    AppendSubdivision(first, end, index);
    if (subdivided && LastIs(c[6], c[7])) mPoints.pop_back();
    Append(c[6], c[7]);
  }

  void ClosePath() {
    if (mCx != mSx || mCy != mSy) {
      Append(mSx, mSy);
      mCx = mSx, mCy = mSy;
    }
    Finish(true);
  }

  void Finish(bool closed) {
    if (closed) {
      DropTurns();
      mClosedChain = mCodec.FinishContour(mClosedChain, false, mCoordinatesFinite);
    } else {
      *mOpenChain = mCodec.FinishContour(*mOpenChain, true, mCoordinatesFinite);
    }
    mTurnedAt.clear();
  }

  // A line drawn out and back along itself bounds nothing: in a closed subpath, the
  // places it turned at are taken out, and it is the straight piece from its start to
  // its end, exactly; an open one keeps them, for it draws the line as far as it goes.
  // (The places on either side of a turn may coincide: one of them is kept.)
  void DropTurns() {
    if (mTurnedAt.empty()) return;
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < mPoints.size(); ++i) {
      const FlatPoint point = mPoints[i];
      if (next < mTurnedAt.size() && mTurnedAt[next] == i) {
        ++next;
        continue;
      }
      if (kept > 0 && mPoints[kept - 1].x == point.x && mPoints[kept - 1].y == point.y) continue;
      mPoints[kept++] = point;
    }
    mPoints.resize(kept);
  }

  void Append(double x, double y, double t = 0, int32_t curveIndex = -1) { mPoints.push_back({x, y, t, curveIndex}); }
  // A subpath begun without a move (at the start of the text, or after a close) starts
  // where the pen stands, as the move that put it there would have started it.
  void StartAtPen() {
    if (mPoints.empty()) Append(mCx, mCy);
  }
  // The subdivider's points, all at once: appended one by one, each was a call.
  void AppendSubdivision(const CurveSubdivider::TaggedPoint* first, const CurveSubdivider::TaggedPoint* end,
                         int32_t curveIndex) {
    const size_t at = mPoints.size();
    mPoints.resize(at + static_cast<size_t>(end - first));
    FlatPoint* out = mPoints.data() + at;
    for (const CurveSubdivider::TaggedPoint* point = first; point != end; ++point)
      *out++ = {point->x, point->y, point->t, curveIndex};
  }
  bool LastIs(double x, double y) const { return !mPoints.empty() && mPoints.back().x == x && mPoints.back().y == y; }
  double Coordinate(double value) {
    // Finite as the engine takes it exactly when within its range (undefined is not).
    mCoordinatesFinite &= std::fabs(value) <= PathBooleanEngine::kLargestCoordinate;
    return EngineCoordinate(value);
  }
  double Number() { return Coordinate(ReadPathNumber(mText, mP, mLength)); }
  // Coordinates are read a command's worth at a time, in one call of the reader.
  void Numbers(size_t count) {
    if (mFromNodes) {
      std::copy_n(mNodeValue, count, mRead);
      mNodeValue += count;
    } else {
      ReadPathNumbers(mText, mP, mLength, mRead, count);
    }
    for (size_t i = 0; i < count; ++i) mRead[i] = Coordinate(mRead[i]);
  }

  PathTextCodec& mCodec;
  std::vector<FlatPoint>& mPoints;
  CurveSubdivider* mSub = nullptr;
  const char* const mText;
  const size_t mLength;
  ClipVertex* mClosedChain;
  ClipVertex** const mOpenChain;
  const bool mMerge;
  size_t mP = 0;
  double mCx = 0, mCy = 0, mSx = 0, mSy = 0;
  char mCommand = 'M';
  // Whether every coordinate read so far is finite: the points of a subpath are read
  // coordinates or points of cubics subdivided only when all their coordinates are
  // finite (and within the engine's range), so then no point needs looking at again.
  bool mCoordinatesFinite = true;
  // Where in the list cubics lying on a line turned back (see TurnsOfCubicOnALine).
  std::vector<size_t> mTurnedAt;
  double mRead[6];
  // Whether nodes are read rather than text, and their next number.
  bool mFromNodes = false;
  const double* mNodeValue = nullptr;
};

ClipVertex* PathTextCodec::ParsePathData(const char* text, size_t length, ClipVertex* closedChain,
                                         ClipVertex** openChain, bool merge) {
  ParseRun run(*this, text, length, closedChain, openChain, merge);
  run.MakeRoom();
  run.ReadCommands();
  return run.FinishText();
}

ClipVertex* PathTextCodec::ParsePathNodes(const PathNodeList& nodes, ClipVertex* closedChain, ClipVertex** openChain,
                                          bool merge) {
  ParseRun run(*this, "", 0, closedChain, openChain, merge);
  run.MakeRoom();
  run.ReadNodes(nodes);
  return run.FinishText();
}

ClipVertex* PathTextCodec::FinishContour(ClipVertex* chain, bool open, bool surelyFinite) {
  if (mFlatPoints.size() < 2) {
    mFlatPoints.clear();
    return chain;
  }
  // Infinite or undefined coordinates make a subpath unusable: no geometry is defined.
  if (!surelyFinite) {
    for (const FlatPoint& point : mFlatPoints) {
      if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        mFlatPoints.clear();
        return chain;
      }
    }
  }
  const FlatPoint& f = mFlatPoints.front();
  ClipVertex* first = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, f.x, f.y, 0, f.t,
                                        VertexSide::kInside, 0, f.curveIndex, 0);
  ClipVertex* last = first;
  ContourRecord& record = mEngine.RecordOf(first);
  // The rest as NewVertex would make them, in one loop with the record at hand: a text
  // is read into hundreds of vertices for every one an operation inserts.
  mEngine.ChargeWork(mFlatPoints.size() - 1);
  const uint32_t number = first->contourNumber;
  const double snapDistance2 = mEngine.mTolerance * mEngine.mTolerance;
  const size_t places = mFlatPoints.size() - 1;  // the last one closes a closed contour
  // The box, the sums and the previous point are kept in locals: written through the
  // record and re-read from the list, each would go to memory on every vertex, as the
  // vertex's stores might change them.
  const FlatPoint* const points = mFlatPoints.data();
  const size_t count = mFlatPoints.size();
  double minX = record.minX, maxX = record.maxX, minY = record.minY, maxY = record.maxY;
  double previousX = f.x, previousY = f.y;
  double sum = 0;
  double sumX = 0, sumY = 0;
  sumX += f.x;
  sumY += f.y;
  VertexPool& pool = mEngine.mVertexPool;
  // Made a run of fresh slots at a time, each vertex written whole, once.
  size_t i = 1;
  const auto makeVertex = [&](void* storage, size_t k) {
    const size_t at = i + k;
    const FlatPoint point = points[at];
    ClipVertex* const v = new (storage) ClipVertex{.x = point.x,
                                                   .y = point.y,
                                                   .prev = last,
                                                   .inside = VertexSide::kInside,
                                                   .curveIndex = point.curveIndex,
                                                   .contourId = static_cast<int32_t>(number),
                                                   .contourNumber = number,
                                                   .curveT = point.t,
                                                   .snapDistance2 = snapDistance2,
                                                   .x0 = point.x,
                                                   .y0 = point.y};
    last->next = v;
    last = v;
    if (minX > point.x) minX = point.x;
    if (maxX < point.x) maxX = point.x;
    if (minY > point.y) minY = point.y;
    if (maxY < point.y) maxY = point.y;
    sum += (point.y + previousY) * (point.x - previousX);
    previousX = point.x, previousY = point.y;
    if (at < places) {
      sumX += point.x;
      sumY += point.y;
    }
  };
  while (i < count) i += pool.MakeRun(count - i, makeVertex);
  record.minX = minX, record.maxX = maxX, record.minY = minY, record.maxY = maxY;
  mEngine.mVerticesMade += mFlatPoints.size() - 1;
  record.direction = DirectionOfTrapezoidSum(sum);
  record.open = open ? 1 : 0;
  record.trapezoidSum = sum;
  record.meanX = sumX / static_cast<double>(places);
  record.meanY = sumY / static_cast<double>(places);
  mFlatPoints.clear();
  // A closed contour without area disappears. For the boolean operations one that
  // crosses itself may enclose area with none in its net sum (a bowtie): it is split
  // where it meets itself and only its loops without area of their own disappear.
  if (!open && std::fabs(sum) < path_engine::kDoubleEpsilon && !mSplitZeroSumContours) {
    mEngine.FreeContour(first);
    return chain;
  }
  if (!open && std::fabs(sum) < path_engine::kDoubleEpsilon) {
    ClipVertex* loops = mEngine.mCrossings.ResolveSelfCrossings(first);
    if (loops == nullptr) return chain;
    ClipVertex* last = loops;
    while (last->nextContour != nullptr) last = last->nextContour;
    last->nextContour = chain;
    return loops;
  }
  record.asParsed = !open && places >= 3 ? 1 : 0;
  first->nextContour = chain;
  return first;
}
