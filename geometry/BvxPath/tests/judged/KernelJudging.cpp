// The conversions between the judge's text and the kernel's paths, judged runs, and the
// identities of the operations.
// The texts carry every double exactly, so that the kernel and the judge see the same
// operands and the judge sees the answer the kernel made.
#include "KernelJudging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <span>

#include "BvxPath/BooleanOperations.h"
#include "BvxPrimitive/Error.h"
#include "region_judge/PathText.h"
#include "region_judge/Verdict.h"

namespace bvx::kernel_judged {

namespace {

Point kernelPoint(const region_judge::Point& p) { return Point(p.x, p.y); }

// The number of points handed to the constructor fixes the kind of curve: one for a line, two for
// a quadratic, three for a cubic, with the end point last in each. The start is not stored here;
// it is the end of the preceding component or the contour's start.
Contour::Component kernelComponent(const region_judge::Segment& s) {
  switch (s.kind) {
    case region_judge::SegmentKind::kLine: return Contour::Component(kernelPoint(s.end));
    case region_judge::SegmentKind::kQuadratic:
      return Contour::Component(kernelPoint(s.c1), kernelPoint(s.end));
    case region_judge::SegmentKind::kCubic:
      return Contour::Component(kernelPoint(s.c1), kernelPoint(s.c2), kernelPoint(s.end));
  }
  // Reached only by a kind outside the three enumerators, which is then taken as a line to its
  // end.
  return Contour::Component(kernelPoint(s.end));
}

// Without a precision argument std::to_chars writes the shortest text that reads back as the same
// double, whatever the locale. For a finite value that is at most 24 characters, as in
// -2.2250738585072014e-308, so 32 bytes hold it and the error code need not be looked at. No
// terminator is written; the returned pointer marks the end.
void appendNumber(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void appendPoint(std::string& out, const Point& p) {
  out += ' ';
  appendNumber(out, p.x);
  out += ' ';
  appendNumber(out, p.y);
}

// Normalisation is judged as a union: rowOperands leaves it a single operand, and the union of one
// operand under the nonzero rule is the region that operand covers.
region_judge::RegionOperation regionOperationOf(KernelOperation operation) {
  switch (operation) {
    case KernelOperation::unionOf: return region_judge::RegionOperation::kUnion;
    case KernelOperation::intersectionOf: return region_judge::RegionOperation::kIntersection;
    case KernelOperation::aMinusB: return region_judge::RegionOperation::kFirstMinusSecond;
    case KernelOperation::symmetricDifferenceOf:
      return region_judge::RegionOperation::kSymmetricDifference;
    case KernelOperation::normalization: return region_judge::RegionOperation::kUnion;
  }
  return region_judge::RegionOperation::kUnion;
}

// Control points count as well as end points, so the result may exceed the extent of the curves
// themselves. Signs are dropped, std::fmax passes over a NaN coordinate when the other argument is
// a number, and paths without contours give 0.
double largestCoordinate(const std::vector<Path>& paths) {
  double largest = 0;
  const auto take = [&largest](const Point& p) {
    largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  };
  for (const Path& path : paths) {
    for (const Contour& contour : path.contours()) {
      take(contour.start);
      for (const Contour::Component& c : contour.components) {
        if (c.c0) take(*c.c0);
        if (c.c1) take(*c.c1);
        take(c.p);
      }
    }
  }
  return largest;
}

}  // namespace

const char* kernelOperationName(KernelOperation operation) {
  switch (operation) {
    case KernelOperation::unionOf: return "union";
    case KernelOperation::intersectionOf: return "intersection";
    case KernelOperation::aMinusB: return "difference";
    case KernelOperation::symmetricDifferenceOf: return "symmetric difference";
    case KernelOperation::normalization: return "normalisation";
  }
  return "?";
}

Path pathFromText(const std::string& text) {
  std::vector<Contour> contours;
  for (const region_judge::Subpath& subpath : region_judge::ReadPathText(text)) {
    Contour contour(kernelPoint(subpath.start), {});
    for (const region_judge::Segment& s : subpath.segments)
      contour.components.push_back(kernelComponent(s));
    // Closing comes after the components are in place, since it acts on the contour as built so
    // far.
    if (subpath.closed) contour.close();
    contours.push_back(std::move(contour));
  }
  return Path(std::move(contours));
}

// The inverse of pathFromText, in absolute commands: a closed contour from (0, 0) with one line to
// (10, 0) becomes "M 0 0 L 10 0 Z". The control points present choose between L, Q and C, and an
// empty path gives an empty string.
std::string textOfPath(const Path& path) {
  std::string out;
  for (const Contour& contour : path.contours()) {
    out += out.empty() ? "M" : " M";
    appendPoint(out, contour.start);
    for (const Contour::Component& c : contour.components) {
      out += c.c0 ? (c.c1 ? " C" : " Q") : " L";
      if (c.c0) appendPoint(out, *c.c0);
      if (c.c0 && c.c1) appendPoint(out, *c.c1);
      appendPoint(out, c.p);
    }
    if (contour.isClosed()) out += " Z";
  }
  return out;
}

// The width along the outlines within which the judge lets an answer deviate. It is the kernel's
// default tolerance for these operands, with a lower bound added once coordinates are huge.
double kernelStrip(const std::vector<Path>& operands) {
  const double strip = Path::intersectionDefaultTolerance(operands);
  const double largest = largestCoordinate(operands);
  int exponent = 0;
  std::frexp(largest, &exponent);
  // frexp gives a mantissa in [0.5, 1), so an exponent above 128 means a largest coordinate of at
  // least 2^128. The bound is then that coordinate times 2^-512: for 2^128 it is 2^-384. Below
  // that size the default tolerance stands alone.
  return exponent > 128 ? std::fmax(strip, std::ldexp(largest, -512)) : strip;
}

// Needs at least one operand, as the first is taken unconditionally. The rest form a span, empty
// for a single operand; their order after the first is the row's. Normalisation looks at the first
// alone.
Path kernelAnswer(const std::vector<Path>& operands, KernelOperation operation) {
  const Path& self = operands.front();
  const std::span<const Path> others(operands.data() + 1, operands.size() - 1);
  switch (operation) {
    case KernelOperation::unionOf: return unionWith(self, others);
    case KernelOperation::intersectionOf: return intersection(self, others);
    case KernelOperation::aMinusB: return difference(self, others);
    case KernelOperation::symmetricDifferenceOf: return symmetricDifference(self, others);
    case KernelOperation::normalization: return normalized(self);
  }
  return Path();
}

namespace {

// Both members describe the same operands in the same order: the kernel works on the paths, the
// judge on the texts they were read from. The operation and the result are filled in later, per
// run.
struct RowOperands {
  std::vector<Path> paths;
  region_judge::CaseToJudge judged;
};

// The row's operands, or its first alone for the normalisation.
RowOperands rowOperands(const region_judge::TableRow& row, KernelOperation operation) {
  RowOperands operands;
  for (const std::string& text : row.operands) {
    operands.paths.push_back(pathFromText(text));
    // The judge gets the row's own text, not one written back from the path, so a slip in the
    // conversion to a path would show as a wrong answer.
    operands.judged.operands.push_back({text, region_judge::FillRule::kNonZero});
    if (operation == KernelOperation::normalization) break;
  }
  // Computed after the loop, so that a normalisation's strip depends only on the operand it uses.
  operands.judged.strip = kernelStrip(operands.paths);
  return operands;
}

std::string headingOf(const region_judge::TableRow& row, KernelOperation operation,
                      BooleanRoutes route) {
  return row.name + ", " + kernelOperationName(operation) + " by the route " +
         describedRoutes(route) + ": ";
}

// What is wrong with the route taken, or nothing.
std::string routeMismatch(BooleanRoutes taken, const ExpectedRoute& expected) {
  // Where routes are not recorded there is nothing to compare, and every expectation of a route
  // counts as met.
  if (!routesRecorded) return "";
  std::string text;
  // Expected routes must all be among those taken, but further ones are allowed unless listed as
  // avoided. With X expected and Y avoided, taking X and Z passes, Z alone reports X missing, and
  // X with Y reports Y.
  if (!taken.contains(expected.taken)) {
    text += "missing " + describedRoutes(expected.taken.without(taken)) + "; ";
  }
  const BooleanRoutes unwanted = taken.commonWith(expected.avoided);
  if (!unwanted.empty()) text += "took " + describedRoutes(unwanted) + ", which it must not; ";
  return text;
}

// The kernel's answer judged, or the failure of an answer that was refused.
struct Answered {
  // Empty after a refusal, and also when a refusal by the work limit was expected but did not
  // come. An answer that the judge rejects is still kept.
  std::optional<Path> answer;
  KernelJudgement judgement;
};

// Runs the operation once and settles the outcome in a fixed order: first the route, then an
// expected refusal, then an unexpected one, and only then the region itself. A right answer
// reached by the wrong route therefore fails.
Answered answeredAndJudged(const region_judge::TableRow& row, const RowOperands& operands,
                           KernelOperation operation, const ExpectedRoute& expected) {
  // A copy, because expectRowJudgedSound passes the same operands for several operations, and each
  // sets its own operation and result.
  region_judge::CaseToJudge judged = operands.judged;
  judged.operation = regionOperationOf(operation);
  Path answer;
  // Why the operation was refused, if it was, and whether by the work limit.
  std::optional<std::string> refusal;
  bool refusedByWorkLimit = false;
  BooleanRoutes route;
  {
    // The recording must begin before the operation and be read before its scope ends. The
    // exceptions are caught inside that scope, so a refused run yields its route too.
    const RouteRecording recording;
    try {
      answer = kernelAnswer(operands.paths, operation);
    } catch (const WorkLimitError& error) {
      // Handlers are tried in order, so this one stands before the general one, which would take
      // any error derived from std::exception and leave the flag unset.
      refusal = error.what();
      refusedByWorkLimit = true;
    } catch (const std::exception& error) {
      refusal = error.what();
    }
    route = recording.taken();
  }
  const std::string heading = headingOf(row, operation, route);
  const std::string mismatch = routeMismatch(route, expected);
  if (!mismatch.empty()) {
    return {refusal ? std::nullopt : std::optional<Path>(answer),
            KernelJudgement{false,
                            heading + "not the route the table tests: " + mismatch + "expected " +
                                describedRoutes(expected.taken) + " without " +
                                describedRoutes(expected.avoided) + "\n" +
                                region_judge::DescribeCase(judged, 2000),
                            route}};
  }
  // A refusal is the right outcome here, so there is no region to judge. Any other exception, or a
  // finished answer, is a failure.
  if (expected.taken.contains(BooleanRoute::workLimitRefused)) {
    if (refusedByWorkLimit) return {std::nullopt, KernelJudgement{true, "", route}};
    return {std::nullopt, KernelJudgement{false,
                                          heading + "not refused by the work limit" +
                                              (refusal ? ", but: " + *refusal : std::string()),
                                          route}};
  }
  if (refusal) {
    return {std::nullopt, KernelJudgement{false,
                                          heading + "refused: " + *refusal + "\n" +
                                              region_judge::DescribeCase(judged, 2000),
                                          route}};
  }
  judged.result = textOfPath(answer);
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  if (verdict.passed) return {answer, KernelJudgement{true, "", route}};
  return {answer,
          KernelJudgement{
              false, heading + verdict.report + region_judge::DescribeCase(judged, 2000), route}};
}

// Whether `result` covers the union of `parts`, within the kernel's strip along the
// outlines of the parts: one identity of the operations, judged as the answer of a union.
void expectUnionOf(const std::vector<Path>& parts, const Path& result, double strip,
                   const std::string& identity) {
  // The strip comes from the caller because the parts are themselves answers: the allowance has to
  // stay that of the original operands.
  region_judge::CaseToJudge judged;
  for (const Path& part : parts) {
    judged.operands.push_back({textOfPath(part), region_judge::FillRule::kNonZero});
  }
  judged.operation = region_judge::RegionOperation::kUnion;
  judged.result = textOfPath(result);
  judged.strip = strip;
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  EXPECT_TRUE(verdict.passed) << identity << ": " << verdict.report
                              << region_judge::DescribeCase(judged, 2000);
}

// The contours of both paths in one, as a machine would cut them: the two cover apart.
Path bothOf(const Path& a, const Path& b) {
  std::vector<Contour> contours = a.contours();
  for (const Contour& contour : b.contours()) contours.push_back(contour);
  return Path(std::move(contours));
}

}  // namespace

// GoogleTest finds this by its name and the argument's namespace, and uses it to print the value
// in its messages.
void PrintTo(const ExpectedRoute& route, std::ostream* out) {
  *out << describedRoutes(route.taken) << " without " << describedRoutes(route.avoided);
}

KernelJudgement judgeKernelOperation(const region_judge::TableRow& row, KernelOperation operation,
                                     const ExpectedRoute& expected) {
  return answeredAndJudged(row, rowOperands(row, operation), operation, expected).judgement;
}

// For the squares 0 to 10 and 5 to 15 on both axes, the differences cover 75 each, the symmetric
// difference 150, the intersection 25 and the union 175 = 25 + 150. Both identities are judged
// twice with the sides exchanged, since the strip follows the outlines of the parts: each side
// serves once as the reference.
void expectOperationsAgree(const region_judge::TableRow& row, const Path& aMinusB,
                           const Path& bMinusA, const Path& symmetricDifference,
                           const Path& intersection, const Path& unionOf, double strip) {
  SCOPED_TRACE(row.name);
  expectUnionOf({aMinusB, bMinusA}, symmetricDifference, strip,
                "the symmetric difference against (A - B) + (B - A)");
  expectUnionOf({symmetricDifference}, bothOf(aMinusB, bMinusA), strip,
                "(A - B) + (B - A) against the symmetric difference");
  expectUnionOf({intersection, symmetricDifference}, unionOf, strip,
                "the union against the intersection and the symmetric difference");
  expectUnionOf({unionOf}, bothOf(intersection, symmetricDifference), strip,
                "the intersection and the symmetric difference against the union");
}

void expectRowJudgedSound(const region_judge::TableRow& row, const ExpectedRoute& expected) {
  const RowOperands operands = rowOperands(row, KernelOperation::unionOf);
  // The order matters: the answers are picked by index below, 0 for the union, 1 for the
  // intersection, 2 for the symmetric difference and 3 for A - B, which is added only for rows of
  // two operands.
  std::vector<KernelOperation> operations{KernelOperation::unionOf, KernelOperation::intersectionOf,
                                          KernelOperation::symmetricDifferenceOf};
  if (row.operands.size() == 2) operations.push_back(KernelOperation::aMinusB);
  std::vector<std::optional<Path>> answers;
  // The routes of the answers, for a failure of their identities to name.
  std::string routes = "routes taken:";
  for (const KernelOperation operation : operations) {
    Answered answered = answeredAndJudged(row, operands, operation, expected);
    EXPECT_TRUE(answered.judgement.passed) << answered.judgement.failure;
    // Pushed even when empty, so that the indices of the answers keep matching those of the
    // operations.
    answers.push_back(std::move(answered.answer));
    routes += std::string(" ") + kernelOperationName(operation) + " " +
              describedRoutes(answered.judgement.route) + ";";
  }
  // The identities need two operands and all four answers. The size is tested first, and it also
  // guarantees that index 3 exists.
  if (row.operands.size() != 2 ||
      !std::all_of(answers.begin(), answers.end(),
                   [](const auto& answer) { return answer.has_value(); })) {
    return;
  }
  SCOPED_TRACE(routes);
  // B - A is computed only for the identities: its route is not checked and it gets no verdict of
  // its own.
  const Path bMinusA = difference(operands.paths[1], operands.paths[0]);
  expectOperationsAgree(row, *answers[3], bMinusA, *answers[2], *answers[1], *answers[0],
                        operands.judged.strip);
}

}  // namespace bvx::kernel_judged
