// Reader of SVG path data into contours of the path model.
#include "util/SVGParser.h"

#include <cstdint>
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

// The scanning steps of the reader, here where the reading loop can have them inlined;
// the parser's static functions of the same names answer with them.
unsigned long SkipBlanks(const std::string& text, unsigned long pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos < text.size() ? pos : text.size();
}

int16_t PointsForAction(const std::string& text, unsigned long pos) {
  if (pos >= text.size()) return -1;
  switch (text[pos]) {
    case 'M':
    case 'm':
    case 'L':
    case 'l': return 2;
    case 'C':
    case 'c': return 6;
    case 'Q':
    case 'q':
    case 'S':
    case 's': return 4;
    case 'H':
    case 'h':
    case 'V':
    case 'v': return 1;
    case 'Z':
    case 'z': return 0;
    default: return -1;
  }
}

bool IsAtAction(const std::string& text, unsigned long pos) { return PointsForAction(text, pos) >= 0; }

bool IsAtNumber(const std::string& text, unsigned long pos) {
  if (pos >= text.size()) return false;
  const char c = text[pos];
  return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// The number run from pos, read with StringUtil::StringToDouble. A run that is a plain
// decimal of few digits, as path texts mostly hold, is read while it is found rather
// than scanned twice.
[[gnu::always_inline]] inline bool ReadNumberRun(const std::string& text, unsigned long pos, double& value,
                                                 unsigned long& next) {
  const char* const data = text.data();
  const unsigned long size = text.size();
  if (pos >= size) {
    next = pos;
    return false;
  }
  unsigned long end = pos;
  const bool negative = end < size && data[end] == '-';
  if (negative) ++end;
  auto isDigit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  // More digits than fit wrap around; such a run is not read here.
  uint64_t digits = 0;
  const unsigned long integerStart = end;
  // (The digit loops need no test of the end: a string's text is followed by a NUL.)
  for (; isDigit(data[end]); ++end) digits = digits * 10 + static_cast<uint64_t>(data[end] - '0');
  auto digitCount = static_cast<int>(end - integerStart);
  int fractionDigits = 0;
  if (end < size && data[end] == '.') {
    const unsigned long fractionStart = ++end;
    for (; isDigit(data[end]); ++end) digits = digits * 10 + static_cast<uint64_t>(data[end] - '0');
    fractionDigits = static_cast<int>(end - fractionStart);
    digitCount += fractionDigits;
  }
  // A '+' continues a run only after an 'e', which the plain part holds none of.
  if ((end == size || !IsNumberCharacter(data[end])) && digitCount > 0 &&
      digitCount <= StringUtil::kShortDecimalDigits) {
    next = end;
    value = StringUtil::ShortDecimalValue(digits, fractionDigits, negative);
    return true;
  }
  // Our own writers put a sign after the exponent's 'e' ("1e+06"): it belongs to the number.
  while (end < size && (IsNumberCharacter(data[end]) || (data[end] == '+' && end > pos && data[end - 1] == 'e'))) ++end;
  next = end;
  if (end <= pos) return false;
  return StringUtil::StringToDouble(std::string_view(text).substr(pos, end - pos), value);
}

// The model's nodes of the contour being read; they stay owned here until a contour
// takes them, so a failed parse or an allocation failure loses nothing and frees
// everything.
class ModelContours {
 public:
  explicit ModelContours(std::vector<_SVGContour*>& contours) : mContours(contours) {}

  void Add(const _SVGPathDataNode& node) {
    switch (node.action) {
      case 'M': mPending.push_back(std::make_unique<_SVGNodeMoveTo>(node.start, node.end)); break;
      case 'L': mPending.push_back(std::make_unique<_SVGNodeLineTo>(node.start, node.end)); break;
      case 'C':
        mPending.push_back(std::make_unique<_SVGNodeCurveTo>(node.start, node.end, node.control1, node.control2));
        break;
      default:  // 'Z'
        mPending.push_back(std::make_unique<_SVGNodeClosePath>(node.start, node.end));
        break;
    }
  }

  void EmitContour() {
    // Room first, so that the push_back below cannot throw once the contour owns the nodes.
    if (mContours.size() == mContours.capacity()) mContours.reserve(mContours.size() * 2 + 1);
    std::vector<_SVGNode*> nodes;
    nodes.reserve(mPending.size());
    for (const auto& node : mPending) nodes.push_back(node.get());
    auto* contour = new _SVGContour(std::move(nodes));
    for (auto& node : mPending) node.release();
    mPending.clear();
    mContours.push_back(contour);
  }

  bool HasPending() const { return !mPending.empty(); }

 private:
  std::vector<_SVGContour*>& mContours;
  std::vector<std::unique_ptr<_SVGNode>> mPending;
};

// The same contours as plain nodes: those of the contour being read are kept back until
// it is complete.
class PlainContours {
 public:
  explicit PlainContours(std::vector<_SVGPathDataNode>& nodes) : mNodes(nodes), mFirstPending(nodes.size()) {}
  ~PlainContours() { mNodes.resize(mFirstPending); }

  void Add(const _SVGPathDataNode& node) { mNodes.push_back(node); }
  void EmitContour() {
    mNodes[mFirstPending].firstOfContour = true;
    mFirstPending = mNodes.size();
  }
  bool HasPending() const { return mNodes.size() > mFirstPending; }

 private:
  std::vector<_SVGPathDataNode>& mNodes;
  size_t mFirstPending;
};

// Notes, as the reader passes them, what takes a text out of the simple form
// (_SVGPathTextForm); the model's own reading notes nothing.
class FormNotes {
 public:
  explicit FormNotes(_SVGPathTextForm* form) : mForm(form) {}

  void Command(char letter) {
    if (mForm == nullptr) return;
    const bool drawsOrCloses = letter == 'M' || letter == 'L' || letter == 'Z' || (letter == 'C' && mPrevious != 'Z');
    if (!drawsOrCloses) mForm->simple = false;
    mPrevious = letter;
  }
  // Blanks between pos and the next non-blank end: any but a space?
  void Blanks(const std::string& text, unsigned long pos, unsigned long end) {
    if (mForm == nullptr || !mForm->simple) return;
    for (; pos < end; ++pos)
      if (text[pos] != ' ') mForm->simple = false;
  }

 private:
  _SVGPathTextForm* mForm;
  // Before the first command the reading stands as after a close: no current point.
  char mPrevious = 'Z';
};

template <typename Contours>
bool ReadContours(const std::string& text, Contours& read, _SVGPathTextForm* form = nullptr) {
  FormNotes notes(form);
  auto skipBlanks = [&](unsigned long pos) {
    // Most separators are a single space, or none (before a sign or after a letter):
    // those are passed over at once, and neither takes a text out of the simple form.
    // (The text's NUL ends the test at its end.)
    if (pos >= text.size()) return static_cast<unsigned long>(text.size());
    const char* const data = text.data();
    const unsigned long start = data[pos] == ' ' ? pos + 1 : pos;
    if (!IsBlank(data[start])) return start;
    const unsigned long end = SkipBlanks(text, pos);
    notes.Blanks(text, pos, end);
    return end;
  };
  unsigned long position = skipBlanks(0);
  if (!IsAtAction(text, position)) return false;

  // The start of the contour's first drawn node, once there is one.
  bool contourStarted = false;
  _POINTDOUBLE contourStart{0.0, 0.0};
  _POINTDOUBLE current{0.0, 0.0};
  char command = '\0';
  int16_t valueCount = 0;
  double values[6] = {};

  while (true) {
    if (IsAtAction(text, position)) {
      command = text[position];
      notes.Command(command);
      valueCount = PointsForAction(text, position);
      position = skipBlanks(position + 1);
    } else if (command == 'M' || command == 'm') {
      command = 'L';
    } else if (command == 'Z' || command == 'z') {
      // A repeated close-path would consume nothing and never end.
      return false;
    }

    for (int16_t i = 0; i < valueCount; ++i) {
      unsigned long next = 0;
      if (!IsAtNumber(text, position) || !ReadNumberRun(text, position, values[i], next)) return false;
      position = skipBlanks(next);
    }

    _SVGPathDataNode node;
    node.start = current;
    switch (command) {
      case 'M':
      case 'm':
        node.action = 'M';
        node.end = _POINTDOUBLE{values[0], values[1]};
        break;
      case 'L':
      case 'l':
        node.action = 'L';
        node.end = _POINTDOUBLE{values[0], values[1]};
        break;
      case 'C':
      case 'c':
        node.action = 'C';
        node.control1 = _POINTDOUBLE{values[0], values[1]};
        node.control2 = _POINTDOUBLE{values[2], values[3]};
        node.end = _POINTDOUBLE{values[4], values[5]};
        break;
      case 'Q':
      case 'q': {
        const _POINTDOUBLE control{values[0], values[1]};
        const _POINTDOUBLE end{values[2], values[3]};
        node.action = 'C';
        node.control1 = _POINTDOUBLE{current.x + (control.x - current.x) * kQuadraticToCubic,
                                     current.y + (control.y - current.y) * kQuadraticToCubic};
        node.control2 = _POINTDOUBLE{end.x + (control.x - end.x) * kQuadraticToCubic,
                                     end.y + (control.y - end.y) * kQuadraticToCubic};
        node.end = end;
        break;
      }
      case 'Z':
      case 'z':
        // Without a drawn segment there is no start to return to: a close-path at the
        // beginning, after a move-to or after another close-path draws nothing.
        if (contourStarted) {
          node.action = 'Z';
          node.end = contourStart;
        }
        break;
      default:  // H, V and S in either case are not supported
        return false;
    }

    if (node.action != '\0') {
      if (node.action == 'M' && contourStarted) {
        read.EmitContour();
        contourStarted = false;
      }
      current = node.end;
      if (!contourStarted && node.action != 'M' && node.action != 'Z') {
        contourStarted = true;
        contourStart = node.start;
      }
      read.Add(node);
      if (node.action == 'Z') {
        read.EmitContour();
        contourStarted = false;
      }
    }

    position = skipBlanks(position);
    if (position >= text.size()) break;
  }

  if (read.HasPending()) read.EmitContour();
  return true;
}

}  // namespace

