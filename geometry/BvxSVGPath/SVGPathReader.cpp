// Reading SVG path data into a path. The text is read once from the start, one character
// at a time, and reading stops at the first fault (SVG's rule of rendering up to the first
// error): whatever the text holds, the reader ends after one pass, keeps no more than one
// command's numbers besides the geometry, and never reads past the text.
#include <array>
#include <cassert>
#include <optional>
#include <utility>
#include <vector>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx {

namespace {

constexpr double pi = 3.141592653589793;

// The most numbers any command takes (the arc's seven).
constexpr std::size_t maximumArgumentCount = 7;

bool isSeparator(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == ',';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSign(char c) { return c == '+' || c == '-'; }

// The number of arguments of a drawing command letter; none for any other character.
std::optional<std::size_t> argumentCount(char letter) {
  switch (letter) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'T':
    case 't': return 2;
    case 'H':
    case 'h':
    case 'V':
    case 'v': return 1;
    case 'Q':
    case 'q':
    case 'S':
    case 's': return 4;
    case 'C':
    case 'c': return 6;
    case 'A':
    case 'a': return 7;
    default: return std::nullopt;
  }
}

bool isRelative(char letter) { return letter >= 'a' && letter <= 'z'; }

Point reflected(const Point& control, const Point& about) {
  return {2 * about.x - control.x, 2 * about.y - control.y};
}

class PathDataReader {
 public:
  explicit PathDataReader(std::string_view text) : mText(text) {}

  Path read() {
    while (mPosition < mText.size()) {
      const std::size_t before = mPosition;
      if (!step()) break;
      // Every rule taken consumes a character: that is what ends the one pass.
      assert(mPosition > before);
    }
    finishContour();
    return Path(std::move(mFinished));
  }

 private:
  // Takes one rule at the current position; false when reading ends here.
  bool step() {
    const char c = mText[mPosition];
    if (isSeparator(c)) {
      ++mPosition;
      return true;
    }
    if (const std::optional<std::size_t> count = argumentCount(c)) {
      // A command letter that interrupts an incomplete list of numbers is a fault.
      if (mNumberCount != 0) return false;
      mCommand = c;
      mArgumentCount = *count;
      ++mPosition;
      return true;
    }
    if (c == 'Z' || c == 'z') {
      if (mNumberCount != 0) return false;
      closeContour();
      ++mPosition;
      return true;
    }
    if (mCommand == '\0') return false;
    const std::optional<double> number = isArcFlagNext() ? readArcFlag() : readNumber();
    if (!number) return false;
    // A full list of numbers is executed at once, so a slot for the next one is free.
    assert(mNumberCount < mArgumentCount && mArgumentCount <= maximumArgumentCount);
    mNumbers[mNumberCount++] = *number;
    if (mNumberCount == mArgumentCount) {
      execute();
      mNumberCount = 0;
    }
    return true;
  }

  bool isArcFlagNext() const {
    return (mCommand == 'A' || mCommand == 'a') && (mNumberCount == 3 || mNumberCount == 4);
  }

  // A flag is exactly one character, so flags may be written without separators.
  std::optional<double> readArcFlag() {
    const char c = mText[mPosition];
    if (c != '0' && c != '1') return std::nullopt;
    ++mPosition;
    return c == '0' ? 0.0 : 1.0;
  }

  // The longest prefix shaped like [sign] digits [. digits] [e [sign] digits], every part
  // possibly empty, converted as a whole; a token the conversion refuses (empty, a lone
  // sign or point, an exponent without digits) is a fault.
  std::optional<double> readNumber() {
    std::size_t end = mPosition;
    const auto skipDigits = [&] {
      while (end < mText.size() && isDigit(mText[end])) ++end;
    };
    if (end < mText.size() && isSign(mText[end])) ++end;
    skipDigits();
    if (end < mText.size() && mText[end] == '.') {
      ++end;
      skipDigits();
    }
    if (end < mText.size() && (mText[end] == 'e' || mText[end] == 'E')) {
      ++end;
      if (end < mText.size() && isSign(mText[end])) ++end;
      skipDigits();
    }
    const std::optional<double> number =
        numberFromSVGString(mText.substr(mPosition, end - mPosition));
    if (number) mPosition = end;
    return number;
  }

