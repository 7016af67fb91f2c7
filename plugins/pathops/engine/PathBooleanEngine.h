// The path-operation plugin's boolean engine for SVG path text: union, intersection and
// difference of two paths with the cubics of the input restored in the output, clipping
// of open subpaths against the resulting region, and the offset of a path's contours.
// One engine serves one operation: make it, call one entry, destroy it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "BooleanOperation.h"
#include "PathEngineRecords.h"
#include "PathIntersector.h"
#include "PathTextCodec.h"
#include "ScratchMemory.h"
#include "SelfCrossingResolver.h"
#include "VertexPool.h"

struct IntersectionPair;
struct SweepSegment;
namespace polygon {
struct BooleanResult;
}
class PathEdgeIndex;
enum class RayDirection : uint8_t;
namespace path_engine {
class Invariants;
}

// Thrown when an operation would exceed the engine's bounds on work or size, or when
// neither its snapped nor its exact result passes the result check: such input fails as
// a whole instead of running for minutes, being cut short silently or answered wrong.
class PathEngineLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PathBooleanEngine {
  // First of the members, so that it goes last: every vertex the engine made, with the
  // ones an operation cut short by a limit error left behind.
  VertexPool mVertexPool;
  // Second, for the same reason: the blocks of the operation's large work lists.
  ScratchMemory mScratch;

 public:
  PathBooleanEngine();
  ~PathBooleanEngine();
  PathBooleanEngine(const PathBooleanEngine&) = delete;
  PathBooleanEngine& operator=(const PathBooleanEngine&) = delete;

  // Entries. The operation is a BooleanOperation's code: 0 union, 1 intersection, 2
  // difference (A minus B); any other code answers nothing.
  std::string& CombinePaths(std::string& out, const char* pathA, const char* pathB, int32_t operation);
  // The union of any number of path texts: the region of all their closed subpaths and
  // the parts of their open subpaths that the union keeps, written as CombinePaths
  // writes. Two texts give exactly CombinePaths(union); more are united in one pass
  // (with open subpaths, in pairs of neighbours in the plane, level by level), without
  // passing through text. A text that reads as nothing changes nothing: the answer is
  // the weld of the others, to the byte.
  std::string& WeldPaths(std::string& out, const std::vector<std::string>& texts);
  // WeldPaths of the texts the node lists stand for, from the nodes, to the byte; false,
  // with nothing written, where WeldPaths must be asked instead (on an engine that has
  // not tried): fewer than three lists hold a node, or one of them reads as nothing.
  bool WeldPathNodes(std::string& out, const std::vector<PathNodeList>& paths);
  // Where the writer of boolean answers notes the nodes it writes (null: nowhere).
  void NoteWrittenNodes(WrittenPathNodes* notes) { mText.NoteWrittenNodes(notes); }
  // joinType: an OffsetJoin's code.
  std::string& OffsetPath(std::string& out, const char* path, int32_t joinType, double distance, double miterDistance,
                          double joinThresholdFactor);
  bool HasOverlappingContours(const char* path);
  void MeasurePathBounds(const char* path, double* minX, double* maxX, double* minY, double* maxY);

  // Everything below is the state the steps share (the vertices, the curve and contour
  // tables, the operands, the tolerance, the work count) and the steps the engine runs
  // itself: vertex chains, containment, the closed-contour operation around the sweep
  // and the tracer, open clipping, the result check and the weld's union. The steps with
  // state of their own are objects: reading and writing text (PathTextCodec), the sweep
  // (SweepRun, PathIntersector), self-crossings (SelfCrossingResolver), tracing
  // (ResultTracer) and the offset (OffsetRun); they use the shared state and routines
  // as friends. The unit tests reach the steps through PathEngineForTests alone.
 private:
  friend class SweepRun;
  friend class OffsetRun;
  friend class PathTextCodec;
  friend class ResultTracer;
  friend class SelfCrossingResolver;
  friend class PathIntersector;
  friend class PathEngineForTests;
  friend class path_engine::Invariants;

  // Where the operation's large work lists take their memory.
  std::pmr::memory_resource* Scratch() { return &mScratch; }

  // Empties the curve and contour tables and pushes the placeholder contour record, so
  // that contour numbers are table indices. Every entry starts with it.
  void ResetTables();

