// Numbers read as the engine reads their text, mostly without the text.
#include "EngineNodeList.h"

#include <bit>
#include <cmath>
#include <cstdint>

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
  // A contour that ends where it started, as most closed ones drawn point by point do,
  // has its start's readings taken again for its last point: the same bits, the same
  // readings.
  auto same = [](const _POINTDOUBLE& a, const _POINTDOUBLE& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
  };
  _POINTDOUBLE start{0, 0};
  const double* startReadings = nullptr;
  for (const _SVGPathDataNode& node : nodes) {
    switch (node.action) {
      case 'M':
        *action++ = 'M';
        start = node.end;
        startReadings = value;
        add(node.end);
        continue;
      case 'Z': *action++ = 'Z'; continue;
      case 'C':
        *action++ = 'C';
        add(node.control1);
        add(node.control2);
        break;
      default: *action++ = 'L'; break;
    }
    if (startReadings != nullptr && same(node.end, start)) {
      *value++ = startReadings[0];
      *value++ = startReadings[1];
    } else {
      add(node.end);
    }
  }
  return list;
}