  void execute() {
    std::array<double, maximumArgumentCount>& n = mNumbers;
    if (isRelative(mCommand)) makeAbsolute(n);
    if (mCommand == 'M' || mCommand == 'm') {
      finishContour();
      mCurrent = {n[0], n[1]};
      mContour = Contour(mCurrent, {});
      // Further pairs after a move draw lines.
      mCommand = mCommand == 'M' ? 'L' : 'l';
      return;
    }
    if (!mContour) mContour = Contour(mCurrent, {});
    std::vector<Contour::Component>& components = mContour->components;
    switch (mCommand) {
      case 'L':
      case 'l':
        mCurrent = {n[0], n[1]};
        components.emplace_back(mCurrent);
        break;
      case 'H':
      case 'h':
        mCurrent = {n[0], mCurrent.y};
        components.emplace_back(mCurrent);
        break;
      case 'V':
      case 'v':
        mCurrent = {mCurrent.x, n[0]};
        components.emplace_back(mCurrent);
        break;
      case 'Q':
      case 'q':
        mCurrent = {n[2], n[3]};
        components.emplace_back(Point(n[0], n[1]), mCurrent);
        break;
      case 'T':
      case 't': {
        // Only a quadratic last segment has a control point to reflect.
        Point control = mCurrent;
        if (!components.empty() && components.back().c0 && !components.back().c1) {
          control = reflected(*components.back().c0, mCurrent);
        }
        mCurrent = {n[0], n[1]};
        components.emplace_back(control, mCurrent);
        break;
      }
      case 'C':
      case 'c':
        mCurrent = {n[4], n[5]};
        components.emplace_back(Point(n[0], n[1]), Point(n[2], n[3]), mCurrent);
        break;
      case 'S':
      case 's': {
        // Any cubic last segment is reflected, also the last piece of an arc.
        Point control = mCurrent;
        if (!components.empty() && components.back().c1) {
          control = reflected(*components.back().c1, mCurrent);
        }
        mCurrent = {n[2], n[3]};
        components.emplace_back(control, Point(n[0], n[1]), mCurrent);
        break;
      }
      case 'A':
      case 'a': {
        const Point end(n[5], n[6]);
        appendCubicCurvesApproximatingEllipseArc(end, n[0], n[1], (n[2] / 180) * pi, n[3] != 0,
                                                 n[4] != 0, *mContour);
        mCurrent = end;
        break;
      }
      default: break;
    }
  }

  // Relative coordinates are taken from the current point before the command.
  void makeAbsolute(std::array<double, maximumArgumentCount>& n) const {
    const auto shiftPairs = [&](std::size_t first, std::size_t pairs) {
      for (std::size_t k = 0; k < pairs; ++k) {
        n[first + 2 * k] += mCurrent.x;
        n[first + 2 * k + 1] += mCurrent.y;
      }
    };
    switch (mCommand) {
      case 'm':
      case 'l':
      case 't': shiftPairs(0, 1); break;
      case 'h': n[0] += mCurrent.x; break;
      case 'v': n[0] += mCurrent.y; break;
      case 'q':
      case 's': shiftPairs(0, 2); break;
      case 'c': shiftPairs(0, 3); break;
      case 'a': shiftPairs(5, 1); break;
      default: break;
    }
  }

  // Z keeps the current command: numbers after it repeat that command from the closed
  // contour's start.
  void closeContour() {
    if (!mContour) return;
    mContour->close();
    mCurrent = mContour->start;
    mFinished.push_back(std::move(*mContour));
    mContour.reset();
  }

  // A contour under construction is kept as it is, not closed.
  void finishContour() {
    if (!mContour) return;
    mFinished.push_back(std::move(*mContour));
    mContour.reset();
  }

  std::string_view mText;
  std::size_t mPosition = 0;
  Point mCurrent = Point::zero;
  std::optional<Contour> mContour;
  std::vector<Contour> mFinished;
  char mCommand = '\0';
  std::size_t mArgumentCount = 0;
  // The current command's numbers read so far: the first mNumberCount entries.
  std::array<double, maximumArgumentCount> mNumbers{};
  std::size_t mNumberCount = 0;
};

}  // namespace

Path pathFromSVGPathData(std::string_view text) { return PathDataReader(text).read(); }

}  // namespace bvx