bool _SVGParser::ParseSVGPath(const std::string& text, std::vector<_SVGContour*>& contours) {
  ModelContours read(contours);
  return ReadContours(text, read);
}

bool _SVGParser::ReadPathNodes(const std::string& text, std::vector<_SVGPathDataNode>& nodes) {
  PlainContours read(nodes);
  return ReadContours(text, read);
}

bool _SVGParser::ReadPathNodes(const std::string& text, std::vector<_SVGPathDataNode>& nodes, _SVGPathTextForm& form) {
  form.simple = true;
  PlainContours read(nodes);
  return ReadContours(text, read, &form);
}

unsigned long _SVGParser::ReadToNonWhiteSpace(const std::string& text, unsigned long pos) {
  return SkipBlanks(text, pos);
}

bool _SVGParser::IsAtValidSVGAction(const std::string& text, unsigned long pos) { return IsAtAction(text, pos); }

int16_t _SVGParser::NumberOfPointsForAction(const std::string& text, unsigned long pos) {
  return PointsForAction(text, pos);
}

bool _SVGParser::IsAtNumericValue(const std::string& text, unsigned long pos) { return IsAtNumber(text, pos); }

bool _SVGParser::ReadNumericValue(const std::string& text, unsigned long pos, double& value, unsigned long& next) {
  return ReadNumberRun(text, pos, value, next);
}

bool _SVGParser::IsValidPathStartNode(const _SVGNode* node) {
  return node == nullptr || (node->action != 'M' && node->action != 'Z');
}
