// The linking step of the intersection sweep: a SweepRun (IntersectionSweep.h) hands it
// every pair of edges that may meet; it decides exactly whether and where they do, puts
// a linked pair of vertices at each meeting point and, with the engine's tolerance,
// links vertices that pass within it of the other path's edges (PathIntersector.cpp).
// It owns which pairs count: in the closed-contour operation only those of different
// operands, in open clipping only those of a line and a region, and the snaps it made.
// The vertices, the tables and the tolerance are the engine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "PathEngineRecords.h"

class PathBooleanEngine;
struct IntersectionPair;
struct SweepSegment;

class PathIntersector {
 public:
  explicit PathIntersector(PathBooleanEngine& engine);
  PathIntersector(const PathIntersector&) = delete;
  PathIntersector& operator=(const PathIntersector&) = delete;

  // Links where the two paths meet (and, with a tolerance, where they pass each other
  // closely). With `onlyNearOther`, for an operation between two operands, only the edges
  // whose boxes come within the tolerance (or far beyond rounding) of the other path's
  // edges take part: no other edge can meet it or pass it closely.
  bool IntersectPaths(ClipVertex* pathA, ClipVertex* pathB, bool onlyNearOther = false);
  // IntersectPaths for the two operands of the closed-contour operation, each already
  // loops that cross neither themselves nor each other, only near the other: only pairs
  // from different operands are linked, and the snaps are counted from zero.
  void IntersectOperands(ClipVertex* pathA, ClipVertex* pathB);
  // Near misses snapped since IntersectOperands started.
  size_t SnapsMade() const { return mSnapsMade; }
  // While set, only pairs of one open and one closed contour are linked: open clipping
  // cuts lines against a region and leaves the region and other lines alone.
  void SetClippingSweep(bool clipping) { mClippingSweep = clipping; }

 private:
  // (crossProperly: the sweep knows the two cross properly.)
  bool TestSegmentPair(SweepSegment* s1, SweepSegment* s2, bool crossProperly);
  void LinkIntersections(SweepSegment* s1, SweepSegment* s2, const IntersectionPair& pair);
  void SnapSegmentPair(SweepSegment* s1, SweepSegment* s2);
  bool FindNearSegment(SweepSegment* segment, ClipVertex* vertex, double& distance2);
  // The vertex at a meeting point on an edge: one standing there already, or one made
  // for it (`created`), which goes in after `after`, as a walk of `walked` steps along
  // the edge found (null once the edge may have changed since).
  struct EdgeMeeting {
    ClipVertex* vertex = nullptr;
    bool created = false;
    ClipVertex* after = nullptr;
    size_t walked = 0;
  };
  EdgeMeeting VertexAtIntersection(uint32_t contourNumber, double x, double y, ClipVertex* start, ClipVertex* end,
                                   double alpha);
  // Puts a created meeting vertex into its edge from start to end.
  void InsertMeetingVertex(const EdgeMeeting& meeting, ClipVertex* start, ClipVertex* end, size_t& walked);
  // One place holds one meeting. Where an edge crosses two edges of the other operand
  // that meet at a corner, and the two crossings round to the one vertex at the place,
  // within rounding of the corner, the edge passes the corner within rounding and cuts
  // off no more than that: the vertex's crossing held with the first edge (put in by the
  // sweep, on an edge ending at the corner) becomes a touch at the corner, in the place
  // of the two crossings. `crossed` is the second edge, (x, y) the place.
  // True when it did.
  bool TouchAtCorner(ClipVertex* vertex, SweepSegment* crossed, double x, double y);
  // Where the corner lies farther off: the two crossings are two, at one place. A twin
  // of the vertex (on the edge `along`), put before or after it as the two crossings lie
  // along the edge exactly, takes the crossing with `crossed`: the meeting to link.
  std::optional<EdgeMeeting> TwinAtCorner(ClipVertex* vertex, SweepSegment* along, SweepSegment* crossed);
  // Whether the crossing `vertex` (on `along`) holds comes before the crossing of `along`
  // with `crossed`, when the edge it holds and `crossed` meet at a corner: exact, from
  // orientations of the corner and the edges' far ends; none where they do not.
  std::optional<bool> HeldCrossingFirst(ClipVertex* vertex, SweepSegment* along, SweepSegment* crossed);
  // A meeting made on `along` for its crossing with `crossed`, placed after the vertices
  // within rounding of it whose crossings come first at a corner, and before those whose
  // come after.
  void OrderAtCorner(EdgeMeeting& meeting, SweepSegment* along, SweepSegment* crossed);
  // The edge a meeting vertex held by the sweep lies on, when one of its ends stands at
  // the corner's place: its other end (a vertex of the edge as the sweep took it).
  struct HeldEdge {
    const ClipVertex* farEnd;
  };
  std::optional<HeldEdge> HeldEdgeEndsAt(ClipVertex* held, const ClipVertex& corner);
  void DetachIntersection(ClipVertex* vertex);
  void ClearIntersection(ClipVertex* vertex);
  void SnapVertexToSegment(ClipVertex* vertex, double distance2, ClipVertex* start, ClipVertex* end);
  void LinkOpenSide(ClipVertex* start, ClipVertex* end, ClipVertex* partner, const IntersectionPair& pair,
                    bool onSecond);
  void Link(const EdgeMeeting& atA, const EdgeMeeting& atB, SweepSegment* s1, SweepSegment* s2, int count);
  void DropIfNew(ClipVertex* v, bool created);

  PathBooleanEngine& mEngine;
  bool mClippingSweep = false;
  // While IntersectOperands runs, the operand of each contour by its number (1 for
  // pathA's, 2 for pathB's); empty otherwise. Kept for its room.
  std::vector<uint8_t> mOperandOfContour;
  size_t mSnapsMade = 0;
};