  // Vertex creation: links the new vertex after prev and before next; contourId 0 opens
  // a new contour record, any other value grows the box of record |contourId|. (Inline:
  // the union makes every vertex of its result here.)
  ClipVertex* NewVertex(ClipVertex* next, ClipVertex* prev, ClipVertex* nextContour, ClipVertex* partner,
                        VertexLabel label, double x, double y, double alpha, double curveT, VertexSide inside,
                        uint8_t visited, int32_t curveIndex, int32_t contourId);
  // A plain vertex of a straight contour after `last`; with none, it opens a new contour.
  ClipVertex* NewPlainVertex(ClipVertex* last, double x, double y) {
    return NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, x, y, 0, -1, VertexSide::kInside, 0, -1,
                     last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0);
  }

  // Vertex chains.
  void FreeVertex(ClipVertex* vertex);
  void DeleteVertex(ClipVertex* vertex);
  void FreeContour(ClipVertex* first);
  void FreePath(ClipVertex* path);
  void ReverseContour(ClipVertex* first);
  void ReverseIfPositive(ClipVertex* first);
  bool IsPositiveDirection(const ClipVertex* vertex) {
    return RecordOf(vertex).direction == ContourDirection::kCounterClockwise;
  }
  // The vertex after the first of the vertex's contour (null once that contour is gone).
  ClipVertex* ContourSecondVertex(const ClipVertex* vertex);
  ClipVertex* ReversePath(ClipVertex* path);
  ClipVertex* NormalizeDirections(ClipVertex* path);
  void InvertLabels(ClipVertex* path);
  ClipVertex* CopyContour(ClipVertex* first);
  ClipVertex* CopyPath(ClipVertex* path);
  ClipVertex* RemoveDuplicateVertices(ClipVertex* path);
  ClipVertex* RemoveContourDuplicates(ClipVertex* first, bool dropSmall);
  ClipVertex* CleanContour(ClipVertex* first);
  // RemoveContourDuplicates (dropping small chains) / CleanContour on every contour; the
  // surviving contours are linked in reverse order.
  ClipVertex* RemovePathDuplicates(ClipVertex* path);
  ClipVertex* CleanPath(ClipVertex* path);
  // (With `lasts`, the last vertex of each contour in turn, which spares walking them.)
  void MakeContoursCircular(ClipVertex* path, ClipVertex* const* lasts = nullptr);
  void OpenContours(ClipVertex* path);
  ClipVertex* ContourFirstVertex(const ClipVertex* vertex);
  ContourRecord& RecordOf(const ClipVertex* vertex) { return mContours.at(vertex->contourNumber); }

  // Containment.
  void PathBounds(ClipVertex* path, double& minX, double& maxX, double& minY, double& maxY, bool allContours);
  bool PointInContour(const ClipVertex& point, ClipVertex* contour, double x0, double x1);
  int CountRayCrossingsNear(const ClipVertex& point, const ClipVertex& rayStart, const ClipVertex& rayEnd,
                            ClipVertex* contour);
  int InsideTest(const ClipVertex& point, ClipVertex* path, double minX, double maxX);
  // InsideTest from an index when the boundary band is empty.
  int InsideTestUnbanded(const ClipVertex& point, const PathEdgeIndex& index);
  // InsideTestUnbanded once the edges are sliced, along a ray whose edges one slice's
  // list (ids first to last) holds. (Kept within InsideTestUnbanded.)
  [[gnu::always_inline]] inline int InsideTestAlongListedRay(const ClipVertex& point, const PathEdgeIndex& index,
                                                             RayDirection direction, const uint32_t* first,
                                                             const uint32_t* last);
  // InsideTest with the boundary band, from the path's index when it has one. (Kept out
  // of InsideTest, whose common case, the unbanded one, then sets up no room for it.)
  [[gnu::noinline]] int InsideTestBanded(const ClipVertex& point, ClipVertex* path, const PathEdgeIndex* index);
  // Whether the point lies within the boundary band of the indexed path's edges, or on one.
  bool WithinIndexedBand(const ClipVertex& point, const PathEdgeIndex& index);
  // InsideTest from the last answer the index gave (mLastInside), where the edges between
  // that point and this one decide the step exactly; kNotStepped where they do not.
  static constexpr int kNotStepped = -2;
  int InsideTestStepped(const ClipVertex& point, const PathEdgeIndex& index);
  // InsideTest against other for every vertex of path without an intersection label that
  // starts an edge (each chain's last vertex keeps its answer).
  void MarkInside(ClipVertex* path, ClipVertex* other, double minX, double maxX);
  // With `kept`, the index of the path's edges built on the way is handed out, turned
  // with the contours turned round (null when it could not follow them).
  ClipVertex* NestOrient(ClipVertex* path, std::unique_ptr<PathEdgeIndex>* kept = nullptr);
  // How many other contours of the path hold each contour (in chain order), decided at a
  // point of it that lies on no other contour.
  std::vector<int> NestingDepths(ClipVertex* path, std::unique_ptr<PathEdgeIndex>* kept = nullptr);
  // Turns a contour round (ReverseContour) and the kept index's edges of it with it; the
  // index is let go when its edges would no longer be the contour's.
  void ReverseIndexedContour(ClipVertex* first, uint32_t ordinal, std::unique_ptr<PathEdgeIndex>& index);

  // Closed-contour operation.
  ClipVertex* ClipClosedContours(BooleanOperation operation);
  // The operation on the operands' closed contours by the polygon sweep (each operand's
  // even-odd region, as the engine reads it) when all are straight-edged and together
  // have enough edges for the sweep to pay; false, leaving the operands as they are,
  // otherwise, when the sweep finds itself inconsistent, or when the engine would snap a
  // near miss of the answer (asked only where no operand meets itself on the answer's
  // boundary: ShowsOperandMeetingItself in PolygonSweepClip.cpp says why). Instead of a
  // refusal (`insteadOfRefusing`: the engine's own exact answer failed its check) the
  // sweep is asked whatever the count of edges, and its answer stands near misses and all.
  // Throws PathEngineLimitError when the sweep's work passes its budget.
  bool SweepClosedContours(std::span<ClipVertex* const> operands, BooleanOperation operation, ClipVertex*& result,
                           bool insteadOfRefusing = false);
  // For a union or a difference's first operand: the straight-edged operand with the
  // part of it cut away that lies in a disc deep inside the other operand, where the
  // other holds no boundary; the operand as it is when no such disc holds many of its
  // edges.
  ClipVertex* PruneCoveredPart(ClipVertex* path, const ClipVertex* other);
  // The sweep's rings listed in `order` (each after the ring holding it, all of them
  // running as their depths say) as the engine's result chain.
  ClipVertex* ChainOfSweptRings(const polygon::BooleanResult& answer, const std::vector<size_t>& order);
  // Where the edge leaving a vertex of a chain not yet made a ring ends: the next vertex,
  // or at the closing repeat and the vertex before it, the contour's first vertex and the
  // one after it (looked up only for those two).
  ClipVertex* RingSuccessor(ClipVertex* vertex);
  // Where the edge leaving the vertex runs against other: told by the links where it runs
  // along the other's boundary, else at the vertex it ends at when that meets nothing, else
  // at its midpoint (or the vertex itself), which is written to `probe`.
  VertexLabel LabelVertex(ClipVertex* vertex, ClipVertex* other, bool midpoint, double minX, double maxX,
                          ClipVertex& probe);
  // Whether the edge from the vertex to `following` runs exactly along an edge of the
  // other operand that leaves the vertex's partner, the two standing at one place.
  bool RunsAlongPartnerEdge(ClipVertex* vertex, const ClipVertex& following);
  ClipVertex* CollectUntouchedContours(BooleanOperation operation, ClipVertex* pathA, ClipVertex* pathB);
  // Whether a result's outline lies where the operation puts it, none of its contours
  // crosses another or itself, and the operands' vertices it keeps lie inside it
  // (within the snapping distance).
  bool ResultLooksSound(BooleanOperation operation, ClipVertex* result);
  // Outer contours of a result run one way and holes the other, so that the non-zero
  // and the even-odd rule fill it alike: the outermost take tracedDirection, or
  // when it is unset the first outermost contour's direction, and each contour inside
  // others the direction opposite to the one holding it.
  void OrientResult(ClipVertex* result, ContourDirection tracedDirection);
  // Reverses a contour with or without its closing repeat, keeping its first vertex.
  void ReverseRing(ClipVertex* first);
  // Whether two edges of the path's contours cross properly, farther than `band` from
  // each other's ends.
  bool ContoursCrossProperly(ClipVertex* path, double band);

  // While a scope lives, InsideTest answers for these paths from an index of their edges
  // (the paths' edges must not change meanwhile; vertices may be inserted on them).
  class ContainmentScope {
   public:
    ContainmentScope(PathBooleanEngine& engine, ClipVertex* a, ClipVertex* b);
    // Indexes already built over a and b (of the paths as they stand) are taken over.
    ContainmentScope(PathBooleanEngine& engine, ClipVertex* a, ClipVertex* b, std::unique_ptr<PathEdgeIndex> indexA,
                     std::unique_ptr<PathEdgeIndex> indexB);
    ~ContainmentScope();
    ContainmentScope(const ContainmentScope&) = delete;
    ContainmentScope& operator=(const ContainmentScope&) = delete;

   private:
    PathBooleanEngine& mEngine;
  };

  // Open contour clipping.
  ClipVertex* ClipOpenContours(ClipVertex* region, ClipVertex* openChain, int32_t value);

  // The region where the oriented contours of the chain wind around a point (the union
  // of operands each turned so that it winds -1 inside and 0 outside), as new contours
  // without closing repeats, outer ones of direction 1 and holes of direction 2. The
  // chain gets vertices inserted where its contours meet (and, when snapping, where they
  // pass each other closely); it is released once the outline is found, before the
  // result's vertices are made (which then reuse its memory). `simpleContours` lists
  // contours of the chain known to be simple (star-shaped about a point); those that lie
  // apart from every other contour are their own outline and skip both sweeps. Null, with
  // `piecesMeet` set and the chain released, where the pieces between the meeting points
  // meet after all, crossing or ending on one another, or the outline's pieces at some
  // place do not pair up (the points rounded each on its own, where three contours or
  // more run within a rounding of one another): then the contours must be united in
  // pairs.
  ClipVertex* UniteOriented(ClipVertex* path, bool snapNearMisses, const std::vector<ClipVertex*>& simpleContours,
                            bool& piecesMeet);

  double mTolerance = 0.6;
  int32_t mSourceCounter = 0;
  // In the thread's scratch memory: a large result's table of tens of thousands of
  // contours would otherwise be grown in fresh pages by every request.
  std::pmr::vector<ContourRecord> mContours{&ScratchMemory::OfThread()};
  std::vector<CurveRecord> mCurves;
  ClipVertex* mPathB = nullptr;
  ClipVertex* mPathA = nullptr;
  int32_t mCurveCount = 0;
  uint32_t mContourCounter = 0;
  uint8_t mSweepRunning = 0;
  // Reads the operands' texts and writes the answer.
  PathTextCodec mText{*this};
  // Splits contours where they cross or touch and parts shared places.
  SelfCrossingResolver mCrossings{*this};
  // Links where operands meet, for the sweeps of the operations.
  PathIntersector mIntersector{*this};

  // Counts units of work (a vertex made, a segment pair tested, a step of a walk);
  // throws PathEngineLimitError once the operation's budget is spent.
  void ChargeWork(size_t units) {
    mWorkDone += units;
    if (mWorkDone > mWorkBudget) ThrowWorkLimit();
  }

 private:
  [[noreturn]] void ThrowWorkLimit() const;
  [[noreturn]] void ThrowUnsoundResult() const;
  // NewVertex's rest for a vertex that opens a contour: its record, numbered next.
  ClipVertex* OpenContourRecord(ClipVertex* v, ClipVertex* next, ClipVertex* prev);
  void ReleaseChains(ClipVertex* result, ClipVertex* lines);
  // CombinePaths of two operands read by the readers (each into its closed chain, its
  // lines into `open`), from their texts or otherwise.
  using OperandReader = std::function<ClipVertex*(ClipVertex** open)>;
  std::string& CombineOperands(std::string& out, const OperandReader& readA, const OperandReader& readB,
                               int32_t operation);
  // One run of CombineOperands: snapped or exact as mSnapping says, or (`swept`) by the
  // polygon sweep alone, refused where it does not take the operands.
  void CombineOnce(std::string& out, const OperandReader& readA, const OperandReader& readB, int32_t operation,
                   bool swept = false);
  // WeldPaths on the texts that are not blank.
  std::string& WeldTexts(std::string& out, const std::vector<const std::string*>& texts);
  // The weld of three texts or more when every one holds straight-edged regions and no
  // line, and the polygon sweep takes them (SweepClosedContours); false, with nothing
  // written or left made, otherwise.
  class WeldSources;
  bool WeldSwept(std::string& out, const WeldSources& sources);
  // The weld of three sources or more; false where one of them reads as nothing, with
  // nothing written or left made and the indices of those that hold something in holding.
  bool WeldOperandsOf(std::string& out, const WeldSources& sources, std::vector<size_t>& holding);
  // The same weld, three sources or more, by the two-path operation: neighbours in the list
  // united in pairs, level by level, each union's text an operand of the next level. Where
  // the one pass cannot unite them, the weld is the fold of unions it stands for.
  void WeldInPairs(std::string& out, const WeldSources& sources);
  struct WeldOperand;
  WeldOperand UniteOperands(WeldOperand a, WeldOperand b);
  // The state of long steps' phases, defined beside the steps: the nesting's searches
  // (InsideTestsAndNesting.cpp), the weld's union (UnionSweep.cpp), the clipping of
  // two operands' regions (ClosedContourBoolean.cpp) and the weld of many texts
  // (PathWeld.cpp).
  class ContourNesting;
  class UnionRun;
  class ClosedClipRun;
  class WeldRun;
  void PrepareOperand(ClipVertex* chain);
  ClipVertex* DuplicatePath(const ClipVertex* path);
  ClipVertex* CloseContour(ClipVertex* first, VertexLabel label, VertexSide inside, int32_t contourId);
  int32_t ClassifyUntouchedContour(ClipVertex* first, ClipVertex* other, double minX, double maxX);
  ClipVertex* CopyOpenPiece(ClipVertex* first, ClipVertex* last);

  // Near misses are linked (the engine's tolerance) unless cleared: an operation whose
  // snapped result failed its check runs again exact.
  bool mSnapping = true;
  // Set while the weld unites operands that are already loops crossing nothing.
  bool mOperandsResolved = false;
  size_t mNearAnswers = 0;  // inside tests answered "on the boundary"
  bool mLastResultSound = true;
  // Grows with every vertex made; bounds every walk around a chain or a ring, so a
  // broken link on hostile input ends a walk instead of looping.
  size_t mVerticesMade = 0;
  std::unique_ptr<PathEdgeIndex> mContainmentIndexes[2];
  // The last inside test an index answered, and where: the labelling asks its points one
  // after another along a chain, and the next point's answer is this one, turned by each
  // edge the segment between the two crosses. (Forgotten whenever the indexes change.)
  struct LastInside {
    const PathEdgeIndex* index = nullptr;
    double x = 0, y = 0;
    int answer = -1;
  };
  LastInside mLastInside;
  size_t mWorkDone = 0;
  size_t mWorkBudget = kWorkBudget;

 public:
  // Units of work one engine may spend: over ten times what the heaviest ordinary
  // operations need (a weld of 1000 shapes about 4 million, a star crossing itself
  // 80 000 times about 7 million), so that hostile input fails within seconds (two
  // zigzags crossing each other 1.4 million times reach it in under a second).
  static constexpr size_t kWorkBudget = 100'000'000;
  // A point where two edges meet is charged beside their pair test: it becomes vertices
  // or contacts to hold, sort, link and trace, which cost far more than the test (in
  // memory above all); a bundle of overlapping edges, every pair of which meets, would
  // otherwise take time and memory far beyond what its tests are charged.
  static constexpr size_t kMeetingPointWork = 64;
  // The coordinates the engine works with. Beyond 10^15 a double no longer holds every
  // unit step: such a coordinate counts as infinite, and its subpath (which defines no
  // usable geometry) is dropped as one with an infinite coordinate is. Below 10^-100 a
  // coordinate reads as 0: products of differences of coordinates then stay clear of
  // underflow, which the exact orientation test needs.
  static constexpr double kLargestCoordinate = 1e15;
  static constexpr double kSmallestCoordinate = 1e-100;
};

