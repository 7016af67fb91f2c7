// Reader of SVG path data into contours of the path model.
#include "util/SVGParser.h"

#include <memory>
#include <string_view>
#include <utility>

#include "util/StringUtil.h"

namespace {

// 2/3, the weight that turns a quadratic control point into the two cubic ones.
constexpr double kQuadraticToCubic = 0.6666666666666666;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters of a number's run: ".-0123456789e".
bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e'; }

// The nodes of the contour being read; they stay owned here until a contour takes them,
// so a failed parse or an allocation failure loses nothing and frees everything.
using PendingNodes = std::vector<std::unique_ptr<_SVGNode>>;

void EmitContour(PendingNodes& pending, std::vector<_SVGContour*>& contours) {
  // Room first, so that the push_back below cannot throw once the contour owns the nodes.
  if (contours.size() == contours.capacity()) contours.reserve(contours.size() * 2 + 1);
  std::vector<_SVGNode*> nodes;
  nodes.reserve(pending.size());
  for (const auto& node : pending) nodes.push_back(node.get());
  auto* contour = new _SVGContour(std::move(nodes));
  for (auto& node : pending) node.release();
  pending.clear();
  contours.push_back(contour);
}

}  // namespace

bool _SVGParser::ParseSVGPath(const std::string& text, std::vector<_SVGContour*>& contours) {
  unsigned long position = ReadToNonWhiteSpace(text, 0);
  if (!IsAtValidSVGAction(text, position)) return false;

  PendingNodes pending;
  const _SVGNode* contourStart = nullptr;
  _POINTDOUBLE current{0.0, 0.0};
  char command = '\0';
  int16_t valueCount = 0;
  double values[6] = {};

  while (true) {
    if (IsAtValidSVGAction(text, position)) {
      command = text[position];
      valueCount = NumberOfPointsForAction(text, position);
      position = ReadToNonWhiteSpace(text, position + 1);
    } else if (command == 'M' || command == 'm') {
      command = 'L';
    } else if (command == 'Z' || command == 'z') {
      // A repeated close-path would consume nothing and never end.
      return false;
    }

    for (int16_t i = 0; i < valueCount; ++i) {
      unsigned long next = 0;
      if (!IsAtNumericValue(text, position) || !ReadNumericValue(text, position, values[i], next)) return false;
      position = ReadToNonWhiteSpace(text, next);
    }

    std::unique_ptr<_SVGNode> node;
    switch (command) {
      case 'M':
      case 'm':
        node = std::make_unique<_SVGNodeMoveTo>(current, _POINTDOUBLE{values[0], values[1]});
        break;
      case 'L':
      case 'l':
        node = std::make_unique<_SVGNodeLineTo>(current, _POINTDOUBLE{values[0], values[1]});
        break;
      case 'C':
      case 'c':
        node = std::make_unique<_SVGNodeCurveTo>(current, _POINTDOUBLE{values[4], values[5]},
                                                 _POINTDOUBLE{values[0], values[1]},
                                                 _POINTDOUBLE{values[2], values[3]});
        break;
      case 'Q':
      case 'q': {
        const _POINTDOUBLE control{values[0], values[1]};
        const _POINTDOUBLE end{values[2], values[3]};
        const _POINTDOUBLE control1{current.x + (control.x - current.x) * kQuadraticToCubic,
                                    current.y + (control.y - current.y) * kQuadraticToCubic};
        const _POINTDOUBLE control2{end.x + (control.x - end.x) * kQuadraticToCubic,
                                    end.y + (control.y - end.y) * kQuadraticToCubic};
        node = std::make_unique<_SVGNodeCurveTo>(current, end, control1, control2);
        break;
      }
      case 'Z':
      case 'z':
        // Without a drawn segment there is no start to return to: a close-path at the
        // beginning, after a move-to or after another close-path draws nothing.
        if (contourStart != nullptr) node = std::make_unique<_SVGNodeClosePath>(current, contourStart->startPoint);
        break;
      default:  // H, V and S in either case are not supported
        return false;
    }

    if (node) {
      if (node->action == 'M' && contourStart != nullptr) {
        EmitContour(pending, contours);
        contourStart = nullptr;
      }
      current = node->endPoint;
      if (contourStart == nullptr && IsValidPathStartNode(node.get())) contourStart = node.get();
      const bool closesContour = node->action == 'Z';
      pending.push_back(std::move(node));
      if (closesContour) {
        EmitContour(pending, contours);
        contourStart = nullptr;
      }
    }

    position = ReadToNonWhiteSpace(text, position);
    if (position >= text.size()) break;
  }

  if (!pending.empty()) EmitContour(pending, contours);
  return true;
}

unsigned long _SVGParser::ReadToNonWhiteSpace(const std::string& text, unsigned long pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos < text.size() ? pos : text.size();
}

bool _SVGParser::IsAtValidSVGAction(const std::string& text, unsigned long pos) {
  return NumberOfPointsForAction(text, pos) >= 0;
}

int16_t _SVGParser::NumberOfPointsForAction(const std::string& text, unsigned long pos) {
  if (pos >= text.size()) return -1;
  switch (text[pos]) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
      return 2;
    case 'C':
    case 'c':
      return 6;
    case 'Q':
    case 'q':
    case 'S':
    case 's':
      return 4;
    case 'H':
    case 'h':
    case 'V':
    case 'v':
      return 1;
    case 'Z':
    case 'z':
      return 0;
    default:
      return -1;
  }
}

bool _SVGParser::IsAtNumericValue(const std::string& text, unsigned long pos) {
  if (pos >= text.size()) return false;
  const char c = text[pos];
  return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool _SVGParser::ReadNumericValue(const std::string& text, unsigned long pos, double& value, unsigned long& next) {
  unsigned long end = pos;
  // Our own writers put a sign after the exponent's 'e' ("1e+06"): it belongs to the number.
  while (end < text.size() &&
         (IsNumberCharacter(text[end]) || (text[end] == '+' && end > pos && text[end - 1] == 'e')))
    ++end;
  next = end < text.size() ? end : text.size();
  if (end <= pos) return false;
  return StringUtil::StringToDouble(std::string_view(text).substr(pos, end - pos), value);
}

bool _SVGParser::IsValidPathStartNode(const _SVGNode* node) {
  return node == nullptr || (node->action != 'M' && node->action != 'Z');
}
