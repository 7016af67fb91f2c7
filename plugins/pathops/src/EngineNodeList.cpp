// Numbers read as the engine reads their text, mostly without the text.
#include "EngineNodeList.h"

#include <cmath>

#include "PathTokenReaders.h"
#include "RoundTripNumberText.h"

double EngineReadingOf(double value) {
  // "0" and "-0" read as +0 and -0.
  if (value == 0) return value;
  ShortestDecimal shortest;
  double read = 0;
  if (ShortestFixedDecimal(std::fabs(value), shortest) && ReadPathDecimal(shortest.digits, shortest.decimals, read))
    return std::signbit(value) ? -read : read;
  char text[kRoundTripNumberRoom];
  const char* const end = WriteRoundTripFixed(text, value);
  size_t position = 0;
  return ReadPathNumber(text, position, static_cast<size_t>(end - text));
}

PathNodeList EngineNodeList(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy) {
  PathNodeList list;
  list.actions.reserve(nodes.size());
  list.values.reserve(2 * nodes.size());
  auto add = [&](const _POINTDOUBLE& p) {
    list.values.push_back(EngineReadingOf(p.x + dx));
    list.values.push_back(EngineReadingOf(p.y + dy));
  };
  for (const _SVGPathDataNode& node : nodes) {
    switch (node.action) {
      case 'M':
      case 'Z': list.actions += node.action; break;
      case 'C':
        list.actions += 'C';
        add(node.control1);
        add(node.control2);
        break;
      default: list.actions += 'L'; break;
    }
    if (node.action != 'Z') add(node.end);
  }
  return list;
}
