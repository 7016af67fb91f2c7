// Reading and writing the judge's path text. The reader takes what the engines write (the
// kernel's "M 450.0,0.5 L ...", the plugin's "M 1 2 L 3 4 C ...") and what tests type by
// hand, and fails loudly on anything else: a misread operand would judge the wrong region.
#include "region_judge/PathText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace region_judge {

namespace {

bool IsPathSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ','; }

// strchr also finds the terminating null of its string, so a null character in the text has to be
// ruled out first.
bool IsCommandLetter(char c) { return c != 0 && std::strchr("MLHVCQZmlhvcqz", c) != nullptr; }

// The characters of one text with the position of the next token.
class PathTextScanner {
 public:
  // Only a view is held: the characters must outlive the scanner.
  explicit PathTextScanner(std::string_view text) : mText(text) {}

  // Skips separators; true when a token follows.
  bool HasToken() {
    while (mPos < mText.size() && IsPathSeparator(mText[mPos])) ++mPos;
    return mPos < mText.size();
  }
  // Looks at one character only, so a lone '-' passes here and is refused in TakeNumber. As a side
  // effect the position moves past separators, onto the token itself.
  bool NumberFollows() {
    if (!HasToken()) return false;
    const char c = mText[mPos];
    return c == '+' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
  }
  // Reads without a bounds check, so HasToken must have returned true just before.
  char TakeLetter() {
    const char c = mText[mPos];
    if (!IsCommandLetter(c)) Fail(std::string("unknown command '") + c + "'");
    ++mPos;
    return c;
  }
  double TakeNumber(char command) {
    if (!NumberFollows()) Fail(std::string("expected a number for '") + command + "'");
    // from_chars takes neither '+' nor the digits-free "inf" and "nan" we must refuse.
    const bool plus = mText[mPos] == '+';
    const size_t pos = plus ? mPos + 1 : mPos;
    // A '-' is stepped over only when no '+' came first, so "+-5" is refused rather than read as
    // -5.
    const size_t digits = !plus && mText[pos] == '-' ? pos + 1 : pos;
    if (digits >= mText.size() || !(mText[digits] == '.' || std::isdigit(static_cast<unsigned char>(mText[digits]))))
      Fail("malformed number");
    double value = 0;
    const auto [end, error] = std::from_chars(mText.data() + pos, mText.data() + mText.size(), value);
    if (error == std::errc::result_out_of_range) Fail("number out of the range of doubles");
    if (error != std::errc() || !std::isfinite(value)) Fail("malformed number");
    // The position moves only on success, so a failure reports the offset where the number starts.
    // The next number may follow without a separator: "10-5" reads as 10 and -5, "1.5.5" as 1.5
    // and .5.
    mPos = static_cast<size_t>(end - mText.data());
    return value;
  }
  Point TakePoint(char command, const Point& origin) {
    const double x = TakeNumber(command);
    const double y = TakeNumber(command);
    return Point{origin.x + x, origin.y + y};
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw PathTextError("path text: " + what + " at offset " + std::to_string(mPos));
  }

 private:
  std::string_view mText;
  size_t mPos = 0;
};

// The subpaths read so far and the pen: where the next piece starts.
class PathTextBuilder {
 public:
  explicit PathTextBuilder(PathTextScanner& scanner) : mScanner(scanner) {}

