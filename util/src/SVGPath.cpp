// The SVG path model: nodes, contours and the contour collection.
#include "util/SVGPath.h"

#include <utility>

#include "util/BitField.h"
#include "util/SVGParser.h"
#include "util/StringUtil.h"

namespace {

// A contour counts as closed when its end returns this close to its first drawn point;
// path text written with "%g" loses enough precision that exact equality would fail.
constexpr double kClosedContourTolerance = 0.001;

// Each coordinate keeps at most six significant digits, so 123.45678 is written as 123.457 and
// 1234567 as 1.23457e+06. A path that is written out and parsed again can therefore differ
// slightly from the points held here.
std::string PointText(const _POINTDOUBLE& p) {
  return StringUtil::DoubleToString(p.x) + " " + StringUtil::DoubleToString(p.y);
}

// A null previous marks the first node of a contour, which has to carry its letter because there
// is no earlier command to continue.
bool StartsNewCommand(const _SVGNode& node, const _SVGNode* previous) {
  return previous == nullptr || previous->action != node.action;
}

}  // namespace

// --- _SVGNode ---------------------------------------------------------------------

_SVGNode::_SVGNode(char action, const _POINTDOUBLE& start, const _POINTDOUBLE& end)
    : action(action), startPoint(start), endPoint(end), transformedStartPoint(start), transformedEndPoint(end) {}

_SVGNode::_SVGNode(const _SVGNode& other) { _SVGNode::CloneFrom(other); }

_SVGNode& _SVGNode::operator=(const _SVGNode& other) {
  _SVGNode::CloneFrom(other);
  return *this;
}

// Writes the transformed end point only; the start is implied by the node before. The letter is
// left out when it repeats, so a move to (0,0) and lines to (10,0) and (10,10) give "M 0 0", "L 10
// 0" and "10 10".
std::string _SVGNode::NodePath(const _SVGNode* previous) const {
  std::string text;
  if (StartsNewCommand(*this, previous)) {
    text += action;
    text += ' ';
  }
  return text + PointText(transformedEndPoint);
}

// Always starts from the untransformed points, so a new matrix replaces the earlier one instead of
// adding to it: scaling x = 10 by 2 and later by 3 gives 30, not 60.
void _SVGNode::ApplyTransform(const _MATRIXDOUBLE& m) {
  transformedStartPoint = startPoint.ApplyTransform(m);
  transformedEndPoint = endPoint.ApplyTransform(m);
  UpdateNodeBoundingRect();
}

void _SVGNode::CloneFrom(const _SVGNode& other) {
  action = other.action;
  startPoint = other.startPoint;
  endPoint = other.endPoint;
  transformedStartPoint = other.transformedStartPoint;
  transformedEndPoint = other.transformedEndPoint;
  boundingRect = other.boundingRect;
}

// --- _SVGNodeMoveTo -----------------------------------------------------------------

_SVGNodeMoveTo::_SVGNodeMoveTo(const _POINTDOUBLE& start, const _POINTDOUBLE& end) : _SVGNode('M', start, end) {
  _SVGNodeMoveTo::UpdateNodeBoundingRect();
}

_SVGNodeMoveTo::_SVGNodeMoveTo(const _SVGNodeMoveTo& other) = default;
_SVGNodeMoveTo& _SVGNodeMoveTo::operator=(const _SVGNodeMoveTo& other) = default;

_SVGNode* _SVGNodeMoveTo::Clone() const { return new _SVGNodeMoveTo(*this); }

// A move draws nothing, so its box is the default rectangle and does not span the jump from start
// to end.
void _SVGNodeMoveTo::UpdateNodeBoundingRect() { boundingRect = _RECTDOUBLE(); }

// --- _SVGNodeLineTo -----------------------------------------------------------------

_SVGNodeLineTo::_SVGNodeLineTo(const _POINTDOUBLE& start, const _POINTDOUBLE& end) : _SVGNode('L', start, end) {
  // The base constructor has already set the transformed points to the originals, so the box is
  // valid before any matrix is applied.
  _SVGNodeLineTo::UpdateNodeBoundingRect();
}

_SVGNodeLineTo::_SVGNodeLineTo(const _SVGNodeLineTo& other) = default;
_SVGNodeLineTo& _SVGNodeLineTo::operator=(const _SVGNodeLineTo& other) = default;

