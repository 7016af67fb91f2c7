// Numbers read as the engine reads their text, mostly without the text.
#include "EngineNodeList.h"

#include <cmath>

#include "PathTokenReaders.h"
#include "RoundTripNumberText.h"

namespace {

// The reading of the text itself, for the few numbers whose digits are not found
// without it; apart, so that its room for a text stays out of the common way.
[[gnu::noinline]] double EngineReadingOfText(double value) {
  char text[kRoundTripNumberRoom];
  const char* const end = WriteRoundTripFixed(text, value);
  size_t position = 0;
  return ReadPathNumber(text, position, static_cast<size_t>(end - text));
}

inline double ReadingOf(double value) {
  // "0" and "-0" read as +0 and -0.
  if (value == 0) return value;
  // Zero digits after the text's last one add nothing to the reader's sum: they need not
  // be taken off.
  ShortestDecimal decimal;
  double read = 0;
  if (FixedDecimalWithZeros(std::fabs(value), decimal) && ReadPathDecimal(decimal.digits, decimal.decimals, read))
    return std::signbit(value) ? -read : read;
  return EngineReadingOfText(value);
}

}  // namespace

double EngineReadingOf(double value) { return ReadingOf(value); }

PathNodeList EngineNodeList(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy) {
  PathNodeList list;
  list.actions.resize(nodes.size());
  size_t valueCount = 0;
  for (const _SVGPathDataNode& node : nodes) valueCount += node.action == 'C' ? 6 : node.action == 'Z' ? 0 : 2;
  list.values.resize(valueCount);
  char* action = list.actions.data();
  double* value = list.values.data();
  auto add = [&value, dx, dy](const _POINTDOUBLE& p) {
    *value++ = ReadingOf(p.x + dx);
    *value++ = ReadingOf(p.y + dy);
  };
  for (const _SVGPathDataNode& node : nodes) {
    switch (node.action) {
      case 'M':
      case 'Z': *action++ = node.action; break;
      case 'C':
        *action++ = 'C';
        add(node.control1);
        add(node.control2);
        break;
      default: *action++ = 'L'; break;
    }
    if (node.action != 'Z') add(node.end);
  }
  return list;
}
