// The conversions between the judge's text and the kernel's paths, judged runs, and the
// identities of the operations.
// The texts carry every double exactly, so that the kernel and the judge see the same
// operands and the judge sees the answer the kernel made.
#include "KernelJudging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <span>

#include "BvxPath/BooleanOperations.h"
#include "region_judge/PathText.h"
#include "region_judge/Verdict.h"

namespace bvx::kernel_judged {

namespace {

Point kernelPoint(const region_judge::Point& p) { return Point(p.x, p.y); }

Contour::Component kernelComponent(const region_judge::Segment& s) {
  switch (s.kind) {
    case region_judge::SegmentKind::kLine: return Contour::Component(kernelPoint(s.end));
    case region_judge::SegmentKind::kQuadratic:
      return Contour::Component(kernelPoint(s.c1), kernelPoint(s.end));
    case region_judge::SegmentKind::kCubic:
      return Contour::Component(kernelPoint(s.c1), kernelPoint(s.c2), kernelPoint(s.end));
  }
  return Contour::Component(kernelPoint(s.end));
}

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

region_judge::RegionOperation regionOperationOf(KernelOperation operation) {
  switch (operation) {
    case KernelOperation::unionOf: return region_judge::RegionOperation::kUnion;
    case KernelOperation::intersectionOf: return region_judge::RegionOperation::kIntersection;
    case KernelOperation::aMinusB: return region_judge::RegionOperation::kFirstMinusSecond;
    case KernelOperation::symmetricDifferenceOf:
      return region_judge::RegionOperation::kSymmetricDifference;
  }
  return region_judge::RegionOperation::kUnion;
}

}  // namespace

const char* kernelOperationName(KernelOperation operation) {
  switch (operation) {
    case KernelOperation::unionOf: return "union";
    case KernelOperation::intersectionOf: return "intersection";
    case KernelOperation::aMinusB: return "difference";
    case KernelOperation::symmetricDifferenceOf: return "symmetric difference";
  }
  return "?";
}

Path pathFromText(const std::string& text) {
  std::vector<Contour> contours;
  for (const region_judge::Subpath& subpath : region_judge::ReadPathText(text)) {
    Contour contour(kernelPoint(subpath.start), {});
    for (const region_judge::Segment& s : subpath.segments)
      contour.components.push_back(kernelComponent(s));
    if (subpath.closed) contour.close();
    contours.push_back(std::move(contour));
  }
  return Path(std::move(contours));
}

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

double kernelStrip(const std::vector<Path>& operands) {
  return Path::intersectionDefaultTolerance(operands);
}

Path kernelAnswer(const std::vector<Path>& operands, KernelOperation operation) {
  const Path& self = operands.front();
  const std::span<const Path> others(operands.data() + 1, operands.size() - 1);
  switch (operation) {
    case KernelOperation::unionOf: return unionWith(self, others);
    case KernelOperation::intersectionOf: return intersection(self, others);
    case KernelOperation::aMinusB: return difference(self, others);
    case KernelOperation::symmetricDifferenceOf: return symmetricDifference(self, others);
  }
  return Path();
}

namespace {

struct RowOperands {
  std::vector<Path> paths;
  region_judge::CaseToJudge judged;
};

RowOperands rowOperands(const region_judge::TableRow& row) {
  RowOperands operands;
  for (const std::string& text : row.operands) {
    operands.paths.push_back(pathFromText(text));
    operands.judged.operands.push_back({text, region_judge::FillRule::kNonZero});
  }
  operands.judged.strip = kernelStrip(operands.paths);
  return operands;
}

std::string headingOf(const region_judge::TableRow& row, KernelOperation operation) {
  return row.name + ", " + kernelOperationName(operation) + ": ";
}

// The kernel's answer judged, or the failure of an answer that was refused.
struct Answered {
  std::optional<Path> answer;
  KernelJudgement judgement;
};

Answered answeredAndJudged(const region_judge::TableRow& row, const RowOperands& operands,
                           KernelOperation operation) {
  region_judge::CaseToJudge judged = operands.judged;
  judged.operation = regionOperationOf(operation);
  Path answer;
  try {
    answer = kernelAnswer(operands.paths, operation);
  } catch (const std::exception& error) {
    return {std::nullopt,
            KernelJudgement{false, headingOf(row, operation) + "refused: " + error.what() + "\n" +
                                       region_judge::DescribeCase(judged, 2000)}};
  }
  judged.result = textOfPath(answer);
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  if (verdict.passed) return {answer, KernelJudgement{true, ""}};
  return {answer, KernelJudgement{false, headingOf(row, operation) + verdict.report +
                                             region_judge::DescribeCase(judged, 2000)}};
}

// Whether `result` covers the union of `parts`, within the kernel's strip along the
// outlines of the parts: one identity of the operations, judged as the answer of a union.
void expectUnionOf(const std::vector<Path>& parts, const Path& result, double strip,
                   const std::string& identity) {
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

KernelJudgement judgeKernelOperation(const region_judge::TableRow& row, KernelOperation operation) {
  return answeredAndJudged(row, rowOperands(row), operation).judgement;
}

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

void expectRowJudgedSound(const region_judge::TableRow& row) {
  const RowOperands operands = rowOperands(row);
  std::vector<KernelOperation> operations{KernelOperation::unionOf, KernelOperation::intersectionOf,
                                          KernelOperation::symmetricDifferenceOf};
  if (row.operands.size() == 2) operations.push_back(KernelOperation::aMinusB);
  std::vector<std::optional<Path>> answers;
  for (const KernelOperation operation : operations) {
    Answered answered = answeredAndJudged(row, operands, operation);
    EXPECT_TRUE(answered.judgement.passed) << answered.judgement.failure;
    answers.push_back(std::move(answered.answer));
  }
  if (row.operands.size() != 2 ||
      !std::all_of(answers.begin(), answers.end(),
                   [](const auto& answer) { return answer.has_value(); })) {
    return;
  }
  const Path bMinusA = difference(operands.paths[1], operands.paths[0]);
  expectOperationsAgree(row, *answers[3], bMinusA, *answers[2], *answers[1], *answers[0],
                        operands.judged.strip);
}

}  // namespace bvx::kernel_judged