_SVGNode* _SVGNodeLineTo::Clone() const { return new _SVGNodeLineTo(*this); }

void _SVGNodeLineTo::UpdateNodeBoundingRect() {
  boundingRect = _RECTDOUBLE(transformedStartPoint, transformedEndPoint);
}

// --- _SVGNodeClosePath --------------------------------------------------------------

_SVGNodeClosePath::_SVGNodeClosePath(const _POINTDOUBLE& start, const _POINTDOUBLE& end) : _SVGNode('Z', start, end) {
  _SVGNodeClosePath::UpdateNodeBoundingRect();
}

_SVGNodeClosePath::_SVGNodeClosePath(const _SVGNodeClosePath& other) = default;
_SVGNodeClosePath& _SVGNodeClosePath::operator=(const _SVGNodeClosePath& other) = default;

_SVGNode* _SVGNodeClosePath::Clone() const { return new _SVGNodeClosePath(*this); }

// The letter stands alone, since SVG's close command takes no coordinates. The end point is still
// stored, for the box and for the contour's closed test.
std::string _SVGNodeClosePath::NodePath(const _SVGNode* previous) const {
  return StartsNewCommand(*this, previous) ? std::string(1, action) : std::string();
}

void _SVGNodeClosePath::UpdateNodeBoundingRect() {
  boundingRect = _RECTDOUBLE(transformedStartPoint, transformedEndPoint);
}

// --- _SVGNodeCurveTo ----------------------------------------------------------------

_SVGNodeCurveTo::_SVGNodeCurveTo(const _POINTDOUBLE& start, const _POINTDOUBLE& end, const _POINTDOUBLE& control1,
                                 const _POINTDOUBLE& control2)
    : _SVGNode('C', start, end),
      controlPoint1(control1),
      controlPoint2(control2),
      transformedControlPoint1(control1),
      transformedControlPoint2(control2) {
  _SVGNodeCurveTo::UpdateNodeBoundingRect();
}

_SVGNodeCurveTo::_SVGNodeCurveTo(const _SVGNodeCurveTo& other) : _SVGNode(other) { _SVGNodeCurveTo::CloneFrom(other); }

_SVGNodeCurveTo& _SVGNodeCurveTo::operator=(const _SVGNodeCurveTo& other) {
  // Both calls are needed: the curve's own CloneFrom copies just the control points, while the
  // action, end points and box come from the base.
  _SVGNode::CloneFrom(other);
  _SVGNodeCurveTo::CloneFrom(other);
  return *this;
}

_SVGNode* _SVGNodeCurveTo::Clone() const { return new _SVGNodeCurveTo(*this); }

std::string _SVGNodeCurveTo::NodePath(const _SVGNode* previous) const {
  std::string text;
  if (StartsNewCommand(*this, previous)) {
    text += action;
    text += ' ';
  }
  return text + PointText(transformedControlPoint1) + " " + PointText(transformedControlPoint2) + " " +
         PointText(transformedEndPoint);
}

// The control points must be transformed before the base call, which finishes by updating the box.
// In the other order the box would be computed from new end points and old control points.
void _SVGNodeCurveTo::ApplyTransform(const _MATRIXDOUBLE& m) {
  transformedControlPoint1 = controlPoint1.ApplyTransform(m);
  transformedControlPoint2 = controlPoint2.ApplyTransform(m);
  _SVGNode::ApplyTransform(m);
}

void _SVGNodeCurveTo::CloneFrom(const _SVGNodeCurveTo& other) {
  controlPoint1 = other.controlPoint1;
  controlPoint2 = other.controlPoint2;
  transformedControlPoint1 = other.transformedControlPoint1;
  transformedControlPoint2 = other.transformedControlPoint2;
}

// The control points take part because a curve can bulge outside the rectangle spanned by its two
// ends.
void _SVGNodeCurveTo::UpdateNodeBoundingRect() {
  boundingRect = brivex::util::math::BezierCurveBoundingRect(transformedStartPoint, transformedControlPoint1,
                                                             transformedControlPoint2, transformedEndPoint);
}

// --- _SVGContour --------------------------------------------------------------------

