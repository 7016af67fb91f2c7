// Reading outline text into integer paths and writing fill paths back as text.
#include "FillPathText.h"

#include <charconv>
#include <cstring>

#include "util/CubicBezierFlattener.h"

namespace pathops::fills {
namespace {

// The weight of the first fraction digit: 0.1f widened to double. Readers of the
// stored outlines rely on its rounding (0.29 scales to 29, not 28).
constexpr double kFirstFractionWeight = static_cast<double>(0.1f);

// Includes letters Act has no case for: once such a letter is the current command, its numbers are
// skipped instead of being read as points of the command before.
constexpr const char* kCommandLetters = "CHLMQSTVZachlmqstvz";

bool IsSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

void SkipSeparators(const std::string& text, size_t& position) {
  while (position < text.size() && IsSeparator(text[position])) ++position;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Points of one piece of outline text: the current command, point and contour start
// live in the reader between commands.
class PieceReader {
 public:
  explicit PieceReader(const std::string& piece) : mText(piece) {}

  // Each turn runs the current command once, so further number groups repeat it without a letter.
  // When a turn consumes nothing, as with a number after Z, one character is stepped over;
  // otherwise the loop would never end.
  IntPath Read() {
    while (true) {
      SkipSeparators(mText, mPosition);
      if (mPosition >= mText.size()) break;
      const size_t before = mPosition;
      const char c = mText[mPosition];
      if (std::strchr(kCommandLetters, c) != nullptr) {
        mCommand = c;
        ++mPosition;
      }
      Act();
      if (mPosition == before) ++mPosition;
    }
    return std::move(mPath);
  }

 private:
  double Number() { return ReadPathNumber(mText, mPosition); }

  // Only the stored point is truncated. The current point stays a double, so H, V and C continue
  // from the unrounded position.
  void Append(double scaledX, double scaledY) {
    mPath.emplace_back(TruncateToInt(scaledX), TruncateToInt(scaledY), kOutlineZ);
  }

  void Act() {
    switch (mCommand) {
      case 'M': {
        const double x = Number() * kFillScale;
        const double y = Number() * kFillScale;
        Append(x, y);
        mCurrentX = mStartX = x;
        mCurrentY = mStartY = y;
        // Further pairs after a move are line points.
        mCommand = 'L';
        break;
      }
      case 'L': {
        const double x = Number() * kFillScale;
        const double y = Number() * kFillScale;
        Append(x, y);
        mCurrentX = x;
        mCurrentY = y;
        break;
      }
      case 'H': {
        const double x = Number() * kFillScale;
        Append(x, mCurrentY);
        mCurrentX = x;
        break;
      }
      case 'V': {
        const double y = Number() * kFillScale;
        Append(mCurrentX, y);
        mCurrentY = y;
        break;
      }
      case 'C': {
        // Initialisers in one declaration run left to right, which keeps the numbers in text
        // order; as call arguments their order would be unspecified.
        const double x1 = Number(), y1 = Number(), x2 = Number(), y2 = Number(), x = Number(), y = Number();
        mFlattener.Clear();
        // The flattener works in path units, so the current point is scaled back down here and its
        // points are scaled up again when appended.
        mFlattener.RecursiveSubdivide(0, false, mCurrentX / kFillScale, mCurrentY / kFillScale, x1, y1, x2, y2, x, y);
        for (const _POINTDOUBLE& p : mFlattener.points) Append(p.x * kFillScale, p.y * kFillScale);
        Append(x * kFillScale, y * kFillScale);
        mCurrentX = x * kFillScale;
        mCurrentY = y * kFillScale;
        break;
      }
      case 'Z':
      case 'z':
        // A contour already back at its start gets no second copy of that point.
        if (mCurrentX != mStartX || mCurrentY != mStartY) Append(mStartX, mStartY);
        break;
      default:
        // Relative commands and quadratic or smooth curves are not read.
        break;
    }
  }

  // Refers to the caller's string, which must outlive the reader.
  const std::string& mText;
  size_t mPosition = 0;
  // A piece that begins with numbers and no letter is therefore read as a move.
  char mCommand = 'M';
  double mCurrentX = 0, mCurrentY = 0;
  double mStartX = 0, mStartY = 0;
  CubicBezierFlattener mFlattener;
  IntPath mPath;
};

}  // namespace

// The test i > start keeps a delimiter that opens a piece from cutting it again, and the extra
// turn at text.size() flushes the tail. "M 0 0M 5 5" is cut at index 5 into "M 0 0" and "M 5 5".
std::vector<std::string> SplitBeforeDelimiters(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == delimiter && i > start)) {
      if (i > start) pieces.push_back(text.substr(start, i - start));
      start = i;
    }
  }
  return pieces;
}

// Stops at the first character that cannot continue the number and leaves it unread, so "10-5"
// reads as 10 then -5, and "1.5.5" as 1.5 then 0.5. For 0.29 the digits add up to about
// 0.290000004, which scales to just over 29 and truncates to 29.
double ReadPathNumber(const std::string& text, size_t& position) {
  SkipSeparators(text, position);
  bool negative = false;
  if (position < text.size() && text[position] == '-') {
    negative = true;
    ++position;
    SkipSeparators(text, position);
  }
  double value = 0.0;
  bool inFraction = false;
  double weight = kFirstFractionWeight;
  while (position < text.size()) {
    const char c = text[position];
    if (IsDigit(c)) {
      if (inFraction) {
        value += (c - '0') * weight;
        weight /= 10.0;
      } else {
        value = value * 10.0 + (c - '0');
      }
    } else if (c == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
    ++position;
  }
  return negative ? -value : value;
}

// A piece holding only separators still adds an empty path, so callers must expect paths without
// points.
IntPaths FlattenPath(const std::string& text) {
  IntPaths paths;
  for (const std::string& piece : SplitBeforeDelimiters(text, 'M')) paths.push_back(PieceReader(piece).Read());
  return paths;
}

// Points after the first carry no letter, since pairs after a move are line points: (100,200),
// (350,400) becomes "M 1 2 3.5 4 ".
std::string WriteFillPaths(const IntPaths& paths) {
  std::string text;
  char buffer[64];
  const auto appendNumber = [&](int scaled) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, scaled / kFillScale, std::chars_format::general, 6);
    text.append(buffer, result.ptr);
    text.push_back(' ');
  };
  for (const IntPath& path : paths) {
    text += "M ";
    for (const IntPoint& p : path) {
      appendNumber(p.X);
      appendNumber(p.Y);
    }
  }
  return text;
}

}  // namespace pathops::fills
