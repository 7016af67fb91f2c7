// In-memory form of SVG path data: a collection `_SVGContours` of contours
// `_SVGContour`, each an ordered list of nodes `_SVGNode` (move-to, line-to, cubic
// curve-to, close-path).
//
// Every node keeps its points twice: as constructed, and after the current transform.
// A transform is always applied to the constructed points, so a new transform replaces
// the previous one rather than composing with it. Rectangles, closedness and path text
// all read the transformed copy. Containers own what they point to; copies are deep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/GeometryValues.h"

// One node of a contour. `startPoint` is the end point of the node before it.
class _SVGNode {
 public:
  char action;  // 'M', 'L', 'C' or 'Z'
  _POINTDOUBLE startPoint;
  _POINTDOUBLE endPoint;
  _POINTDOUBLE transformedStartPoint;
  _POINTDOUBLE transformedEndPoint;
  _RECTDOUBLE boundingRect;

  virtual ~_SVGNode() = default;

  // A new heap copy of the node, of its own kind; the caller owns it.
  virtual _SVGNode* Clone() const = 0;
  // Path text of the node; previous is the node written just before it in the same
  // contour, or null. The letter is written only when previous has another action.
  virtual std::string NodePath(const _SVGNode* previous) const;
  // Transforms the constructed start and end into the transformed copies, then updates
  // the rectangle.
  virtual void ApplyTransform(const _MATRIXDOUBLE& m);
  // Copies action, the four points and the rectangle.
  virtual void CloneFrom(const _SVGNode& other);
  virtual void UpdateNodeBoundingRect() = 0;

 protected:
  _SVGNode(char action, const _POINTDOUBLE& start, const _POINTDOUBLE& end);
  _SVGNode(const _SVGNode& other);
  _SVGNode& operator=(const _SVGNode& other);
};

// Moves the pen; its rectangle is always the zero rectangle.
class _SVGNodeMoveTo : public _SVGNode {
 public:
  _SVGNodeMoveTo(const _POINTDOUBLE& start, const _POINTDOUBLE& end);
  _SVGNodeMoveTo(const _SVGNodeMoveTo& other);
  _SVGNodeMoveTo& operator=(const _SVGNodeMoveTo& other);
  ~_SVGNodeMoveTo() override = default;

  _SVGNode* Clone() const override;
  void UpdateNodeBoundingRect() override;
};

// A straight segment; its rectangle is spanned by the transformed start and end.
class _SVGNodeLineTo : public _SVGNode {
 public:
  _SVGNodeLineTo(const _POINTDOUBLE& start, const _POINTDOUBLE& end);
  _SVGNodeLineTo(const _SVGNodeLineTo& other);
  _SVGNodeLineTo& operator=(const _SVGNodeLineTo& other);
  ~_SVGNodeLineTo() override = default;

  _SVGNode* Clone() const override;
  void UpdateNodeBoundingRect() override;
};

// The closing segment back to the contour's start; written as "Z" alone.
class _SVGNodeClosePath : public _SVGNode {
 public:
  _SVGNodeClosePath(const _POINTDOUBLE& start, const _POINTDOUBLE& end);
  _SVGNodeClosePath(const _SVGNodeClosePath& other);
  _SVGNodeClosePath& operator=(const _SVGNodeClosePath& other);
  ~_SVGNodeClosePath() override = default;

  _SVGNode* Clone() const override;
  std::string NodePath(const _SVGNode* previous) const override;
  void UpdateNodeBoundingRect() override;
};

// A cubic Bezier segment from startPoint to endPoint with two control points.
class _SVGNodeCurveTo : public _SVGNode {
 public:
  _POINTDOUBLE controlPoint1;
  _POINTDOUBLE controlPoint2;
  _POINTDOUBLE transformedControlPoint1;
  _POINTDOUBLE transformedControlPoint2;