_SVGContour::_SVGContour(std::vector<_SVGNode*> nodes) : nodes(std::move(nodes)) {
  // The contour now owns the nodes and deletes them in its destructor. The box has to come first,
  // since the closed test reads its area.
  UpdateContourBoundingRect();
  UpdateContourIsClosed();
}

_SVGContour::_SVGContour(const _SVGContour& other) { CloneFrom(other); }

_SVGContour& _SVGContour::operator=(const _SVGContour& other) {
  CloneFrom(other);
  return *this;
}

_SVGContour::~_SVGContour() {
  for (_SVGNode* node : nodes) delete node;
}

void _SVGContour::CloneFrom(const _SVGContour& other) {
  // Self-assignment would otherwise delete the nodes it is about to clone.
  if (&other == this) return;
  std::vector<_SVGNode*> clones;
  // Reserving up front means push_back cannot reallocate and throw, which would lose a clone that
  // is not yet in the list.
  clones.reserve(other.nodes.size());
  try {
    for (const _SVGNode* node : other.nodes) clones.push_back(node->Clone());
  } catch (...) {
    for (_SVGNode* clone : clones) delete clone;
    throw;
  }
  // The old nodes are freed only once every clone exists, so a failed copy leaves this contour as
  // it was.
  for (_SVGNode* node : nodes) delete node;
  nodes = std::move(clones);
  boundingRect = other.boundingRect;
  isClosed = other.isClosed;
  isActive = other.isActive;
}

void _SVGContour::UpdateContourBoundingRect() {
  boundingRect = _RECTDOUBLE();
  for (const _SVGNode* node : nodes) boundingRect.Expand(node->boundingRect);
}

void _SVGContour::UpdateContourIsClosed() {
  isClosed = false;
  // A contour whose box has no area counts as open even if it returns to its start, such as a line
  // from (0,0) to (10,0) and back. Writing the test as a negated comparison also makes a NaN area
  // count as open.
  if (!(boundingRect.Area() > 0.0)) return;
  for (const _SVGNode* node : nodes) {
    // The first node the parser accepts as a path start supplies the point to compare with the
    // last node's end. With a start at (0,0), an end at (0.0005,0) is closed and one at (0.002,0)
    // is open. If no node qualifies, the contour stays open.
    if (_SVGParser::IsValidPathStartNode(node)) {
      isClosed = brivex::util::math::LineLength(node->transformedStartPoint, nodes.back()->transformedEndPoint) <=
                 kClosedContourTolerance;
      return;
    }
  }
}

// The nodes go first because the contour's box is merged from theirs. The closed state is not
// measured again, so it stays as it was before the matrix.
void _SVGContour::SetContourTransform(const _MATRIXDOUBLE& m) {
  for (_SVGNode* node : nodes) node->ApplyTransform(m);
  UpdateContourBoundingRect();
}

std::string _SVGContour::ContourPath() const {
  std::string text;
  // A hidden contour yields an empty text, which is how the path methods of the collection leave
  // it out.
  if (!isActive) return text;
  const _SVGNode* previous = nullptr;
  for (const _SVGNode* node : nodes) {
    if (previous != nullptr) text += ' ';
    text += node->NodePath(previous);
    previous = node;
  }
  return text;
}

// --- _SVGContours -------------------------------------------------------------------

_SVGContours::_SVGContours(const std::string& text) { ParseSVGPath(text); }

_SVGContours::_SVGContours(const _SVGContours& other) { CloneFrom(other); }

_SVGContours& _SVGContours::operator=(const _SVGContours& other) {
  CloneFrom(other);
  return *this;
}

_SVGContours::~_SVGContours() {
  for (_SVGContour* contour : contours) delete contour;
}

void _SVGContours::CloneFrom(const _SVGContours& other) {
  if (&other == this) return;
  std::vector<_SVGContour*> copies;
  copies.reserve(other.contours.size());
  try {
    // Each contour is copied with its nodes, so the two collections share no pointers and can each
    // delete their own.
    for (const _SVGContour* contour : other.contours) copies.push_back(new _SVGContour(*contour));
  } catch (...) {
    for (_SVGContour* copy : copies) delete copy;
    throw;
  }
  for (_SVGContour* contour : contours) delete contour;
  contours = std::move(copies);
  boundingRect = other.boundingRect;
  openCount = other.openCount;
  closedCount = other.closedCount;
}

