// StringUtil's text helpers and number texts, in the plugin family's build.
#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "util/StringUtil.h"

namespace {

using Pieces = std::vector<std::string>;

// The empty prefix and suffix match, and a text shorter than the affix is refused before any
// position is computed from the difference of the lengths, which would wrap around in size_t.
TEST(StringUtilPrefixes, StartsAndEndsWith) {
  EXPECT_TRUE(StringUtil::StartsWith(std::string("abc"), std::string("")));
  EXPECT_TRUE(StringUtil::StartsWith(std::string("abc"), std::string("ab")));
  EXPECT_FALSE(StringUtil::StartsWith(std::string("abc"), std::string("bc")));
  EXPECT_FALSE(StringUtil::StartsWith(std::string("ab"), std::string("abc")));
  EXPECT_TRUE(StringUtil::EndsWith(std::string("abc"), std::string("")));
  EXPECT_TRUE(StringUtil::EndsWith(std::string("abc"), std::string("bc")));
  EXPECT_FALSE(StringUtil::EndsWith(std::string("abc"), std::string("ab")));
  EXPECT_FALSE(StringUtil::EndsWith(std::string("bc"), std::string("abc"))) << "a longer suffix never matches";
  // The wide overloads follow the same rules; the accented letter is a single wide character, so
  // the comparison is by character and not by encoded byte.
  EXPECT_TRUE(StringUtil::StartsWith(std::wstring(L"\u00e9t\u00e9"), std::wstring(L"\u00e9")));
  EXPECT_FALSE(StringUtil::EndsWith(std::wstring(L"x"), std::wstring(L"xx")));
}

// Pins down where empty pieces come from. A delimiter at the very end closes the last piece and
// opens no new one, while a leading or doubled delimiter does leave an empty piece.
TEST(StringUtilSplit, PiecesTable) {
  struct Case {
    std::string text, delimiter;
    bool removeEmpty;
    Pieces expected;
  };
  // "a,b,,c," has four delimiters and gives four pieces, the third one empty; removeEmpty drops
  // that one and leaves three. ",," gives two empty pieces, not three, and the empty text gives
  // none at all.
  const Case cases[] = {
      {"a,b,,c,", ",", false, {"a", "b", "", "c"}},
      {"a,b,,c,", ",", true, {"a", "b", "c"}},
      {",a", ",", false, {"", "a"}},
      {",a", ",", true, {"a"}},
      {"", ",", false, {}},
      {"abc", ",", false, {"abc"}},
      {"a::b::", "::", false, {"a", "b"}},
      {",,", ",", false, {"", ""}},
      {",,", ",", true, {}},
      {"abc", "", false, {"abc"}},  // an empty delimiter must not loop for ever
  };
  for (const Case& c : cases) {
    // Split appends, so each row needs a fresh list.
    Pieces out;
    StringUtil::Split(c.text, c.delimiter, c.removeEmpty, out);
    EXPECT_EQ(out, c.expected) << "'" << c.text << "' at '" << c.delimiter << "' removeEmpty=" << c.removeEmpty;
  }
}

TEST(StringUtilSplit, AppendsToWhatTheListHolds) {
  // The empty string already in the list must survive although removeEmpty is true: the filter
  // applies to new pieces, not to what the caller had stored.
  Pieces out{"kept", ""};
  StringUtil::Split("x,y", ",", true, out);
  EXPECT_EQ(out, (Pieces{"kept", "", "x", "y"}));
  std::vector<std::wstring> wide{L"w"};
  // In the wide form the doubled semicolon yields one empty piece and the last semicolon yields
  // nothing, so three pieces follow the entry that was there.
  StringUtil::Split(std::wstring(L"\u00e9;;z;"), std::wstring(L";"), false, wide);
  EXPECT_EQ(wide, (std::vector<std::wstring>{L"w", L"\u00e9", L"", L"z"}));
}

// The search has to resume behind the inserted text. With "a" replaced by "aa", looking again at
// the insertion would find a new match each time and never end.
TEST(StringUtilReplace, ReplaceAllNeverRescansInsertedText) {
  struct Case {
    std::string text, from, to, expected;
  };
  // "abab" shows the single pass: each "ab" becomes "ba", giving "baba". A search restarted from
  // the front would find the "ab" in the middle of that result and go on to "bbaa". An empty
  // search text matches nothing, so "xyz" stays.
  const Case cases[] = {
      // clang-format off
      {"aaa", "a", "aa", "aaaaaa"},
      {"a.b.c", ".", "", "abc"},
      {"abab", "ab", "ba", "baba"},
      {"xyz", "q", "r", "xyz"},
      {"xyz", "", "r", "xyz"},
      // clang-format on
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StringUtil::ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.from << "->" << c.to;
  }
  std::wstring wide = L"\u00e9\u00e9";
  // One character is replaced by two, a letter and a combining accent, so the text grows while it
  // is being walked.
  StringUtil::ReplaceAll(wide, std::wstring(L"\u00e9"), std::wstring(L"e\u0301"));
  EXPECT_EQ(wide, L"e\u0301e\u0301");
}

TEST(StringUtilReplace, ReplaceLastTouchesOnlyTheLastOccurrence) {
  struct Case {
    std::string text, from, to, expected;
  };
  // In "a--b--c" the match is two characters long and only the second one changes, giving
  // "a--b+c". An absent or empty search text leaves the text as it was; an empty one must not
  // count as a match at the end.
  const Case cases[] = {
      {"a.b.c", ".", "_", "a.b_c"},
      {"abc", ".", "_", "abc"},
      {"abc", "", "_", "abc"},
      {"a--b--c", "--", "+", "a--b+c"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StringUtil::ReplaceLast(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.from << "->" << c.to;
  }
}

TEST(StringUtilTrim, Table) {
  struct Case {
    std::string text, chars, left, right, both;
  };
  // The second argument is a set of characters, not a prefix: "-+x+-" loses both signs on each
  // side. Trimming stops at the first character outside the set, so the blank inside "x y" stays.
  // A text made only of set characters becomes empty, and an empty set removes nothing.
  const Case cases[] = {
      // clang-format off
      {"--x--", "-", "x--", "--x", "x"},
      {"---", "-", "", "", ""},
      {" \t x y\n", " \t\n", "x y\n", " \t x y", "x y"},
      {"-+x+-", "+--", "x+-", "-+x", "x"},  // order and repeats in the set do not matter
      {"xx", "", "xx", "xx", "xx"},
      {"", "-", "", "", ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    // The trim functions change their argument in place, so each one gets its own copy.
    std::string left = c.text, right = c.text, both = c.text;
    StringUtil::TrimLeft(left, c.chars);
    StringUtil::TrimRight(right, c.chars);
    StringUtil::Trim(both, c.chars);
    EXPECT_EQ(left, c.left) << "'" << c.text << "'";
    EXPECT_EQ(right, c.right) << "'" << c.text << "'";
    EXPECT_EQ(both, c.both) << "'" << c.text << "'";
  }
}

TEST(StringUtilRandom, RandomStringUsesTheAlphabetAndTheSharedGenerator) {
  // A fixed seed makes the sequence repeatable. The same seed further down must give the same 200
  // characters, which fails if the function seeds the generator itself or draws from another
  // source.
  std::srand(7);
  const std::string first = StringUtil::GenerateRandomString(200);
  ASSERT_EQ(first.size(), 200u);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
            std::string::npos);
  std::srand(7);
  EXPECT_EQ(StringUtil::GenerateRandomString(200), first) << "draws from rand() without seeding it";
  EXPECT_EQ(StringUtil::GenerateRandomString(0), "");
}

// The eight groups of "%x%x-%x-%x-%x-%x%x%x": 2, 1, 1, 1 and 3 random numbers.
TEST(StringUtilRandom, GuidShape) {
  // The numbers vary in width because "%x" does not pad, so the shape is checked over many texts
  // rather than on one.
  for (int i = 0; i < 50; ++i) {
    const std::string guid = StringUtil::GenerateGUID();
    // The shortest text has one digit for each of the six free numbers, four digits in the third
    // and fourth groups and four dashes: 6 + 8 + 4 = 18. With eight digits for each free number it
    // is 48 + 8 + 4 = 60.
    ASSERT_GE(guid.size(), 18u) << guid;
    ASSERT_LE(guid.size(), 60u) << guid;
    std::vector<std::string> groups;
    StringUtil::Split(guid, "-", false, groups);
    // The random numbers are printed without a sign, so dashes come from the format alone and
    // splitting on them gives exactly five groups.
    ASSERT_EQ(groups.size(), 5u) << guid;
    for (const std::string& group : groups) {
      ASSERT_FALSE(group.empty()) << guid;
      EXPECT_EQ(group.find_first_not_of("0123456789abcdef"), std::string::npos) << guid;
    }
    // The third group keeps four digits because its leading digit is fixed at 4. Without that, an
    // unpadded small number would be shorter.
    ASSERT_EQ(groups[2].size(), 4u) << guid;
    EXPECT_EQ(groups[2][0], '4') << guid;
    ASSERT_EQ(groups[3].size(), 4u) << guid;
    const unsigned long fourth = std::stoul(groups[3], nullptr, 16);
    // The range keeps the top two bits of the fourth group at binary 10, so its first digit is 8,
    // 9, a or b. The upper bound is 0xbffe, one below the end of that range.
    EXPECT_GE(fourth, 0x8000u) << guid;
    EXPECT_LE(fourth, 0xbffeu) << guid;
  }
}

TEST(StringUtilRandom, GuidReseedsFromTheClock) {
  // Two calls in the same second give the same text; retry once across a second edge.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Both calls must fall in the same second to agree. If the first pair straddles the change of
    // second, the next attempt starts just after it and has nearly a whole second to spare.
    const std::string first = StringUtil::GenerateGUID();
    const std::string second = StringUtil::GenerateGUID();
    if (first == second) return;
  }
  FAIL() << "two GUIDs made back to back differ";
}

TEST(StringUtilNumbers, Int64ToStringTable) {
  struct Case {
    unsigned long long value;
    bool hex;
    std::string expected;
  };
  // Hexadecimal text has an "0x" prefix in lowercase, digits in uppercase and no padding, so zero
  // is "0x0". The last row is the largest 64-bit value and needs sixteen digits.
  const Case cases[] = {
      {255, true, "0xFF"},
      {255, false, "255"},
      {0, true, "0x0"},
      {0, false, "0"},
      {0xDEADBEEFull, true, "0xDEADBEEF"},
      {18446744073709551615ull, true, "0xFFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::Int64ToString(c.value, c.hex), c.expected) << c.value;
}

TEST(StringUtilNumbers, StringToIntTable) {
  struct Case {
    std::string text;
    bool ok;
    int value;
  };
  // Leading blanks and one sign are accepted and the text after the digits is ignored, but a sign
  // must be followed directly by a digit, so "+ 1" fails. One past either end of int fails instead
  // of being clamped. The smallest int is written as a subtraction because 2147483648 does not fit
  // an int literal.
  const Case cases[] = {
      {"12abc", true, 12},
      {"  -42", true, -42},
      {"+7", true, 7},
      {"\t\n0009", true, 9},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"abc", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+ 1", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // The marker value shows that a failed read leaves the caller's variable untouched, so a
    // default set beforehand survives.
    int out = -777;
    EXPECT_EQ(StringUtil::StringToInt(c.text, out), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(out, c.ok ? c.value : -777) << "'" << c.text << "'";
  }
}

TEST(StringUtilNumbers, DoubleToStringIsPrintfG) {
  struct Case {
    double value;
    std::string expected;
  };
  // "%g" keeps six significant digits and drops trailing zeros: 1234.5678 becomes 1234.57. It
  // changes to an exponent when that is below -4 or at least 6, hence 0.0001 against 1e-05 and
  // 123456 against 1.23457e+06. Negative zero keeps its sign.
  const Case cases[] = {
      // clang-format off
      {0.5, "0.5"},       {1234.5678, "1234.57"}, {1000000, "1e+06"},   {0.0001, "0.0001"},
      {0.00001, "1e-05"}, {0, "0"},               {-0.0, "-0"},         {-2.5, "-2.5"},
      {100, "100"},       {123456, "123456"},     {1234567, "1.23457e+06"}, {1e-300, "1e-300"},
      {72, "72"},         {0.1 + 0.2, "0.3"},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::DoubleToString(c.value), c.expected) << c.value;
}

// A locale with a decimal comma must change neither reading nor writing.
TEST(StringUtilNumbers, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the string it returned, so the name is copied before the
  // locale changes.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale leaves the locale as it was, so skipping the test here needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  double value = 0;
  const bool read = StringUtil::StringToDouble("1.5", value);
  const std::string written = StringUtil::DoubleToString(1234.5678);
  // The locale is process-wide. It is put back before the first expectation, so that neither the
  // checks nor later tests run under the comma locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_TRUE(read);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(written, "1234.57");
}

// ReadDouble answers what strtod answers in the "C" locale, value bits, length and range
// error alike, on the forms the path readers meet and on those only strtod knows.
TEST(StringUtilNumbers, ReadDoubleReadsAsStrtod) {
  // The list mixes plain decimals, malformed exponents, signs without digits, hexadecimal,
  // infinities and NaN with values around the smallest normal, the smallest subnormal and the
  // largest double, where rounding and range errors are easiest to get wrong.
  const char* texts[] = {
      // clang-format off
      "1.5",     "-0",       "-0e5",     "1e+06",   "1e-05",   "-2.5E+3",  ".5",       "5.",
      "1.e5",    "-.5",      "00012",    "1-2",     "1.2.3",   "1e",       "1e+",      "1e5e3",
      "-",       ".",        "-.",       ".e5",     "--5",     "e5",       "",         "  7",
      "+7",      "0x1p3",    "0x",       "inf",     "-nan",    "1e400",    "-1e400",   "1e-400",
      "1e-310",  "2.2250738585072014e-308",         "2.2250738585072011e-308",         "4.9e-324",
      "1.7976931348623157e308",                     "1.7976931348623159e308",
      "9007199254740993",   "9007199254740993.0000000001",  "123456789012345678901234567890",
      "0.1",     "-123.456789",          "999999999999999",  "9999999999999999", "0.000000000000001",
      "5.5.5",   "12.5x",    "1.5e",     "0.30000000000000004",
      // clang-format on
  };
  // strtod_l takes the locale as an argument, so the reference reading does not depend on the
  // process locale.
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  for (const char* text : texts) {
    // strtod sets errno on a range error but does not clear it on success, so an earlier row's
    // ERANGE would otherwise carry over.
    errno = 0;
    char* end = nullptr;
    const double expected = strtod_l(text, &end, c);
    const bool expectedRangeError = errno == ERANGE;
    const StringUtil::DoubleRead read = StringUtil::ReadDouble(text);
    // Comparing bytes tells -0 from 0, which == would not. NaN is let through separately, since
    // two NaNs may differ in their bits.
    EXPECT_EQ(
        std::memcmp(&read.value, &expected, sizeof expected) == 0 || (std::isnan(read.value) && std::isnan(expected)),
        true)
        << text << ": " << read.value << " instead of " << expected;
    EXPECT_EQ(read.length, static_cast<size_t>(end - text)) << text;
    EXPECT_EQ(read.outOfRange, expectedRangeError) << text;
  }
  freelocale(c);
  // The text ends where the view ends, not at a NUL.
  const std::string_view longer = "1e5x";
  // The view holds just "1e" while "5x" still follows in memory. Reading past the view would give
  // 100000; the right answer is 1 with one character used, because an exponent without digits is
  // not part of the number.
  const StringUtil::DoubleRead cut = StringUtil::ReadDouble(longer.substr(0, 2));
  EXPECT_EQ(cut.value, 1.0);
  EXPECT_EQ(cut.length, 1u);
}

TEST(StringUtilUrl, UrlDecodeTable) {
  struct Case {
    std::string text, expected;
  };
  // In "%%41" the first percent sign is followed by "%4", which is no pair of digits, so it stays
  // and decoding resumes at the next character, where "%41" gives "A". "%4" names a byte only at
  // the end of the text; in "%4g" it stays as written. Decoding works on bytes, so "%00" puts a
  // NUL inside the result.
  const Case cases[] = {
      // clang-format off
      {"a+b%41", "a bA"},
      {"%2F%2f", "//"},
      {"%C3%A9", "\xC3\xA9"},
      {"%00x", std::string("\0x", 2)},
      {"100%", "100%"},      // a "%" without digits stays as written
      {"%zz1", "%zz1"},
      {"%4", "\x04"},       // one digit at the very end still names a byte
      {"%4g", "%4g"},
      {"%%41", "%A"},
      {"", ""},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::UrlDecode(c.text), c.expected) << c.text;
}

TEST(StringUtilCodePoints, RoundTripOfALongTextAppends) {
  std::wstring text;
  // The values run from 0x20 up to 0x1001F and then start over, so the text crosses from 0xFFFF to
  // 0x10000 and takes in the surrogate range. Each value has to pass through unchanged.
  for (unsigned i = 0; i < 70000; ++i) text.push_back(static_cast<wchar_t>(0x20 + i % 0x10000));
  text.push_back(L'\U0001F600');
  std::vector<unsigned int> points{99};
  StringUtil::ToCodePoints(text, points);
  // One point per wide character plus the entry already there; the emoji counts once, so it is not
  // split into a surrogate pair.
  ASSERT_EQ(points.size(), text.size() + 1) << "appends after what the list holds";
  EXPECT_EQ(points.front(), 99u);
  EXPECT_EQ(points.back(), 0x1F600u);
  // The marker is removed first, or it would come back as an extra leading character.
  points.erase(points.begin());
  std::wstring back;
  StringUtil::FromCodePoints(points, back);
  EXPECT_EQ(back, text);
  std::wstring prefixed = L"p";
  // FromCodePoints appends as well, so the "p" stays in front.
  StringUtil::FromCodePoints({0x41, 0xE9}, prefixed);
  EXPECT_EQ(prefixed, L"pA\u00e9");
}

}  // namespace
