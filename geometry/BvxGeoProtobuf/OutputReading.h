// How adapters read a command's printed text back: the trimmed output or its lines, and
// the readers of the text forms the commands print (numbers, integers, points, rectangles,
// curves and contours), with what they fill into the schema's value messages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BvxGeo.pb.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// The text without Unicode white space and line ends at either end.
std::string_view trimmed(std::string_view text);

// True when the text holds nothing but Unicode white space.
bool isWhiteSpaceOnly(std::string_view text);

// The pieces between line feeds, empty ones kept: "a\n" gives "a" and "".
std::vector<std::string_view> linesKeepingEmpty(std::string_view text);

// The lines of a result list: the pieces between line feeds, empty pieces and pieces of
// white space only dropped, the others as they stand (not trimmed).
std::vector<std::string_view> resultLines(std::string_view text);
// Calls visit(line) for each of those lines in order until a call answers false; false
// then. A result of millions of lines is read without a list of them.
bool forEachResultLine(std::string_view text, const std::function<bool(std::string_view)>& visit);

// A number in the command line's number text (the whole text, no white space).
std::optional<double> readNumber(std::string_view text);
// An optional sign and decimal digits, within the 64-bit range.
std::optional<std::int64_t> readInteger(std::string_view text);
// The same within the 32-bit range.
std::optional<std::int32_t> readInt32(std::string_view text);
// A line of index pairs "i,j": its pieces between commas, empty ones dropped, read as
// 32-bit integers, those that do not read skipped; a pair when exactly two read.
std::optional<std::pair<std::int32_t, std::int32_t>> readIndexPair(std::string_view line);

// "x,y" and "x,y,width,height".
std::optional<Point> readPoint(std::string_view text);
std::optional<Rectangle> readRectangle(std::string_view text);

// Path data of exactly one curve, or of exactly one contour, written again in the engine's
// own path data form.
std::optional<std::string> readCurveData(std::string_view text);
std::optional<std::string> readContourData(std::string_view text);

void setPoint(BvxGeo::Point& message, const Point& point);
// From the minimum corner and the absolute size.
void setRectangle(BvxGeo::Rectangle& message, const Rectangle& rectangle);

}  // namespace bvx
