// The plain-function entries and the engine members only they reach.
#include "PathStringEntries.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PathBooleanEngine.h"

namespace {

// A copy of the text in a heap buffer ten bytes longer than the text; null when the
// heap refuses.
char* CopyToHeap(const std::string& text) {
  auto* buffer = static_cast<char*>(std::malloc(text.size() + 10));
  if (buffer == nullptr) return nullptr;
  // The count takes in the terminating zero, so the buffer is a C string; the nine bytes after it
  // stay uninitialised.
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

std::string Combine(const char* pathA, const char* pathB, int32_t operation) {
  PathBooleanEngine engine;
  std::string out;
  engine.CombinePaths(out, pathA, pathB, operation);
  return out;
}

}  // namespace

char* CombinePathStrings(const char* pathA, const char* pathB, int32_t operation) {
  return CopyToHeap(Combine(pathA, pathB, operation));
}

// Each result comes from its own Combine run, which reads both texts afresh. B minus A is
// operation 2 with the operands swapped. A null out-pointer skips only the copy, not the
// computation, and each buffer handed back is released on its own.
void SlicePathStrings(const char* pathA, const char* pathB, char** aMinusB, char** bMinusA, char** intersection) {
  const std::string both = Combine(pathA, pathB, 1);
  const std::string onlyA = Combine(pathA, pathB, 2);
  const std::string onlyB = Combine(pathB, pathA, 2);
  if (aMinusB != nullptr) *aMinusB = CopyToHeap(onlyA);
  if (bMinusA != nullptr) *bMinusA = CopyToHeap(onlyB);
  if (intersection != nullptr) *intersection = CopyToHeap(both);
}

char* OffsetPathString(const char* path, int32_t joinType, double distance, double miterDistance,
                       double joinThresholdFactor) {
  PathBooleanEngine engine;
  std::string out;
  engine.OffsetPath(out, path, joinType, distance, miterDistance, joinThresholdFactor);
  return CopyToHeap(out);
}

bool PathStringHasOverlaps(const char* path) {
  PathBooleanEngine engine;
  return engine.HasOverlappingContours(path);
}

// Pairs with the malloc in CopyToHeap; a null text does nothing.
void FreePathString(char* text) { std::free(text); }

// Tests each closed contour against the chain of those after it, so each pair is covered once:
// with three contours, the first against the second and third, then the second against the third.
// The first hit ends the loop. Open contours are only freed.
bool PathBooleanEngine::HasOverlappingContours(const char* path) {
  ResetTables();
  ClipVertex* open = nullptr;
  ClipVertex* closed = mText.ParsePathData(path, std::strlen(path), nullptr, &open, false);
  bool overlaps = false;
  for (ClipVertex* c = closed; c != nullptr && c->nextContour != nullptr && !overlaps; c = c->nextContour) {
    ClipVertex* rest = c->nextContour;
    // Cut off here, c is a chain of one contour, and the rest is not handed over on both sides.
    c->nextContour = nullptr;
    overlaps = mIntersector.IntersectPaths(c, rest);
    // Rejoined before the loop steps on through this link, and so that FreePath gets the whole
    // chain.
    c->nextContour = rest;
  }
  FreePath(open);
  FreePath(closed);
  return overlaps;
}

void PathBooleanEngine::MeasurePathBounds(const char* path, double* minX, double* maxX, double* minY, double* maxY) {
  ResetTables();
  ClipVertex* open = nullptr;
  ClipVertex* closed = mText.ParsePathData(path, std::strlen(path), nullptr, &open, false);
  // Without a closed contour the four outputs keep whatever the caller put in them.
  if (closed != nullptr) PathBounds(closed, *minX, *maxX, *minY, *maxY, true);
  FreePath(open);
  FreePath(closed);
}
