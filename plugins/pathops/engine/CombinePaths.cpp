// The two-path operation: closed subpaths are regions combined by the operation, open
// subpaths are lines kept only where they lie in the resulting region.
#include <cfloat>
#include <cstring>

#include "PathBooleanEngine.h"
#include "PathEngineInvariants.h"
#include "PathEngineRoute.h"
#include "VertexChain.h"

namespace {
// Appends chain after the last contour of head.
ClipVertex* JoinPaths(ClipVertex* head, ClipVertex* chain) {
  if (head == nullptr) return chain;
  ClipVertex* last = head;
  while (last->nextContour != nullptr) last = last->nextContour;
  last->nextContour = chain;
  return head;
}
}  // namespace

void PathBooleanEngine::ReleaseChains(ClipVertex* result, ClipVertex* lines) {
  FreePath(lines);
  if (result != mPathA && result != mPathB) FreePath(result);
  FreePath(mPathA);
  FreePath(mPathB);
  mPathA = mPathB = nullptr;
}

std::string& PathBooleanEngine::CombinePaths(std::string& out, const char* textA, const char* textB,
                                             int32_t operation) {
  const auto reader = [this](const char* text) {
    return
        [this, text](ClipVertex** open) { return mText.ParsePathData(text, std::strlen(text), nullptr, open, false); };
  };
  return CombineOperands(out, reader(textA), reader(textB), operation);
}

std::string& PathBooleanEngine::CombineOperands(std::string& out, const OperandReader& readA,
                                                const OperandReader& readB, int32_t operation) {
  mSnapping = true;
  CombineOnce(out, readA, readB, operation);
  if (!mLastResultSound) {
    NoteEngineRoute(EngineRoute::kExactRerun);
    // Snapped near misses led the tracer astray: the exact operation is always sound.
    mSnapping = false;
    CombineOnce(out, readA, readB, operation);
    mSnapping = true;
  }
  // An exact result that fails its check too is wrong in a way no retry of the engine
  // mends (crossings within a rounding of one another labelled apart, operands that
  // coincide along curves): straight-edged operands go to the polygon sweep, which
  // decides every order exactly and needs no check; others are refused.
  if (!mLastResultSound) CombineOnce(out, readA, readB, operation, true);
  return out;
}

void PathBooleanEngine::CombineOnce(std::string& out, const OperandReader& readA, const OperandReader& readB,
                                    int32_t operation, bool swept) {
  NoteEngineRoute(EngineRoute::kTwoPaths);
  out.clear();
  mLastResultSound = true;
  mCrossings.ForgetSplits();
  mPathA = mPathB = nullptr;
  ResetTables();
  ClipVertex* openA = nullptr;
  ClipVertex* openB = nullptr;
  ClipVertex* result = nullptr;
  ClipVertex* lines = nullptr;
  // Once the answer is written every vertex is garbage. When none was out before the
  // operation they are all its own, and go back at once: walked one by one along their
  // chains, the operands' vertices (put in as the sweep met them, so their chains run
  // all over memory) would cost a cache miss each.
  const bool ownsEveryVertex = mVertexPool.Live() == 0;
  try {
    mText.SetSplitZeroSumContours(true);
    ++mSourceCounter;
    mPathA = readA(&openA);
    ++mSourceCounter;
    mPathB = readB(&openB);
    mText.SetSplitZeroSumContours(false);
    ++mSourceCounter;
    // Lines are clipped against the operands' loops, which only the engine makes.
    const auto known = BooleanOperationOfCode(operation);
    ClipVertex* const operands[2] = {mPathA, mPathB};
    if (openA != nullptr || openB != nullptr) NoteEngineRoute(EngineRoute::kLines);
    const bool closedOnly = known && openA == nullptr && openB == nullptr;
    if (swept) {
      if (!closedOnly || !SweepClosedContours(operands, *known, result, true)) ThrowUnsoundResult();
      NoteEngineRoute(EngineRoute::kSweptInsteadOfRefused);
    } else if (known && !(closedOnly && SweepClosedContours(operands, *known, result))) {
      result = ClipClosedContours(*known);
    }
    // A result that fails its check is computed again (CombineOperands).
    if (!mLastResultSound) {
      ReleaseChains(result, nullptr);
      FreePath(openA);
      FreePath(openB);
      return;
    }
    result = RemoveDuplicateVertices(result);
    PATH_ENGINE_CHECK(path_engine::Invariants::ResultLinked(*this, result, "combining the closed contours"));
    ++mSourceCounter;
    // Lines of A lose what lies inside B's regions; with no region in B nothing of them
    // lies there, so they go on whole to the clip against the result.
    // The clipping consumes the lines it is given.
    if (mPathA != nullptr && mPathB != nullptr) {
      ClipVertex* given = openA;
      openA = nullptr;
      openA = ClipOpenContours(mPathB, given, 1);
    }
    ClipVertex* given = JoinPaths(openA, openB);
    openA = openB = nullptr;
    lines = ClipOpenContours(result, given, 0);
    mCrossings.RestoreSeparatedPlaces(result);
    mCrossings.RestoreSeparatedPlaces(lines);
    // (WriteContours takes the text's room at once, from the counts it walks for anyway.)
    mText.WriteContours(out, result, true);
    if (lines != nullptr) mText.WriteContours(out, lines, false);
  } catch (...) {
    FreePath(openA);
    FreePath(openB);
    ReleaseChains(result, lines);
    throw;
  }
  if (!ownsEveryVertex) {
    ReleaseChains(result, lines);
    return;
  }
  mPathA = mPathB = nullptr;
  mVertexPool.ReleaseAll();
}
