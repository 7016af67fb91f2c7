// Writing and measuring placed contours on their exact coordinates.
#include "PlacedPathText.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "RoundTripNumberText.h"
#include "util/BitField.h"
#include "util/CubicBezierFlattener.h"
#include "util/SVGParser.h"
#include "util/SVGPathUtil.h"

namespace {

// About the text of a node (a line's "L x y " with short numbers, or a third of a
// curve's): room reserved for texts and node lists, to spare most of their regrowth.
constexpr size_t kTextPerNode = 24;

void AppendPoint(std::string& out, const _POINTDOUBLE& p, double dx, double dy, PathNumberForm form) {
  if (form == PathNumberForm::kFixed) {
    out += SVGPathUtil::FormatNumber(p.x + dx);
    out += ' ';
    out += SVGPathUtil::FormatNumber(p.y + dy);
    out += ' ';
    return;
  }
  // Fixed notation: the engine reads the digits before the point exactly, and an
  // exponent would scale the rounding of its digit-wise fraction up with it. Both
  // numbers are written first and appended at once.
  char buffer[2 * (kRoundTripNumberRoom + 1)];
  char* end = WriteRoundTripFixed(buffer, p.x + dx);
  *end++ = ' ';
  end = WriteRoundTripFixed(end, p.y + dy);
  *end++ = ' ';
  out.append(buffer, end);
}

const _SVGNodeCurveTo* AsCurve(const _SVGNode* node) {
  return node->action == 'C' ? static_cast<const _SVGNodeCurveTo*>(node) : nullptr;
}

constexpr _POINTDOUBLE kNoPoint{-DBL_MAX, -DBL_MAX};

// Walkers over the nodes to write or measure: each hands its visitor (action, end point,
// control point 1, control point 2) of every node in the text's order. The model's
// inactive contours are passed over.
auto ModelNodes(const _SVGContours& contours) {
  return [&contours](auto&& visit) {
    for (const _SVGContour* contour : contours.contours) {
      if (!contour->isActive) continue;
      for (const _SVGNode* node : contour->nodes) {
        const _SVGNodeCurveTo* curve = AsCurve(node);
        visit(node->action, node->transformedEndPoint, curve ? curve->transformedControlPoint1 : kNoPoint,
              curve ? curve->transformedControlPoint2 : kNoPoint);
      }
    }
  };
}

auto PlainNodes(const std::vector<_SVGPathDataNode>& nodes) {
  return [&nodes](auto&& visit) {
    for (const _SVGPathDataNode& node : nodes) visit(node.action, node.end, node.control1, node.control2);
  };
}

// The engine's noted nodes, a close's end and a line's control points as the reader
// leaves them (a walker of bounds never looks at either).
auto NotedNodes(const WrittenPathNodes& notes) {
  return [&notes](auto&& visit) {
    const double* value = notes.values.data();
    for (const char action : notes.actions) {
      switch (action) {
        case 'Z': visit(action, _POINTDOUBLE{0, 0}, _POINTDOUBLE{0, 0}, _POINTDOUBLE{0, 0}); break;
        case 'C':
          visit(action, _POINTDOUBLE{value[4], value[5]}, _POINTDOUBLE{value[0], value[1]},
                _POINTDOUBLE{value[2], value[3]});
          value += 6;
          break;
        default:
          visit(action, _POINTDOUBLE{value[0], value[1]}, _POINTDOUBLE{0, 0}, _POINTDOUBLE{0, 0});
          value += 2;
          break;
      }
    }
  };
}

template <typename ForEachNode>
std::string NodesText(ForEachNode&& forEachNode, size_t nodeCount, double dx, double dy, PathNumberForm form) {
  std::string out;
  out.reserve(nodeCount * kTextPerNode);
  forEachNode([&](char action, const _POINTDOUBLE& end, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2) {
    switch (action) {
      case 'M':
        out += "M ";
        AppendPoint(out, end, dx, dy, form);
        break;
      case 'C':
        out += "C ";
        AppendPoint(out, control1, dx, dy, form);
        AppendPoint(out, control2, dx, dy, form);
        AppendPoint(out, end, dx, dy, form);
        break;
      case 'Z': out += "Z"; break;
      default:
        out += "L ";
        AppendPoint(out, end, dx, dy, form);
        break;
    }
  });
  return out;
}

// Adds the end points of the nodes forEachNode hands on to the box (a close has none of
// its own).
template <typename ForEachNode>
void AccumulateEndPoints(ForEachNode&& forEachNode, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  forEachNode([&](char action, const _POINTDOUBLE& end, const _POINTDOUBLE&, const _POINTDOUBLE&) {
    if (action != 'Z') SVGPathUtil::AccumulatePointBounds(end, min, max);
  });
}

// Adds what SVGPathUtil::GetPathBounds measures over the nodes forEachNode hands on to
// min and max, in the text's order, as the first of equal extremes (0 and -0) is the one
// kept. A curve is flattened only where mayReach(start, control 1, control 2, end) says
// that its points could be extremes.
template <typename ForEachNode, typename MayReach>
void AccumulateNodeBounds(ForEachNode&& forEachNode, MayReach&& mayReach, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  CubicBezierFlattener flattener;
  // The current point as the text's command loop would hold it: none before the first
  // command, the origin after a close.
  _POINTDOUBLE current = kNoPoint;
  forEachNode([&](char action, const _POINTDOUBLE& end, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2) {
    if (action == 'Z') {
      current = _POINTDOUBLE{0.0, 0.0};
      return;
    }
    if (action == 'C' && !SVGPathUtil::IsNoPoint(current) && mayReach(current, control1, control2, end)) {
      flattener.Clear();
      flattener.RecursiveSubdivide(0, false, current.x, current.y, control1.x, control1.y, control2.x, control2.y,
                                   end.x, end.y);
      for (const _POINTDOUBLE& p : flattener.points) SVGPathUtil::AccumulatePointBounds(p, min, max);
    }
    SVGPathUtil::AccumulatePointBounds(end, min, max);
    current = end;
  });
}

// What SVGPathUtil::GetPathBounds measures over the nodes. The end points' box first: a
// curve whose control points all lie inside it (on a side only where that is not zero)
// cannot change the bounds, so it need not be flattened.
template <typename ForEachNode>
void NodeBounds(ForEachNode&& forEachNode, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  _POINTDOUBLE endsMin{DBL_MAX, DBL_MAX};
  _POINTDOUBLE endsMax = kNoPoint;
  AccumulateEndPoints(forEachNode, endsMin, endsMax);
  min = _POINTDOUBLE{DBL_MAX, DBL_MAX};
  max = kNoPoint;
  AccumulateNodeBounds(
      forEachNode,
      [&](const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
          const _POINTDOUBLE& end) {
        return SVGPathUtil::CurveMayLeaveBox(start, control1, control2, end, endsMin, endsMax);
      },
      min, max);
}

}  // namespace