  // Reads the arguments of one piece and adds it. The origin is copied before the pen moves, so
  // all points of a relative curve are measured from the piece's start: with the pen at (10, 20),
  // "l 5 5" ends at (15, 25).
  void Run(char command) {
    const bool relative = std::islower(static_cast<unsigned char>(command));
    const Point origin = relative ? mPen : Point{};
    switch (std::toupper(static_cast<unsigned char>(command))) {
      case 'M': {
        mPen = mScanner.TakePoint(command, origin);
        mShape.push_back(Subpath{mPen, {}, false});
        break;
      }
      case 'L': Add(command, Segment{SegmentKind::kLine, {}, {}, mScanner.TakePoint(command, origin)}); break;
      case 'H': {
        const double x = mScanner.TakeNumber(command) + origin.x;
        Add(command, Segment{SegmentKind::kLine, {}, {}, Point{x, mPen.y}});
        break;
      }
      case 'V': {
        const double y = mScanner.TakeNumber(command) + origin.y;
        Add(command, Segment{SegmentKind::kLine, {}, {}, Point{mPen.x, y}});
        break;
      }
      case 'Q': {
        const Point c = mScanner.TakePoint(command, origin);
        Add(command, Segment{SegmentKind::kQuadratic, c, {}, mScanner.TakePoint(command, origin)});
        break;
      }
      case 'C': {
        const Point c1 = mScanner.TakePoint(command, origin);
        const Point c2 = mScanner.TakePoint(command, origin);
        Add(command, Segment{SegmentKind::kCubic, c1, c2, mScanner.TakePoint(command, origin)});
        break;
      }
      // Only Z and z arrive here, as TakeLetter lets no letter through that the cases above do not
      // handle.
      default: Close(); break;
    }
  }
  PathShape Take() { return std::move(mShape); }

 private:
  void Add(char command, const Segment& segment) {
    if (mShape.empty()) mScanner.Fail(std::string("'") + command + "' before the first M");
    // After Z the next piece starts a new subpath where the closed one began.
    if (mShape.back().closed) mShape.push_back(Subpath{mPen, {}, false});
    mShape.back().segments.push_back(segment);
    mPen = segment.end;
  }
  // Adds no segment back to the start, only the flag. The pen returns to the start, so a relative
  // command after Z is measured from there; a second Z in a row changes nothing.
  void Close() {
    if (mShape.empty()) mScanner.Fail("'Z' before the first M");
    if (mShape.back().closed) return;
    mShape.back().closed = true;
    mPen = mShape.back().start;
  }

  PathTextScanner& mScanner;
  PathShape mShape;
  Point mPen;
};

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// double. That takes at most 24 characters, so the buffer always suffices.
void AppendShortest(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendPoint(std::string& out, const Point& p) {
  AppendShortest(out, p.x);
  out += ' ';
  AppendShortest(out, p.y);
}

}  // namespace

// The last command stays in force while numbers follow: "L 1 2 3 4" runs L twice, two numbers each
// time.
PathShape ReadPathText(std::string_view text) {
  PathTextScanner scanner(text);
  PathTextBuilder builder(scanner);
  char command = 0;
  while (scanner.HasToken()) {
    if (!scanner.NumberFollows()) {
      command = scanner.TakeLetter();
    } else if (command == 0) {
      scanner.Fail("a number before the first command");
    } else if (command == 'Z' || command == 'z') {
      // Z consumes no numbers, so without this check the loop would run it forever on the same
      // token.
      scanner.Fail("a number after 'Z'");
    }
    builder.Run(command);
    // Numbers after a move continue it as lines.
    if (command == 'M') command = 'L';
    if (command == 'm') command = 'l';
  }
  return builder.Take();
}

// Coordinates are written absolute, and every subpath gets its own M, even one that was read as
// going on after a Z. An empty shape gives empty text.
std::string WritePathText(const PathShape& shape) {
  std::string out;
  for (const Subpath& subpath : shape) {
    if (!out.empty()) out += ' ';
    out += "M ";
    AppendPoint(out, subpath.start);
    for (const Segment& segment : subpath.segments) {
      switch (segment.kind) {
        case SegmentKind::kLine: out += " L "; break;
        case SegmentKind::kQuadratic:
          out += " Q ";
          AppendPoint(out, segment.c1);
          out += ' ';
          break;
        case SegmentKind::kCubic:
          out += " C ";
          AppendPoint(out, segment.c1);
          out += ' ';
          AppendPoint(out, segment.c2);
          out += ' ';
          break;
      }
      AppendPoint(out, segment.end);
    }
    if (subpath.closed) out += " Z";
  }
  return out;
}

}  // namespace region_judge
