// Reading, rewriting and measuring SVG path text in the system's simple form.
#include "util/SVGPathUtil.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "util/CubicBezierFlattener.h"
#include "util/StringUtil.h"

namespace {

// Smaller magnitudes read as 0, so rounding noise such as 1e-17 in a written path
// never comes back as a coordinate of its own.
constexpr double kSmallestReadMagnitude = 0.0001;

constexpr _POINTDOUBLE kNoPoint{-DBL_MAX, -DBL_MAX};

// Absolute command codes; the relative twin of each is one less.
constexpr int kMoveTo = 2;
constexpr int kCurveTo = 4;
constexpr int kHorizontalLineTo = 6;
constexpr int kVerticalLineTo = 8;
constexpr int kLineTo = 10;
constexpr int kClosePath = 12;

bool IsCommandLetter(char c) {
  // Only letters keep a letter's code with the lower-case bit cleared.
  switch (c & ~0x20) {
    case 'C':
    case 'H':
    case 'L':
    case 'M':
    case 'S':
    case 'V':
    case 'Z': return true;
    default: return false;
  }
}
bool IsNumberStart(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }
bool IsNumberRunCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e'; }

// Codes of the commands that read numbers: m M c C h H v V l L.
bool TakesNumbers(int code) { return code >= 1 && code <= kLineTo; }

// Text that cannot continue the path where it stands (a comma, a "+", a letter that is
// no command) is passed over one character at a time, and numbers that no command
// takes are read and dropped, so every round of a reading loop consumes something.
// Returns true when the tokenizer stands at a number that a command can read.
bool SkipUnreadableText(SVGPathTokenizer& tokenizer, int commandInForce, bool (*takesNumbers)(int)) {
  if (!IsNumberRunCharacter(tokenizer.text[tokenizer.position])) {
    ++tokenizer.position;
    return false;
  }
  if (!takesNumbers(commandInForce)) {
    tokenizer.ReadNumber();
    return false;
  }
  return true;
}

// One command of a path with its coordinates made absolute.
struct AbsoluteCommand {
  int code;  // kMoveTo ... kClosePath
  _POINTDOUBLE start;
  _POINTDOUBLE control1;
  _POINTDOUBLE control2;
  _POINTDOUBLE end;  // the new current point
};

// The command loop shared by the path operations: implicit repetition (a move
// repeats as a line), relative coordinates added to the current point where the
// command began, h and v completed from the current point. The current point starts
// as the no-point, and a close moves it to the origin, not to the contour's start.
template <typename Visit>
void ForEachAbsoluteCommand(const std::string& path, Visit&& visit) {
  SVGPathTokenizer tokenizer(path);
  _POINTDOUBLE current = kNoPoint;
  int lastCommand = 0;
  while (tokenizer.HasMore()) {
    int code = tokenizer.NextCommand();
    if (code == 0) {
      // Numbers after a move continue as lines of the same kind (m: l, M: L).
      const int repeated = lastCommand == kMoveTo - 1 ? kLineTo - 1 : lastCommand == kMoveTo ? kLineTo : lastCommand;
      if (!SkipUnreadableText(tokenizer, repeated, TakesNumbers)) continue;
      code = repeated;
    }
    lastCommand = code;
    if (code < 1 || code > kClosePath) continue;

    const bool relative = code % 2 == 1;
    const _POINTDOUBLE origin = current;
    auto readPoint = [&]() {
      const auto [x, y] = tokenizer.ReadPoint();
      return relative ? _POINTDOUBLE{origin.x + x, origin.y + y} : _POINTDOUBLE{x, y};
    };
    AbsoluteCommand command{relative ? code + 1 : code, origin, kNoPoint, kNoPoint, origin};
    switch (command.code) {
      case kMoveTo:
      case kLineTo: command.end = readPoint(); break;
      case kHorizontalLineTo: {
        const double x = tokenizer.ReadNumber();
        command.end = _POINTDOUBLE{relative ? origin.x + x : x, origin.y};
        break;
      }
      case kVerticalLineTo: {
        const double y = tokenizer.ReadNumber();
        command.end = _POINTDOUBLE{origin.x, relative ? origin.y + y : y};
        break;
      }
      case kCurveTo:
        command.control1 = readPoint();
        command.control2 = readPoint();
        command.end = readPoint();
        break;
      default:  // kClosePath
        command.end = _POINTDOUBLE{0.0, 0.0};
        break;
    }
    current = command.end;
    visit(command);
  }
}

void AppendTransformedPoint(std::string& out, const _POINTDOUBLE& point, const _MATRIXDOUBLE& m) {
  out += SVGPathUtil::FormatNumber(m.a * point.x + m.c * point.y + m.e);
  out += ' ';
  out += SVGPathUtil::FormatNumber(m.b * point.x + m.d * point.y + m.f);
  out += ' ';
}

}  // namespace

