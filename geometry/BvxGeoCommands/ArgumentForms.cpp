// The argument and result text forms: number lists, path data of curves, contours and
// paths, and the case names of the enumerations.
#include "BvxGeoCommands/ArgumentForms.h"

#include <array>
#include <charconv>
#include <limits>
#include <span>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/ValueText.h"
#include "BvxSVGPath/SVGColor.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx {

namespace {

// A result that overflowed is no path anyone can use: it is refused, never written as
// "inf" or "nan" path data.
template <class Shape>
void requireFiniteResult(const Shape& shape) {
  // Thrown from the argument() functions before svgPathData is called, so a bad shape produces an
  // error and no partial text. For a Path the check runs contour by contour.
  if (!shape.isFinite()) {
    throw PreconditionError(
        "the result has a coordinate that is not finite: the operation overflowed");
  }
}

// The cases of an enumeration in case order, each with its name.
template <class E>
struct NamedCase {
  using Value = E;
  // There is no default value here, so a NamedCase can only be value-initialised when E itself
  // can. namedCases relies on that, and an E without a default constructor needs a list that grows
  // entry by entry.
  E value;
  // Only a view is held, so the text behind it must live as long as the table. A name built in a
  // temporary string would dangle.
  std::string_view name;
};

// Over any list of named cases: an array, or a span of one.
template <class Cases>
std::optional<typename Cases::value_type::Value> caseNamed(const Cases& cases,
                                                           std::string_view text) {
  // The whole text must equal a name, letter case included: "Clockwise" does not match
  // "clockwise". With two equal names the earlier entry would win.
  for (const auto& named : cases) {
    if (named.name == text) return named.value;
  }
  return std::nullopt;
}

// The reverse of caseNamed. A value that is not in the table gives an empty view and no error, so
// a case missing from its table would be written as empty text.
template <class Cases>
std::string_view nameOfCase(const Cases& cases, typename Cases::value_type::Value value) {
  for (const auto& named : cases) {
    if (named.value == value) return named.name;
  }
  return {};
}

// Copies the names into strings of their own, so the caller may keep the list without depending on
// the table.
template <class Cases>
std::vector<std::string> caseNames(const Cases& cases) {
  std::vector<std::string> names;
  for (const auto& named : cases) names.emplace_back(named.name);
  return names;
}

// "\"a,b,c\"": the names in case order between double quotes.
std::string caseListFormat(const std::vector<std::string>& names) {
  std::string text = "\"";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The comma goes before every name but the first, so {"a","b"} gives "a,b" inside the quotes,
    // and an empty list gives just the two quotes.
    if (i > 0) text += ',';
    text += names[i];
  }
  return text + "\"";
}

// The kernel's own enumerations name their cases; the table is built from its names.
template <class E, std::size_t N, class NameOf>
std::array<NamedCase<E>, N> namedCases(const std::array<E, N>& all, NameOf nameOf) {
  // The braces value-initialise all N entries before the loop overwrites them. The order of the
  // array passed in becomes the case order that help texts and allValueNames show.
  std::array<NamedCase<E>, N> cases{};
  for (std::size_t i = 0; i < N; ++i) cases[i] = {all[i], nameOf(all[i])};
  return cases;
}

// The cases of each case-named enumeration, in case order.
template <class E>
std::span<const NamedCase<E>> namedCasesOf();

template <>
std::span<const NamedCase<Contour::Join>> namedCasesOf() {
  // The table has to be static because the returned span only points at it. It is built on the
  // first call and lives to the end of the program. The same holds for the other specialisations.
  static const auto cases =
      namedCases(Contour::allJoins, [](Contour::Join join) { return Contour::rawValue(join); });
  return cases;
}

template <>
std::span<const NamedCase<Pattern>> namedCasesOf() {
  static const auto cases =
      namedCases(allPatterns, [](Pattern pattern) { return rawValue(pattern); });
  return cases;
}

template <>
std::span<const NamedCase<Classification>> namedCasesOf() {
  static const auto cases = namedCases(
      allClassifications, [](Classification classification) { return rawValue(classification); });
  return cases;
}

// A strategy is a class without a default value, so its table is a list.
template <>
std::span<const NamedCase<Layout::Strategy>> namedCasesOf() {
  // The lambda runs once, on the first call. The list is const afterwards, so it never reallocates
  // and spans handed out earlier stay valid.
  static const std::vector<NamedCase<Layout::Strategy>> cases = [] {
    std::vector<NamedCase<Layout::Strategy>> list;
    for (const Layout::Strategy& strategy : Layout::Strategy::allCases) {
      list.push_back({strategy, strategy.description()});
    }
    return list;
  }();
  return cases;
}