namespace {

// A value SVGPathUtil reads otherwise: a magnitude it drops to 0, or a negative zero it
// reads as +0.
bool ReadOtherwiseByTokenizer(double value) {
  constexpr double kSmallestTokenizerMagnitude = 0.0001;
  return std::fabs(value) < kSmallestTokenizerMagnitude && (value != 0 || std::signbit(value));
}

bool HoldsValueReadOtherwise(const std::vector<_SVGPathDataNode>& nodes) {
  for (const _SVGPathDataNode& node : nodes) {
    // (A close's end is the start of its contour, a value met before.)
    if (node.action == 'Z') continue;
    for (const _POINTDOUBLE* p : {&node.end, &node.control1, &node.control2}) {
      if (ReadOtherwiseByTokenizer(p->x) || ReadOtherwiseByTokenizer(p->y)) return true;
    }
  }
  return false;
}

}  // namespace

RawPathNodes ReadRawPathNodes(const std::string& text) {
  RawPathNodes raw;
  raw.nodes.reserve(text.size() / kTextPerNode);
  _SVGPathTextForm form;
  // A text that fails part way keeps the contours read before, as the model does.
  const bool fullyRead = _SVGParser::ReadPathNodes(text, raw.nodes, form);
  raw.readAlike = fullyRead && form.simple && !HoldsValueReadOtherwise(raw.nodes);
  return raw;
}

namespace {

// (Not finite, a value is no longer itself once placed: 0 times it is NaN.)
bool KeptByIdentity(double value) { return std::isfinite(value) && !(value == 0 && std::signbit(value)); }

bool KeptByIdentity(const _POINTDOUBLE& p) { return KeptByIdentity(p.x) && KeptByIdentity(p.y); }

}  // namespace

bool PlacingKeepsValues(const std::vector<_SVGPathDataNode>& nodes, const _MATRIXDOUBLE& matrix) {
  const _MATRIXDOUBLE& m = matrix;
  if (!(m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && m.e == 0 && m.f == 0)) return false;
  for (const _SVGPathDataNode& node : nodes) {
    if (!(KeptByIdentity(node.start) && KeptByIdentity(node.end) && KeptByIdentity(node.control1) &&
          KeptByIdentity(node.control2)))
      return false;
  }
  return true;
}

