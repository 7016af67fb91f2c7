// The placed values as the engine's nodes.
#include "EngineNodeList.h"

PathNodeList EngineNodeList(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy) {
  PathNodeList list;
  list.actions.resize(nodes.size());
  size_t valueCount = 0;
  for (const _SVGPathDataNode& node : nodes) valueCount += node.action == 'C' ? 6 : node.action == 'Z' ? 0 : 2;
  list.values.resize(valueCount);
  char* action = list.actions.data();
  double* value = list.values.data();
  // A contour that ends on its start's bits gets its start's values again: the same
  // sums, so the engine sees it closed.
  auto add = [&value, dx, dy](const _POINTDOUBLE& p) {
    *value++ = p.x + dx;
    *value++ = p.y + dy;
  };
  for (const _SVGPathDataNode& node : nodes) {
    switch (node.action) {
      case 'M': *action++ = 'M'; break;
      case 'Z': *action++ = 'Z'; continue;
      case 'C':
        *action++ = 'C';
        add(node.control1);
        add(node.control2);
        break;
      default: *action++ = 'L'; break;
    }
    add(node.end);
  }
  return list;
}
