// The kernel's area operations run in-process on paths read from text, each answer
// written back as text and judged exactly against its operands read under the non-zero
// rule, with the kernel's tolerance as the strip.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "BooleanRouteRecording.h"
#include "BvxPath/Path.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {

// Of all the row's operands, the first minus the others for a difference; the first alone
// for the normalisation, judged as the union of that one.
enum class KernelOperation {
  unionOf,
  intersectionOf,
  aMinusB,
  symmetricDifferenceOf,
  normalization
};

const char* kernelOperationName(KernelOperation operation);

// The text's subpaths as contours; a subpath ended by Z is closed by a line unless it
// ends exactly where it starts (Contour::close), as the kernel's reader closes it.
Path pathFromText(const std::string& text);
// The path as absolute text, every number in its shortest round-trip form.
std::string textOfPath(const Path& path);

// The kernel's accuracy for the operands: its default tolerance, within which it takes
// points for one; for operands it moves into range (beyond 2^128), no less than the least
// tolerance it then works at, 2^-512 of their largest coordinate.
double kernelStrip(const std::vector<Path>& operands);

// The kernel's answer for the operands, at its default tolerance.
Path kernelAnswer(const std::vector<Path>& operands, KernelOperation operation);

// The route a table means to test (the route table of BvxPath/README.md): every answer takes
// all the routes of `taken` and none of `avoided`. Where `taken` holds the work limit's
// refusal, the operation must be refused, and nothing is judged.
struct ExpectedRoute {
  BooleanRoutes taken;
  BooleanRoutes avoided;
};

// The two engines of the area operations, on operands used as they are; and the crossing
// graph cut at the operands' meetings and walked, as crossing or touching operands are.
inline constexpr ExpectedRoute throughCrossingGraph{
    BooleanRoute::crossingGraph, BooleanRoute::polygonSweep | BooleanRoute::rescaledOperands};
inline constexpr ExpectedRoute throughWalkedCrossings{
    BooleanRoute::crossingGraph | BooleanRoute::graphWalked,
    BooleanRoute::polygonSweep | BooleanRoute::rescaledOperands};
inline constexpr ExpectedRoute throughPolygonSweep{
    BooleanRoute::polygonSweep,
    BooleanRoute::sweepGaveUp | BooleanRoute::crossingGraph | BooleanRoute::rescaledOperands};

void PrintTo(const ExpectedRoute& route, std::ostream* out);

struct KernelJudgement {
  bool passed = false;
  std::string failure;  // what failed and the case, when it did
  BooleanRoutes route;  // the routes the operation took
};

// Runs the operation, checks its route and judges its answer; an error thrown for the
// operands fails (but the refusal the route expects). Every failure names the route taken.
KernelJudgement judgeKernelOperation(const region_judge::TableRow& row, KernelOperation operation,
                                     const ExpectedRoute& expected);

// The identities of the four operations on a pair within the tolerance, each failure added
// to the running test: (A - B) + (B - A) is the symmetric difference, and the intersection
// with the symmetric difference is the union. Each side is judged as the union of the other,
// at the strip given.
void expectOperationsAgree(const region_judge::TableRow& row, const Path& aMinusB,
                           const Path& bMinusA, const Path& symmetricDifference,
                           const Path& intersection, const Path& unionOf, double strip);

// Union, intersection, difference (of pairs) and symmetric difference of the row, each
// on the expected route, each failure added to the running test with the row's name and
// the route taken; for a pair, the identities of the operations too.
void expectRowJudgedSound(const region_judge::TableRow& row, const ExpectedRoute& expected);

}  // namespace bvx::kernel_judged