// --- SVGPathTokenizer ----------------------------------------------------------------

SVGPathTokenizer::SVGPathTokenizer() : position(0), length(0) {}

SVGPathTokenizer::SVGPathTokenizer(const std::string& text) : text(text), position(0), length(text.size()) {}

bool SVGPathTokenizer::HasMore() {
  SkipSpaces();
  return position < length;
}

void SVGPathTokenizer::SkipSpaces() {
  while (position < length && text[position] == ' ') ++position;
}

int SVGPathTokenizer::NextCommand() {
  SkipSpaces();
  const size_t start = position;
  for (size_t i = start; i < length; ++i) {
    const char c = text[i];
    if (IsCommandLetter(c)) {
      position = i + 1;
      return SVGPathUtil::PathCommandCode(std::string(1, c));
    }
    if (IsNumberStart(c)) break;
  }
  position = start;
  return 0;
}

namespace {

// A plain decimal ([-]digits[.digits], of 1 to StringUtil::kShortDecimalDigits digits) at
// `from` that is the whole run of number characters there: its end and its value, as
// ReadDouble reads that run, found in the one pass; false for any other run.
bool ReadPlainDecimalRun(const std::string& text, size_t from, size_t length, size_t& end, double& value) {
  auto isDigit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  size_t at = from;
  const bool negative = at < length && text[at] == '-';
  if (negative) ++at;
  uint64_t digits = 0;
  int digitCount = 0;
  for (; at < length && isDigit(text[at]); ++at, ++digitCount)
    digits = digits * 10 + static_cast<uint64_t>(text[at] - '0');
  int fractionDigits = 0;
  if (at < length && text[at] == '.') {
    for (++at; at < length && isDigit(text[at]); ++at, ++fractionDigits)
      digits = digits * 10 + static_cast<uint64_t>(text[at] - '0');
    digitCount += fractionDigits;
  }
  // (A "+" continues a run only after an "e", and the run so far ends in a digit or a point.)
  if (digitCount == 0 || digitCount > StringUtil::kShortDecimalDigits ||
      (at < length && IsNumberRunCharacter(text[at])))
    return false;
  end = at;
  value = StringUtil::ShortDecimalValue(digits, fractionDigits, negative);
  return true;
}

}  // namespace

double SVGPathTokenizer::ReadNumber() {
  SkipSpaces();
  size_t end = position;
  double plain = 0;
  if (ReadPlainDecimalRun(text, position, length, end, plain)) {
    position = end;
    return std::fabs(plain) < kSmallestReadMagnitude ? 0.0 : plain;
  }
  // Our own writers put a sign after the exponent's 'e' ("1e+06"): it belongs to the number.
  while (end < length &&
         (IsNumberRunCharacter(text[end]) || (text[end] == '+' && end > position && text[end - 1] == 'e')))
    ++end;
  if (end == position) return 0.0;
  // strtod reads the longest leading number of the run ("1-2" is 1, "-" is 0); an
  // overflow gives an infinity as atof would.
  const double value = StringUtil::ReadDouble(std::string_view(text).substr(position, end - position)).value;
  position = end;
  return std::fabs(value) < kSmallestReadMagnitude ? 0.0 : value;
}

std::pair<double, double> SVGPathTokenizer::ReadPoint() {
  const double x = ReadNumber();
  const double y = ReadNumber();
  return {x, y};
}

// --- SVGPathUtil: path text -----------------------------------------------------------

int SVGPathUtil::PathCommandCode(const std::string& letter) {
  if (letter.empty()) return 0;
  if (letter.size() != 1) return -1;
  switch (letter[0]) {
    case 'm': return 1;
    case 'M': return 2;
    case 'c': return 3;
    case 'C': return 4;
    case 'h': return 5;
    case 'H': return 6;
    case 'v': return 7;
    case 'V': return 8;
    case 'l': return 9;
    case 'L': return 10;
    case 'z': return 11;
    case 'Z': return 12;
    default: return -1;
  }
}

std::string SVGPathUtil::FormatNumber(double value) {
  // -DBL_MAX needs a sign, 309 digits, the point and six decimals.
  char buffer[DBL_MAX_10_EXP + 16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string text(buffer, result.ptr);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    text.erase(text.find_last_not_of('.') + 1);
  }
  return text;
}