std::vector<_SVGPathDataNode> PlaceRawNodes(std::vector<_SVGPathDataNode> nodes,
                                            const std::vector<uint32_t>& activeFlags, const _MATRIXDOUBLE& matrix) {
  // _POINTDOUBLE::ApplyTransform's sums, in its order, here where they are inlined
  // (products and sums are never fused: the same bits).
  const _MATRIXDOUBLE& m = matrix;
  auto place = [&m](const _POINTDOUBLE& p) {
    return _POINTDOUBLE{m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
  };
  BitField active;
  active.SetValues(activeFlags);
  size_t kept = 0;
  size_t contour = 0;
  bool contourActive = false;
  for (const _SVGPathDataNode& node : nodes) {
    if (node.firstOfContour) contourActive = active.GetAt(contour++);
    if (!contourActive) continue;
    _SVGPathDataNode& placed = nodes[kept++];
    placed = node;
    placed.start = place(node.start);
    placed.end = place(node.end);
    placed.control1 = place(node.control1);
    placed.control2 = place(node.control2);
  }
  nodes.resize(kept);
  return nodes;
}

std::vector<_SVGPathDataNode> PlacedPathNodes(const std::string& text, const std::vector<uint32_t>& activeFlags,
                                              const _MATRIXDOUBLE& matrix) {
  return PlaceRawNodes(ReadRawPathNodes(text).nodes, activeFlags, matrix);
}

std::string PlacedPathText(const _SVGContours& contours, double dx, double dy, PathNumberForm form) {
  size_t nodeCount = 0;
  for (const _SVGContour* contour : contours.contours) nodeCount += contour->nodes.size();
  return NodesText(ModelNodes(contours), nodeCount, dx, dy, form);
}

std::string PlacedPathText(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy, PathNumberForm form) {
  return NodesText(PlainNodes(nodes), nodes.size(), dx, dy, form);
}

void PlacedPathBounds(const std::vector<_SVGPathDataNode>& nodes, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  NodeBounds(PlainNodes(nodes), min, max);
}

_POINTDOUBLE PlacedGroupMin(const std::vector<std::vector<_SVGPathDataNode>>& inputs) {
  // Only the least values count: a curve whose control points all lie above the least
  // end point of all inputs (or level with it, away from zero) need not be flattened.
  _POINTDOUBLE endsMin{DBL_MAX, DBL_MAX};
  _POINTDOUBLE endsMax = kNoPoint;
  for (const auto& nodes : inputs) AccumulateEndPoints(PlainNodes(nodes), endsMin, endsMax);
  _POINTDOUBLE min{DBL_MAX, DBL_MAX};
  _POINTDOUBLE max = kNoPoint;
  for (const auto& nodes : inputs) {
    AccumulateNodeBounds(
        PlainNodes(nodes),
        [&](const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
            const _POINTDOUBLE& end) { return SVGPathUtil::CurveMayGoBelow(start, control1, control2, end, endsMin); },
        min, max);
  }
  return min;
}

void PathTextBounds(const std::string& text, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  // The model's grammar, read into plain nodes: the bounds need neither the model's
  // nodes nor their extents.
  std::vector<_SVGPathDataNode> nodes;
  nodes.reserve(text.size() / kTextPerNode);
  _SVGParser::ReadPathNodes(text, nodes);
  NodeBounds(PlainNodes(nodes), min, max);
}

bool WrittenNodesBounds(const WrittenPathNodes& notes, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  if (!notes.continued) return false;
  for (const double value : notes.values)
    if (!std::isfinite(value)) return false;
  NodeBounds(NotedNodes(notes), min, max);
  return true;
}

_SVGContours BakedActiveContours(const _SVGContours& contours) {
  _SVGContours baked(contours);
  std::vector<_SVGContour*> kept;
  for (_SVGContour* contour : baked.contours) {
    if (!contour->isActive) {
      delete contour;
      continue;
    }
    for (_SVGNode* node : contour->nodes) {
      node->startPoint = node->transformedStartPoint;
      node->endPoint = node->transformedEndPoint;
      if (node->action == 'C') {
        auto* curve = static_cast<_SVGNodeCurveTo*>(node);
        curve->controlPoint1 = curve->transformedControlPoint1;
        curve->controlPoint2 = curve->transformedControlPoint2;
      }
    }
    kept.push_back(contour);
  }
  baked.contours = std::move(kept);
  baked.SetAllContourTransform(_MATRIXDOUBLE(1, 0, 0, 1, 0, 0));
  baked.UpdateContoursTypeCounts();
  return baked;
}
