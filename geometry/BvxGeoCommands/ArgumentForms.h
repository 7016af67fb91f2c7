// The text forms in which values cross the geometry command line: how an argument word is
// read into a value (no value when the word is not in the form), how a value is written
// back, and the short description of the form that help texts quote. The forms are the
// contract between the commands and their callers, which write request values and read
// printed results back with them.
//
// Numbers are written in the number text (plainNumberText: shortest round trip, "1.0",
// "1e-05", "nan", "-inf") and read with the whole strtod grammar (numberFromSVGString).
// Unlike the SVG writers, the forms here write a value near zero as it is: "1e-17".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BvxGraphic/Color.h"
#include "BvxLayout/Layout.h"
#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPath/Path.h"
#include "BvxPath/PathClassification.h"
#include "BvxPath/PatternFill.h"
#include "BvxPrimitive/Inset.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Size.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

// ArgumentResultConvertable<T>: fromArgument(text) reads, argument(value) writes;
// format() is the description help texts quote; defaultDescription(value) is how help
// shows an option's default; allValueNames() lists an enumeration's case names.
template <class T>
struct ArgumentResultConvertable;

// --- The parser's own field types --------------------------------------------------------------
template <>
struct ArgumentResultConvertable<double> {
  static std::optional<double> fromArgument(std::string_view text);
  static std::string argument(double value);
  static std::string defaultDescription(double value) { return argument(value); }
};

// An optional "+" or "-" and decimal digits, within the 64-bit range.
template <>
struct ArgumentResultConvertable<std::int64_t> {
  static std::optional<std::int64_t> fromArgument(std::string_view text);
  static std::string argument(std::int64_t value);
};

// Any text, unchanged.
template <>
struct ArgumentResultConvertable<std::string> {
  static std::optional<std::string> fromArgument(std::string_view text) {
    return std::string(text);
  }
  static std::string defaultDescription(const std::string& value) { return value; }
};

// The value of a Boolean-valued option: exactly "true" or "false".
template <>
struct ArgumentResultConvertable<bool> {
  static std::optional<bool> fromArgument(std::string_view text);
  static std::string argument(bool value) { return value ? "true" : "false"; }
  static std::string defaultDescription(bool value) { return argument(value); }
  static std::vector<std::string> allValueNames() { return {"true", "false"}; }
};

// --- Lists of numbers --------------------------------------------------------------------------
// The pieces of the text between commas, empty ones dropped, the others as they are.
std::vector<std::string_view> piecesBetweenCommas(std::string_view text);
// The text cut at every comma, empty pieces and pieces that are no number dropped, the
// numbers kept in order. No blanks are allowed around the commas: " 4" is no number.
std::vector<double> numbersBetweenCommas(std::string_view text);
// The same, accepted only when exactly `count` numbers remain.
std::optional<std::vector<double>> numberListFromArgument(std::string_view text, std::size_t count);

template <>
struct ArgumentResultConvertable<Point> {
  static std::optional<Point> fromArgument(std::string_view text);
  static std::string argument(const Point& value);
  static std::string_view format() { return "\"x,y\""; }
};

template <>
struct ArgumentResultConvertable<Size> {
  static std::optional<Size> fromArgument(std::string_view text);
  static std::string argument(const Size& value);
  static std::string_view format() { return "\"width,height\""; }
};

// Read with its origin kept and its extents made positive; written from the normalised
// edges, so "1,2,-3,-4" comes back as "1.0,2.0,3.0,4.0".
template <>
struct ArgumentResultConvertable<Rectangle> {
  static std::optional<Rectangle> fromArgument(std::string_view text);
  static std::string argument(const Rectangle& value);
  static std::string_view format() { return "\"x,y,width,height\""; }
};