// The old contours are released before parsing, so they are gone even when this returns false.
bool _SVGContours::ParseSVGPath(const std::string& text) {
  for (_SVGContour* contour : contours) delete contour;
  contours.clear();
  if (!_SVGParser::ParseSVGPath(text, contours)) return false;
  UpdateContoursBoundingRect();
  UpdateContoursTypeCounts();
  return true;
}

// Hidden contours are left out, so this has to run again after a change to any active state as
// well as after a transform.
void _SVGContours::UpdateContoursBoundingRect() {
  boundingRect = _RECTDOUBLE();
  for (const _SVGContour* contour : contours) {
    if (contour->isActive) boundingRect.Expand(contour->boundingRect);
  }
}

// Counts hidden contours too, so showing or hiding contours does not change either number.
void _SVGContours::UpdateContoursTypeCounts() {
  openCount = 0;
  closedCount = 0;
  for (const _SVGContour* contour : contours) {
    if (contour->isClosed) {
      ++closedCount;
    } else {
      ++openCount;
    }
  }
}

std::vector<uint32_t> _SVGContours::ContourOpenFlags() const {
  BitField flags;
  // Flag i belongs to contour i: for closed, open, closed only flag 1 is set.
  for (size_t i = 0; i < contours.size(); ++i) flags.SetAt(i, !contours[i]->isClosed);
  return flags.GetValues();
}

std::vector<uint32_t> _SVGContours::ContourActiveFlags() const {
  BitField flags;
  for (size_t i = 0; i < contours.size(); ++i) flags.SetAt(i, contours[i]->isActive);
  return flags.GetValues();
}

// Hidden contours get a default rectangle instead of being skipped, which keeps the result's
// indexes in step with the contours and the flags.
std::vector<_RECTDOUBLE> _SVGContours::ContoursBoundingRects() const {
  std::vector<_RECTDOUBLE> rects;
  rects.reserve(contours.size());
  for (const _SVGContour* contour : contours)
    rects.push_back(contour->isActive ? contour->boundingRect : _RECTDOUBLE());
  return rects;
}

std::string _SVGContours::ContoursPath() const {
  std::string text;
  // No separator is needed, because each contour's text begins with a command letter, which ends
  // the number before it, as in "L 5 5M 9 9".
  for (const _SVGContour* contour : contours) text += contour->ContourPath();
  return text;
}

std::string _SVGContours::ContoursClosedPath() const {
  std::string text;
  for (const _SVGContour* contour : contours) {
    // Hidden contours add nothing here either, so the result holds those both closed and active.
    if (contour->isClosed) text += contour->ContourPath();
  }
  return text;
}

std::string _SVGContours::ContoursOpenPath() const {
  std::string text;
  for (const _SVGContour* contour : contours) {
    if (!contour->isClosed) text += contour->ContourPath();
  }
  return text;
}

void _SVGContours::SetContoursMask(const std::vector<uint32_t>& mask) {
  BitField flags;
  flags.SetValues(mask);
  // Sets every contour's state from the mask, hiding as well as showing. The collection's box is
  // left to the caller.
  for (size_t i = 0; i < contours.size(); ++i) contours[i]->isActive = flags.GetAt(i);
}

void _SVGContours::SetContoursTransform(const _MATRIXDOUBLE& m) {
  // Hidden contours are transformed too, so their boxes are already right if they are shown later.
  for (_SVGContour* contour : contours) contour->SetContourTransform(m);
}

void _SVGContours::SetAllContourTransform(const _MATRIXDOUBLE& m) {
  SetContoursTransform(m);
  UpdateContoursBoundingRect();
}

// The box is updated last because it depends on both the mask and the transformed contours.
void _SVGContours::SetContourClientData(const std::vector<uint32_t>& mask, const _MATRIXDOUBLE& m) {
  SetContoursMask(mask);
  SetContoursTransform(m);
  UpdateContoursBoundingRect();
}

void _SVGContours::HideOpenContours() {
  for (_SVGContour* contour : contours) {
    // Closed contours keep their current state, so one that was already hidden is not shown again.
    if (!contour->isClosed) contour->isActive = false;
  }
  UpdateContoursBoundingRect();
}

void _SVGContours::SetAllContourStates(bool active) {
  for (_SVGContour* contour : contours) contour->isActive = active;
  UpdateContoursBoundingRect();
}
