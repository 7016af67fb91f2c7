// What the polygon tests check of every answer: its region against the exact judge, under
// both readings, within a strip of a few ulps of the coordinates along the operands'
// outlines; and its form: rings of three points or more, no repeated neighbours, no
// spikes, outer boundaries counter-clockwise and holes clockwise with a nesting that agrees,
// and every vertex's source naming input edges the vertex lies on.
#pragma once

#include <string>
#include <vector>

#include "polygon/PolygonBoolean.h"

namespace polygon_test {

using polygon::Point;

using Ring = std::vector<Point>;

struct Operand {
  std::vector<Ring> rings;
  polygon::FillRule rule = polygon::FillRule::kNonZero;
};

// The operands' rings as the library takes them.
polygon::BooleanResult RunOperation(const std::vector<Operand>& operands, polygon::Operation operation,
                                    const polygon::BooleanLimits& limits = {});

// Rings as path text, every number in its shortest round-trip form.
std::string RingsText(const std::vector<Ring>& rings);
std::string ResultText(const polygon::BooleanResult& result);

// The rounding the tests allow: this many ulps of the largest coordinate magnitude.
inline constexpr double kStripUlps = 4;

// An empty string when the answer's region is right within the strip, else the judge's
// report with the case to rerun.
std::string JudgeRegion(const std::vector<Operand>& operands, polygon::Operation operation,
                        const polygon::BooleanResult& result);

// An empty string when the answer's rings have the form described above, else what is wrong.
std::string CheckForm(const std::vector<Operand>& operands, const polygon::BooleanResult& result);

// Whether two edges of the answer cross or overlap other than at shared vertices or
// touching points: the first such place found, or an empty string. Places within the strip
// of a vertex are rounding: where edges of the input pass closer to one point than the
// doubles' spacing, their rounded crossings can fold a feature that small flat.
std::string FindCrossingRings(const std::vector<Operand>& operands, const polygon::BooleanResult& result);

const char* OperationName(polygon::Operation operation);
const char* RuleName(polygon::FillRule rule);

}  // namespace polygon_test