  // The end comes before the control points.
  _SVGNodeCurveTo(const _POINTDOUBLE& start, const _POINTDOUBLE& end, const _POINTDOUBLE& control1,
                  const _POINTDOUBLE& control2);
  _SVGNodeCurveTo(const _SVGNodeCurveTo& other);
  _SVGNodeCurveTo& operator=(const _SVGNodeCurveTo& other);
  ~_SVGNodeCurveTo() override = default;

  _SVGNode* Clone() const override;
  std::string NodePath(const _SVGNode* previous) const override;
  void ApplyTransform(const _MATRIXDOUBLE& m) override;
  using _SVGNode::CloneFrom;
  // Copies the four control points (the base CloneFrom copies the rest).
  virtual void CloneFrom(const _SVGNodeCurveTo& other);
  void UpdateNodeBoundingRect() override;
};

// One contour: owned nodes in path order.
class _SVGContour {
 public:
  std::vector<_SVGNode*> nodes;  // owned
  _RECTDOUBLE boundingRect;      // union of the node rectangles
  bool isClosed = false;         // decided at construction; transforms do not change it
  bool isActive = true;          // an inactive contour writes no text and has no extent

  // Takes the nodes over, then computes the rectangle and the closedness.
  explicit _SVGContour(std::vector<_SVGNode*> nodes);
  _SVGContour(const _SVGContour& other);
  _SVGContour& operator=(const _SVGContour& other);
  ~_SVGContour();

  // Replaces the nodes with clones of other's and copies its rectangle and flags as
  // they are (nothing is recomputed).
  void CloneFrom(const _SVGContour& other);
  void UpdateContourBoundingRect();
  // Closed when the contour has area and its last point lies within 0.001 of the start
  // of its first drawing node.
  void UpdateContourIsClosed();
  // Transforms every node's constructed points by m and updates the rectangle.
  void SetContourTransform(const _MATRIXDOUBLE& m);
  // The nodes' texts joined by single spaces; empty when inactive.
  std::string ContourPath() const;
};

// A parsed path: owned contours in path order with their rectangle and counts.
class _SVGContours {
 public:
  std::vector<_SVGContour*> contours;  // owned
  _RECTDOUBLE boundingRect;            // union of the active contours' rectangles
  uint64_t openCount = 0;
  uint64_t closedCount = 0;

  _SVGContours() = default;
  // Parses text; a failed parse keeps what ParseSVGPath leaves.
  explicit _SVGContours(const std::string& text);
  _SVGContours(const _SVGContours& other);
  _SVGContours& operator=(const _SVGContours& other);
  ~_SVGContours();

  void CloneFrom(const _SVGContours& other);
  // Replaces the contours with those of text. On failure the contours completed before
  // the failing point are kept, and the rectangle and counts keep their earlier values.
  bool ParseSVGPath(const std::string& text);
  void UpdateContoursBoundingRect();
  void UpdateContoursTypeCounts();

  // Flag words, 31 flags to a word: flag i is contour i's open, respectively active, flag.
  std::vector<uint32_t> ContourOpenFlags() const;
  std::vector<uint32_t> ContourActiveFlags() const;
  // One entry per contour: its rectangle, or the zero rectangle when inactive.
  std::vector<_RECTDOUBLE> ContoursBoundingRects() const;
  // Texts of all, the closed or the open contours, concatenated with nothing between.
  std::string ContoursPath() const;
  std::string ContoursClosedPath() const;
  std::string ContoursOpenPath() const;

  // Contour i becomes active when flag i of the mask words is set; an empty mask
  // activates all. The rectangle is not recomputed.
  void SetContoursMask(const std::vector<uint32_t>& mask);
  // Transforms every contour; the collection's rectangle is not recomputed.
  void SetContoursTransform(const _MATRIXDOUBLE& m);
  // As SetContoursTransform, then the rectangle is recomputed.
  void SetAllContourTransform(const _MATRIXDOUBLE& m);
  // The host's active flags and layer transform in one call; the counts stay.
  void SetContourClientData(const std::vector<uint32_t>& mask, const _MATRIXDOUBLE& m);
  void HideOpenContours();
  void SetAllContourStates(bool active);
};