// Used directly by the Winding form, not through namedCasesOf. The header spells these two names
// out again in format() and allValueNames(), so a change here has to be made there too.
constexpr std::array<NamedCase<Contour::Winding>, 2> windingCases{{
    {Contour::Winding::clockwise, "clockwise"},
    {Contour::Winding::counterClockwise, "counterClockwise"},
}};

using CanonicalCase = Curve::CanonicalType::Case;
// CanonicalType::fromArgument matches these names as prefixes, in this order. No name here begins
// with another, so the order does not affect reading. A new name that extends an existing one
// would have to stand before it, or the shorter one would match first.
constexpr std::array<NamedCase<CanonicalCase>, 9> canonicalTypeCases{{
    {CanonicalCase::invalid, "invalid"},
    {CanonicalCase::point, "point"},
    {CanonicalCase::linear, "linear"},
    {CanonicalCase::quadratic, "quadratic"},
    {CanonicalCase::cubicSimple, "cubicSimple"},
    {CanonicalCase::cubicSingleInflection, "cubicSingleInflection"},
    {CanonicalCase::cubicDoubleInflection, "cubicDoubleInflection"},
    {CanonicalCase::cubicLoop, "cubicLoop"},
    {CanonicalCase::cubicCusp, "cubicCusp"},
}};

std::string numberList(std::initializer_list<double> numbers) {
  std::string text;
  for (const double number : numbers) {
    // Empty text marks the first number, which gets no comma: {1, 2} becomes "1.0,2.0".
    if (!text.empty()) text += ',';
    text += plainNumberText(number);
  }
  return text;
}

}  // namespace

// --- Numbers ------------------------------------------------------------------------------------
std::optional<double> ArgumentResultConvertable<double>::fromArgument(std::string_view text) {
  return numberFromSVGString(text);
}

std::string ArgumentResultConvertable<double>::argument(double value) {
  return plainNumberText(value);
}

std::optional<std::int64_t> ArgumentResultConvertable<std::int64_t>::fromArgument(
    std::string_view text) {
  // from_chars takes a "-" but no "+", and nothing but digits may follow the sign.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // A "-" is skipped here only if no "+" was removed. For "+-5" the text is now "-5" and the
  // digits still begin with "-", so the next check refuses it, while from_chars alone would have
  // read -5.
  const std::string_view digits =
      !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
  // Refuses an empty text and a sign standing alone.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  // Parses text, not digits, so that the minus sign takes part in the range check and
  // -9223372036854775808 can be read.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An error here means the number is out of range, such as 9223372036854775808. An end short of
  // the text means trailing characters, as in "12a". Both are refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string ArgumentResultConvertable<std::int64_t>::argument(std::int64_t value) {
  return std::to_string(value);
}