// Walk bound for rings and chains: no sound walk visits more vertices than exist.
inline size_t WalkLimit(size_t verticesMade) { return 2 * verticesMade + 16; }

inline ClipVertex* PathBooleanEngine::NewVertex(ClipVertex* next, ClipVertex* prev, ClipVertex* nextContour,
                                                ClipVertex* partner, VertexLabel label, double x, double y,
                                                double alpha, double curveT, VertexSide inside, uint8_t visited,
                                                int32_t curveIndex, int32_t contourId) {
  // The table access comes first so that a bad number throws before anything is made.
  const auto number = static_cast<uint32_t>(std::abs(static_cast<int64_t>(contourId)));
  ContourRecord* grown = nullptr;
  if (contourId != 0) grown = &mContours.at(number);
  ChargeWork(1);
  ClipVertex* v = mVertexPool.Make();
  v->x = v->x0 = x;
  v->y = v->y0 = y;
  v->next = next;
  v->prev = prev;
  v->nextContour = nextContour;
  v->partner = partner;
  v->label = label;
  v->inside = inside;
  v->visited = visited;
  v->alpha = alpha;
  v->curveT = curveT;
  v->curveIndex = curveIndex;
  v->partnerT = -1;
  v->exact = 0;
  v->snapDistance2 = mTolerance * mTolerance;
  if (prev != nullptr) prev->next = v;
  if (next != nullptr) next->prev = v;
  ++mVerticesMade;
  if (grown == nullptr) return OpenContourRecord(v, next, prev);
  v->contourId = contourId;
  v->contourNumber = number;
  if (grown->minX > x) grown->minX = x;
  if (grown->maxX < x) grown->maxX = x;
  if (grown->minY > y) grown->minY = y;
  if (grown->maxY < y) grown->maxY = y;
  return v;
}
