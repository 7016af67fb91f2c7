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
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't':
      return 2;
    case 'H': case 'h': case 'V': case 'v':
      return 1;
    case 'Q': case 'q': case 'S': case 's':
      return 4;
    case 'C': case 'c':
      return 6;
    case 'A': case 'a':
      return 7;
    default:
      return std::nullopt;
  }
}

bool isRelative(char letter) { return letter >= 'a' && letter <= 'z'; }

Point reflected(const Point& control, const Point& about) {
  return {2 * about.x - control.x, 2 * about.y - control.y};
}

class PathDataReader {
 public:
  explicit PathDataReader(std::string_view text) : text_(text) {}

  Path read() {
    while (position_ < text_.size()) {
      const std::size_t before = position_;
      if (!step()) break;
      // Every rule taken consumes a character: that is what ends the one pass.
      assert(position_ > before);
    }
    finishContour();
    return Path(std::move(finished_));
  }

 private:
  // Takes one rule at the current position; false when reading ends here.
  bool step() {
    const char c = text_[position_];
    if (isSeparator(c)) {
      ++position_;
      return true;
    }
    if (const std::optional<std::size_t> count = argumentCount(c)) {
      // A command letter that interrupts an incomplete list of numbers is a fault.
      if (numberCount_ != 0) return false;
      command_ = c;
      argumentCount_ = *count;
      ++position_;
      return true;
    }
    if (c == 'Z' || c == 'z') {
      if (numberCount_ != 0) return false;
      closeContour();
      ++position_;
      return true;
    }
    if (command_ == '\0') return false;
    const std::optional<double> number = isArcFlagNext() ? readArcFlag() : readNumber();
    if (!number) return false;
    // A full list of numbers is executed at once, so a slot for the next one is free.
    assert(numberCount_ < argumentCount_ && argumentCount_ <= maximumArgumentCount);
    numbers_[numberCount_++] = *number;
    if (numberCount_ == argumentCount_) {
      execute();
      numberCount_ = 0;
    }
    return true;
  }

  bool isArcFlagNext() const {
    return (command_ == 'A' || command_ == 'a') && (numberCount_ == 3 || numberCount_ == 4);
  }

  // A flag is exactly one character, so flags may be written without separators.
  std::optional<double> readArcFlag() {
    const char c = text_[position_];
    if (c != '0' && c != '1') return std::nullopt;
    ++position_;
    return c == '0' ? 0.0 : 1.0;
  }

  // The longest prefix shaped like [sign] digits [. digits] [e [sign] digits], every part
  // possibly empty, converted as a whole; a token the conversion refuses (empty, a lone
  // sign or point, an exponent without digits) is a fault.
  std::optional<double> readNumber() {
    std::size_t end = position_;
    const auto skipDigits = [&] {
      while (end < text_.size() && isDigit(text_[end])) ++end;
    };
    if (end < text_.size() && isSign(text_[end])) ++end;
    skipDigits();
    if (end < text_.size() && text_[end] == '.') {
      ++end;
      skipDigits();
    }
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
      ++end;
      if (end < text_.size() && isSign(text_[end])) ++end;
      skipDigits();
    }
    const std::optional<double> number =
        numberFromSVGString(text_.substr(position_, end - position_));
    if (number) position_ = end;
    return number;
  }

  void execute() {
    std::array<double, maximumArgumentCount>& n = numbers_;
    if (isRelative(command_)) makeAbsolute(n);
    if (command_ == 'M' || command_ == 'm') {
      finishContour();
      current_ = {n[0], n[1]};
      contour_ = Contour(current_, {});
      // Further pairs after a move draw lines.
      command_ = command_ == 'M' ? 'L' : 'l';
      return;
    }
    if (!contour_) contour_ = Contour(current_, {});
    std::vector<Contour::Component>& components = contour_->components;
    switch (command_) {
      case 'L': case 'l':
        current_ = {n[0], n[1]};
        components.emplace_back(current_);
        break;
      case 'H': case 'h':
        current_ = {n[0], current_.y};
        components.emplace_back(current_);
        break;
      case 'V': case 'v':
        current_ = {current_.x, n[0]};
        components.emplace_back(current_);
        break;
      case 'Q': case 'q':
        current_ = {n[2], n[3]};
        components.emplace_back(Point(n[0], n[1]), current_);
        break;
      case 'T': case 't': {
        // Only a quadratic last segment has a control point to reflect.
        Point control = current_;
        if (!components.empty() && components.back().c0 && !components.back().c1) {
          control = reflected(*components.back().c0, current_);
        }
        current_ = {n[0], n[1]};
        components.emplace_back(control, current_);
        break;
      }
      case 'C': case 'c':
        current_ = {n[4], n[5]};
        components.emplace_back(Point(n[0], n[1]), Point(n[2], n[3]), current_);
        break;
      case 'S': case 's': {
        // Any cubic last segment is reflected, also the last piece of an arc.
        Point control = current_;
        if (!components.empty() && components.back().c1) {
          control = reflected(*components.back().c1, current_);
        }
        current_ = {n[2], n[3]};
        components.emplace_back(control, Point(n[0], n[1]), current_);
        break;
      }
      case 'A': case 'a': {
        const Point end(n[5], n[6]);
        appendCubicCurvesApproximatingEllipseArc(end, n[0], n[1], (n[2] / 180) * pi, n[3] != 0,
                                                 n[4] != 0, *contour_);
        current_ = end;
        break;
      }
      default:
        break;
    }
  }

  // Relative coordinates are taken from the current point before the command.
  void makeAbsolute(std::array<double, maximumArgumentCount>& n) const {
    const auto shiftPairs = [&](std::size_t first, std::size_t pairs) {
      for (std::size_t k = 0; k < pairs; ++k) {
        n[first + 2 * k] += current_.x;
        n[first + 2 * k + 1] += current_.y;
      }
    };
    switch (command_) {
      case 'm': case 'l': case 't':
        shiftPairs(0, 1);
        break;
      case 'h':
        n[0] += current_.x;
        break;
      case 'v':
        n[0] += current_.y;
        break;
      case 'q': case 's':
        shiftPairs(0, 2);
        break;
      case 'c':
        shiftPairs(0, 3);
        break;
      case 'a':
        shiftPairs(5, 1);
        break;
      default:
        break;
    }
  }

  // Z keeps the current command: numbers after it repeat that command from the closed
  // contour's start.
  void closeContour() {
    if (!contour_) return;
    contour_->close();
    current_ = contour_->start;
    finished_.push_back(std::move(*contour_));
    contour_.reset();
  }

  // A contour under construction is kept as it is, not closed.
  void finishContour() {
    if (!contour_) return;
    finished_.push_back(std::move(*contour_));
    contour_.reset();
  }

  std::string_view text_;
  std::size_t position_ = 0;
  Point current_ = Point::zero;
  std::optional<Contour> contour_;
  std::vector<Contour> finished_;
  char command_ = '\0';
  std::size_t argumentCount_ = 0;
  // The current command's numbers read so far: the first numberCount_ entries.
  std::array<double, maximumArgumentCount> numbers_{};
  std::size_t numberCount_ = 0;
};

}  // namespace

Path pathFromSVGPathData(std::string_view text) { return PathDataReader(text).read(); }

}  // namespace bvx