std::string SVGPathUtil::TransformPath(const std::string& path, const _MATRIXDOUBLE& matrix) {
  std::string out;
  ForEachAbsoluteCommand(path, [&](const AbsoluteCommand& command) {
    switch (command.code) {
      case kMoveTo:
        out += "M ";
        AppendTransformedPoint(out, command.end, matrix);
        break;
      case kCurveTo:
        out += "C ";
        AppendTransformedPoint(out, command.control1, matrix);
        AppendTransformedPoint(out, command.control2, matrix);
        AppendTransformedPoint(out, command.end, matrix);
        break;
      case kClosePath: out += "Z"; break;
      default:  // every kind of line
        out += "L ";
        AppendTransformedPoint(out, command.end, matrix);
        break;
    }
  });
  return out;
}

void SVGPathUtil::GetPathPoints(const std::string& path, std::vector<_POINTDOUBLE>& points) {
  GetPathPoints(path, points, nullptr);
}

void SVGPathUtil::GetPathPoints(const std::string& path, std::vector<_POINTDOUBLE>& points,
                                const CurveTest& wantsInterior) {
  CubicBezierFlattener flattener;
  ForEachAbsoluteCommand(path, [&](const AbsoluteCommand& command) {
    if (command.code == kClosePath) return;
    // A curve from the no-point (a path that begins with one) has no interior to list:
    // its points would all lie near -DBL_MAX, and none would ever count as flat.
    if (command.code == kCurveTo && !IsNoPoint(command.start) &&
        (!wantsInterior || wantsInterior(command.start, command.control1, command.control2, command.end))) {
      flattener.Clear();
      flattener.RecursiveSubdivide(0, false, command.start.x, command.start.y, command.control1.x, command.control1.y,
                                   command.control2.x, command.control2.y, command.end.x, command.end.y);
      points.insert(points.end(), flattener.points.begin(), flattener.points.end());
    }
    points.push_back(command.end);
  });
}

void SVGPathUtil::GetPathBounds(const std::string& path, _POINTDOUBLE& min, _POINTDOUBLE& max) {
  // GetPathPoints' points in their order, as the first of equal extremes (0 and -0) is
  // the one kept. The end points' box first: a curve that cannot leave it need not be
  // flattened, as none of its points can be an extreme.
  std::vector<AbsoluteCommand> drawn;
  _POINTDOUBLE endsMin{DBL_MAX, DBL_MAX};
  _POINTDOUBLE endsMax = kNoPoint;
  ForEachAbsoluteCommand(path, [&](const AbsoluteCommand& command) {
    if (command.code == kClosePath) return;
    drawn.push_back(command);
    AccumulatePointBounds(command.end, endsMin, endsMax);
  });
  min = _POINTDOUBLE{DBL_MAX, DBL_MAX};
  max = kNoPoint;
  CubicBezierFlattener flattener;
  for (const AbsoluteCommand& command : drawn) {
    if (command.code == kCurveTo && !IsNoPoint(command.start) &&
        CurveMayLeaveBox(command.start, command.control1, command.control2, command.end, endsMin, endsMax)) {
      flattener.Clear();
      flattener.RecursiveSubdivide(0, false, command.start.x, command.start.y, command.control1.x, command.control1.y,
                                   command.control2.x, command.control2.y, command.end.x, command.end.y);
      for (const _POINTDOUBLE& point : flattener.points) AccumulatePointBounds(point, min, max);
    }
    AccumulatePointBounds(command.end, min, max);
  }
}

namespace {

// The flattener's points are midpoints of midpoints of a curve's control points: within
// their box, unless a sum of two of them overflows.
constexpr double kMidpointSafeMagnitude = DBL_MAX / 4;

// Whether a coordinate lies on the inner side of a bound, or on the bound itself where
// that is not zero: a point there gives the bound's own value back, bit for bit, while
// at zero it could give -0 for +0 or the other way round.
bool NotBeyond(double coordinate, double bound, bool lower) {
  return (lower ? coordinate > bound : coordinate < bound) || (coordinate == bound && bound != 0);
}

bool NotBelow(const _POINTDOUBLE& p, const _POINTDOUBLE& min) {
  return NotBeyond(p.x, min.x, true) && NotBeyond(p.y, min.y, true) && std::fabs(p.x) < kMidpointSafeMagnitude &&
         std::fabs(p.y) < kMidpointSafeMagnitude;
}

bool NotAbove(const _POINTDOUBLE& p, const _POINTDOUBLE& max) {
  return NotBeyond(p.x, max.x, false) && NotBeyond(p.y, max.y, false);
}

}  // namespace