// "top,left,bottom,right": minY, minX, maxY, maxX, the order of the host's inset message.
template <>
struct ArgumentResultConvertable<Inset> {
  static std::optional<Inset> fromArgument(std::string_view text);
  static std::string argument(const Inset& value);
  static std::string_view format() { return "\"top,left,bottom,right\""; }
  static std::string defaultDescription(const Inset& value);
};

template <>
struct ArgumentResultConvertable<Transform> {
  static std::optional<Transform> fromArgument(std::string_view text);
  static std::string argument(const Transform& value);
  static std::string_view format() { return "\"a,b,c,d,tx,ty\""; }
};

// --- Path data -----------------------------------------------------------------------------------
// Path data of exactly one contour holding exactly one curve.
template <>
struct ArgumentResultConvertable<Curve> {
  static std::optional<Curve> fromArgument(std::string_view text);
  static std::string argument(const Curve& value);
  static std::string_view format();
};

// Path data of exactly one contour. A blank text holds no contour and is no contour: the
// argument is refused rather than turned into a contour nobody wrote.
template <>
struct ArgumentResultConvertable<Contour> {
  static std::optional<Contour> fromArgument(std::string_view text);
  static std::string argument(const Contour& value);
  static std::string_view format();
};

// Path data; a blank text is the empty path, any other text must give a contour.
template <>
struct ArgumentResultConvertable<Path> {
  static std::optional<Path> fromArgument(std::string_view text);
  static std::string argument(const Path& value);
  static std::string_view format();
};

// The SVG colour syntax, read with alpha 1 and written "#RRGGBB". "#AARRGGBB" is not read,
// although the description names it: the reader refuses a colour text with an alpha.
template <>
struct ArgumentResultConvertable<Color> {
  static std::optional<Color> fromArgument(std::string_view text);
  static std::string argument(const Color& value);
  static std::string_view format();
};

// True when the text holds nothing but white space.
bool isBlank(std::string_view text);

// --- Enumerations -------------------------------------------------------------------------------
// Read by the leading case name, so the printed form with parameters reads back too; the
// parameters come back as NaN.
template <>
struct ArgumentResultConvertable<Curve::CanonicalType> {
  static std::optional<Curve::CanonicalType> fromArgument(std::string_view text);
  static std::string argument(const Curve::CanonicalType& value);
  static std::string_view format();
  static std::vector<std::string> allValueNames();
};

template <>
struct ArgumentResultConvertable<Contour::Winding> {
  static std::optional<Contour::Winding> fromArgument(std::string_view text);
  static std::string argument(Contour::Winding value);
  static std::string_view format() { return "one of: clockwise, counterClockwise."; }
  static std::vector<std::string> allValueNames() { return {"clockwise", "counterClockwise"}; }
};

// The case-named enumerations: exactly a case name; the format is the names in case order
// joined by commas between double quotes ("\"bevel,miter,round\""), built once.
template <class E>
struct CaseNamedForm {
  static std::optional<E> fromArgument(std::string_view text);
  static std::string argument(E value);
  static std::string_view format();
  static std::string defaultDescription(E value) { return argument(value); }
  static std::vector<std::string> allValueNames();
};

template <>
struct ArgumentResultConvertable<Contour::Join> : CaseNamedForm<Contour::Join> {};
template <>
struct ArgumentResultConvertable<Pattern> : CaseNamedForm<Pattern> {};
template <>
struct ArgumentResultConvertable<Classification> : CaseNamedForm<Classification> {};
template <>
struct ArgumentResultConvertable<Layout::Strategy> : CaseNamedForm<Layout::Strategy> {};

// A help text that ends with the description of T's form: helpEndingInFormat<Path>("A path,
// as ") quotes the path data form after "A path, as ".
template <class T>
std::string helpEndingInFormat(std::string_view opening) {
  return std::string(opening) + std::string(ArgumentResultConvertable<T>::format());
}

// The written form of any value that has one.
template <class T>
std::string argumentText(const T& value) {
  return ArgumentResultConvertable<T>::argument(value);
}

}  // namespace bvx
