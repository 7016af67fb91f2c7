// The kernel's area operations run in-process on paths read from text, each answer
// written back as text and judged exactly against its operands read under the non-zero
// rule, with the kernel's tolerance as the strip.
#pragma once

#include <string>
#include <vector>

#include "BvxPath/Path.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {

// Of all the row's operands, the first minus the others for a difference.
enum class KernelOperation { unionOf, intersectionOf, aMinusB, symmetricDifferenceOf };

const char* kernelOperationName(KernelOperation operation);

// The text's subpaths as contours; a subpath ended by Z is closed by a line unless it
// ends exactly where it starts (Contour::close), as the kernel's reader closes it.
Path pathFromText(const std::string& text);
// The path as absolute text, every number in its shortest round-trip form.
std::string textOfPath(const Path& path);

// The kernel's accuracy for the operands: its default tolerance, within which it takes
// points for one.
double kernelStrip(const std::vector<Path>& operands);

// The kernel's answer for the operands, at its default tolerance.
Path kernelAnswer(const std::vector<Path>& operands, KernelOperation operation);

struct KernelJudgement {
  bool passed = false;
  std::string failure;  // what failed and the case, when it did
};

// Runs the operation and judges its answer; an error thrown for the operands fails.
KernelJudgement judgeKernelOperation(const region_judge::TableRow& row, KernelOperation operation);

// The identities of the four operations on a pair within the tolerance, each failure added
// to the running test: (A - B) + (B - A) is the symmetric difference, and the intersection
// with the symmetric difference is the union. Each side is judged as the union of the other,
// at the strip given.
void expectOperationsAgree(const region_judge::TableRow& row, const Path& aMinusB,
                           const Path& bMinusA, const Path& symmetricDifference,
                           const Path& intersection, const Path& unionOf, double strip);

// Union, intersection, difference (of pairs) and symmetric difference of the row, each
// failure added to the running test with the row's name; for a pair, the identities of
// the operations too.
void expectRowJudgedSound(const region_judge::TableRow& row);

}  // namespace bvx::kernel_judged