bool SVGPathUtil::CurveMayGoBelow(const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
                                  const _POINTDOUBLE& end, const _POINTDOUBLE& min) {
  return !(NotBelow(start, min) && NotBelow(control1, min) && NotBelow(control2, min) && NotBelow(end, min));
}

bool SVGPathUtil::CurveMayLeaveBox(const _POINTDOUBLE& start, const _POINTDOUBLE& control1,
                                   const _POINTDOUBLE& control2, const _POINTDOUBLE& end, const _POINTDOUBLE& min,
                                   const _POINTDOUBLE& max) {
  return CurveMayGoBelow(start, control1, control2, end, min) ||
         !(NotAbove(start, max) && NotAbove(control1, max) && NotAbove(control2, max) && NotAbove(end, max));
}

void SVGPathUtil::GetPathBoundingRect(const std::string& path, _RECTDOUBLE& rect) {
  _POINTDOUBLE min, max;
  GetPathBounds(path, min, max);
  rect = _RECTDOUBLE(min, max);
}

void SVGPathUtil::ExpandRectByPath(const std::string& path, _RECTDOUBLE& rect) {
  _RECTDOUBLE pathRect;
  GetPathBoundingRect(path, pathRect);
  rect.Expand(pathRect);
}

void SVGPathUtil::GetPathDirection(const std::string& path, bool& clockwise) {
  std::vector<_POINTDOUBLE> points;
  GetPathPoints(path, points);
  // Twice the signed area under the polygon's edges (the shoelace sum).
  double sum = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    const _POINTDOUBLE& p = points[i];
    const _POINTDOUBLE& q = points[i + 1 == points.size() ? 0 : i + 1];
    sum += (p.y + q.y) * (q.x - p.x);
  }
  clockwise = sum > 0.0;
}

void SVGPathUtil::GetPathNodes(const std::string& path, std::vector<SVGPathNode>& nodes) {
  nodes.clear();
  ForEachAbsoluteCommand(path, [&](const AbsoluteCommand& command) {
    if (command.code == kClosePath) return;
    nodes.push_back(SVGPathNode{command.code, command.end, command.control1, command.control2});
  });
}

namespace {

// SplitPathContours writes only absolute moves, lines and curves.
bool TakesNumbersWhenSplitting(int code) { return code == kMoveTo || code == kCurveTo || code == kLineTo; }

void AppendNumbers(std::string& text, std::initializer_list<double> values) {
  for (double value : values) {
    text += ' ';
    text += SVGPathUtil::FormatNumber(value);
  }
}

}  // namespace

void SVGPathUtil::SplitPathContours(const std::string& path, std::vector<std::string>& contours, BitField& openFlags,
                                    double tolerance) {
  SVGPathTokenizer tokenizer(path);
  std::string contour;
  _POINTDOUBLE start{0.0, 0.0};
  _POINTDOUBLE last{0.0, 0.0};
  auto finishContour = [&](bool open) {
    contours.push_back(contour);
    openFlags.SetAt(contours.size() - 1, open);
    contour.clear();
  };
  auto readPoint = [&]() {
    const auto [x, y] = tokenizer.ReadPoint();
    return _POINTDOUBLE{x, y};
  };

  int command = 0;
  while (tokenizer.HasMore()) {
    const int code = tokenizer.NextCommand();
    if (command == kMoveTo) command = kLineTo;
    if (code != 0) {
      command = code;
    } else if (!SkipUnreadableText(tokenizer, command, TakesNumbersWhenSplitting)) {
      continue;
    }
    switch (command) {
      case kMoveTo:
        if (!contour.empty()) finishContour(tolerance < brivex::util::math::LineLength(last, start));
        start = readPoint();
        contour += " M";
        AppendNumbers(contour, {start.x, start.y});
        break;
      case kLineTo:
        last = readPoint();
        contour += " L";
        AppendNumbers(contour, {last.x, last.y});
        break;
      case kCurveTo: {
        const _POINTDOUBLE control1 = readPoint();
        const _POINTDOUBLE control2 = readPoint();
        last = readPoint();
        contour += " C";
        AppendNumbers(contour, {control1.x, control1.y, control2.x, control2.y, last.x, last.y});
        break;
      }
      case kClosePath:
        contour += " Z";
        finishContour(false);
        break;
      default:  // relative commands, H, V, S: the letter alone is consumed
        break;
    }
  }
  if (!contour.empty()) finishContour(tolerance < brivex::util::math::LineLength(last, start));
}

bool SVGPathUtil::PointsWithinDistance(const _POINTDOUBLE& p, const _POINTDOUBLE& q, double tolerance) {
  return brivex::util::math::LineLength(p, q) <= tolerance;
}