std::optional<bool> ArgumentResultConvertable<bool>::fromArgument(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

// The pieces are views into the caller's text and must not outlive it.
std::vector<std::string_view> piecesBetweenCommas(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // For "1,,2" start goes 0, 2, 3, 5: the first pass yields "1", the second finds a comma at its
  // own start and yields nothing, and the third finds no comma, so the end (4) stands in and
  // yields "2". Start then passes the size and the loop ends. The comparison is <= because start
  // equals the size after a trailing comma, which adds no piece.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

std::vector<double> numbersBetweenCommas(std::string_view text) {
  std::vector<double> numbers;
  for (const std::string_view piece : piecesBetweenCommas(text)) {
    if (const std::optional<double> number = numberFromSVGString(piece)) numbers.push_back(*number);
  }
  return numbers;
}

std::optional<std::vector<double>> numberListFromArgument(std::string_view text,
                                                          std::size_t count) {
  std::vector<double> numbers = numbersBetweenCommas(text);
  // The count is taken after the dropping, so what matters is how many numbers remain, not how
  // many commas there were: "1,,2" is accepted as two numbers, "1,2,3" is not.
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

// --- Value types --------------------------------------------------------------------------------
std::optional<Point> ArgumentResultConvertable<Point>::fromArgument(std::string_view text) {
  const auto numbers = numberListFromArgument(text, 2);
  if (!numbers) return std::nullopt;
  return Point((*numbers)[0], (*numbers)[1]);
}

std::string ArgumentResultConvertable<Point>::argument(const Point& value) {
  // No finiteness check is made for number lists: unlike path data, a coordinate that overflowed
  // is written as "inf" or "nan".
  return numberList({value.x, value.y});
}

std::optional<Size> ArgumentResultConvertable<Size>::fromArgument(std::string_view text) {
  const auto numbers = numberListFromArgument(text, 2);
  if (!numbers) return std::nullopt;
  return Size((*numbers)[0], (*numbers)[1]);
}

std::string ArgumentResultConvertable<Size>::argument(const Size& value) {
  return numberList({value.width, value.height});
}

std::optional<Rectangle> ArgumentResultConvertable<Rectangle>::fromArgument(std::string_view text) {
  const auto numbers = numberListFromArgument(text, 4);
  if (!numbers) return std::nullopt;
  const std::vector<double>& n = *numbers;
  return Rectangle::fromMinimum(n[0], n[1], n[2], n[3]);
}

std::string ArgumentResultConvertable<Rectangle>::argument(const Rectangle& value) {
  return numberList({value.minX(), value.minY(), value.width(), value.height()});
}

std::optional<Inset> ArgumentResultConvertable<Inset>::fromArgument(std::string_view text) {
  const auto numbers = numberListFromArgument(text, 4);
  if (!numbers) return std::nullopt;
  const std::vector<double>& n = *numbers;
  return Inset::fromEdges(n[0], n[1], n[2], n[3]);
}

std::string ArgumentResultConvertable<Inset>::argument(const Inset& value) {
  // This order must match the one in which fromArgument hands its numbers to fromEdges, or an
  // inset would not survive being written and read back.
  return numberList({value.minY, value.minX, value.maxY, value.maxX});
}

// Help shows an inset's general description, which names the sides in their stored order.
std::string ArgumentResultConvertable<Inset>::defaultDescription(const Inset& value) {
  return description(value);
}

std::optional<Transform> ArgumentResultConvertable<Transform>::fromArgument(std::string_view text) {
  const auto numbers = numberListFromArgument(text, 6);
  if (!numbers) return std::nullopt;
  const std::vector<double>& n = *numbers;
  return Transform(n[0], n[1], n[2], n[3], n[4], n[5]);
}

std::string ArgumentResultConvertable<Transform>::argument(const Transform& value) {
  return numberList({value.a, value.b, value.c, value.d, value.tx, value.ty});
}

std::optional<Color> ArgumentResultConvertable<Color>::fromArgument(std::string_view text) {
  return colorFromSVGColorData(text, 1.0);
}

std::string ArgumentResultConvertable<Color>::argument(const Color& value) {
  return svgColorData(value);
}

std::string_view ArgumentResultConvertable<Color>::format() {
  return "\"#AARRGGBB\" or an SVG color string of the form \"#RRGGBB\", \"#RGB\", "
         "\"rgb(r,g,b)\", \"rgb(r%,g%,b%)\"";
}

// --- Path data ----------------------------------------------------------------------------------
bool isBlank(std::string_view text) {
  // An empty text counts as blank too, since the search finds nothing in it.
  return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

std::optional<Curve> ArgumentResultConvertable<Curve>::fromArgument(std::string_view text) {
  const Path path = pathFromSVGPathData(text);
  // The contour count is tested first because front() on an empty list is undefined. Text that
  // gives no contour is therefore refused before its curves are looked at.
  if (path.contours().size() != 1 || path.contours().front().curveCount() != 1) {
    return std::nullopt;
  }
  return path.contours().front().curve(0);
}

std::string ArgumentResultConvertable<Curve>::argument(const Curve& value) {
  requireFiniteResult(value);
  return svgPathData(value);
}

std::string_view ArgumentResultConvertable<Curve>::format() {
  return "curve data as found in the \"d\" attribute of a \"path\" element in an SVG payload "
         "containing a single curve";
}

std::optional<Contour> ArgumentResultConvertable<Contour>::fromArgument(std::string_view text) {
  Path path = pathFromSVGPathData(text);
  // Same rule as for Curve, but with any number of curves. Text with two subpaths is refused, not
  // cut down to the first.
  if (path.contours().size() != 1) return std::nullopt;
  return path.contours().front();
}

std::string ArgumentResultConvertable<Contour>::argument(const Contour& value) {
  requireFiniteResult(value);
  return svgPathData(value);
}

std::string_view ArgumentResultConvertable<Contour>::format() {
  return "contour data as found in the \"d\" attribute of a \"path\" element in an SVG "
         "payload containing a single contour";
}

std::optional<Path> ArgumentResultConvertable<Path>::fromArgument(std::string_view text) {
  Path path = pathFromSVGPathData(text);
  // An empty path can come from a blank text or from text that gave no contour. isBlank tells them
  // apart: "  " is read as the empty path, while other text that yields nothing is refused.
  if (path.isEmpty() && !isBlank(text)) return std::nullopt;
  return path;
}

std::string ArgumentResultConvertable<Path>::argument(const Path& value) {
  // An empty path has no contour to check and goes straight to the writer.
  for (const Contour& contour : value.contours()) requireFiniteResult(contour);
  return svgPathData(value);
}

std::string_view ArgumentResultConvertable<Path>::format() {
  return "path data as found in the \"d\" attribute of a \"path\" element in an SVG payload";
}

// --- Enumerations -------------------------------------------------------------------------------
std::optional<Curve::CanonicalType> ArgumentResultConvertable<Curve::CanonicalType>::fromArgument(
    std::string_view text) {
  // Stands in for the parameters of the inflection, loop and cusp cases. Their factories require
  // values, but the text after the case name is not parsed.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [kind, name] : canonicalTypeCases) {
    // Only the beginning has to match, so "cubicLoop(0.1, 0.9)" is read as cubicLoop.
    if (!text.starts_with(name)) continue;
    // There is no default label, so compilers that warn about unhandled enumerators can point here
    // when a case is added.
    switch (kind) {
      case CanonicalCase::invalid: return Curve::CanonicalType::invalid();
      case CanonicalCase::point: return Curve::CanonicalType::point();
      case CanonicalCase::linear: return Curve::CanonicalType::linear();
      case CanonicalCase::quadratic: return Curve::CanonicalType::quadratic();
      case CanonicalCase::cubicSimple: return Curve::CanonicalType::cubicSimple();
      case CanonicalCase::cubicSingleInflection:
        return Curve::CanonicalType::cubicSingleInflection(nan);
      case CanonicalCase::cubicDoubleInflection:
        return Curve::CanonicalType::cubicDoubleInflection(nan, nan);
      case CanonicalCase::cubicLoop: return Curve::CanonicalType::cubicLoop(nan, nan);
      case CanonicalCase::cubicCusp: return Curve::CanonicalType::cubicCusp(nan);
    }
  }
  return std::nullopt;
}

std::string ArgumentResultConvertable<Curve::CanonicalType>::argument(
    const Curve::CanonicalType& value) {
  // Only the kind is written; inflection, loop and cusp parameters are left out of the result
  // text.
  return std::string(nameOfCase(canonicalTypeCases, value.kind()));
}

std::string_view ArgumentResultConvertable<Curve::CanonicalType>::format() {
  // Written by hand, while allValueNames() is derived from canonicalTypeCases. A new case must be
  // added in both places.
  return "one of: invalid, point, linear, quadratic, cubicSimple, cubicSingleInflection, "
         "cubicDoubleInflection, cubicLoop, cubicCusp";
}

std::vector<std::string> ArgumentResultConvertable<Curve::CanonicalType>::allValueNames() {
  return caseNames(canonicalTypeCases);
}

std::optional<Contour::Winding> ArgumentResultConvertable<Contour::Winding>::fromArgument(
    std::string_view text) {
  return caseNamed(windingCases, text);
}

std::string ArgumentResultConvertable<Contour::Winding>::argument(Contour::Winding value) {
  return std::string(nameOfCase(windingCases, value));
}

template <class E>
std::optional<E> CaseNamedForm<E>::fromArgument(std::string_view text) {
  return caseNamed(namedCasesOf<E>(), text);
}

template <class E>
std::string CaseNamedForm<E>::argument(E value) {
  return std::string(nameOfCase(namedCasesOf<E>(), value));
}

template <class E>
std::string_view CaseNamedForm<E>::format() {
  // The returned view points into this string, so it has to be static. Each enumeration E gets its
  // own copy, because the function is instantiated per type.
  static const std::string text = caseListFormat(allValueNames());
  return text;
}

template <class E>
std::vector<std::string> CaseNamedForm<E>::allValueNames() {
  return caseNames(namedCasesOf<E>());
}

// The member definitions live in this source file, so other files can only link against the types
// instantiated here. A further enumeration needs a line here, a namedCasesOf specialisation above
// and an ArgumentResultConvertable specialisation in the header.
template struct CaseNamedForm<Contour::Join>;
template struct CaseNamedForm<Pattern>;
template struct CaseNamedForm<Classification>;
template struct CaseNamedForm<Layout::Strategy>;

}  // namespace bvx
