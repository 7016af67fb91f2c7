// The conversions between the judge's text and the kernel's paths, and one judged run.
// The texts carry every double exactly, so that the kernel and the judge see the same
// operands and the judge sees the answer the kernel made.
#include "KernelJudging.h"

#include <gtest/gtest.h>

#include <charconv>
#include <exception>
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

KernelJudgement judgeKernelOperation(const region_judge::TableRow& row, KernelOperation operation) {
  std::vector<Path> operands;
  region_judge::CaseToJudge judged;
  for (const std::string& text : row.operands) {
    operands.push_back(pathFromText(text));
    judged.operands.push_back({text, region_judge::FillRule::kNonZero});
  }
  judged.operation = regionOperationOf(operation);
  judged.strip = kernelStrip(operands);
  const std::string heading = row.name + ", " + kernelOperationName(operation) + ": ";
  try {
    judged.result = textOfPath(kernelAnswer(operands, operation));
  } catch (const std::exception& error) {
    return KernelJudgement{false, heading + "refused: " + error.what() + "\n" +
                                      region_judge::DescribeCase(judged, 2000)};
  }
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  if (verdict.passed) return KernelJudgement{true, ""};
  return KernelJudgement{false,
                         heading + verdict.report + region_judge::DescribeCase(judged, 2000)};
}

void expectRowJudgedSound(const region_judge::TableRow& row) {
  std::vector<KernelOperation> operations{KernelOperation::unionOf, KernelOperation::intersectionOf,
                                          KernelOperation::symmetricDifferenceOf};
  if (row.operands.size() == 2) operations.push_back(KernelOperation::aMinusB);
  for (const KernelOperation operation : operations) {
    const KernelJudgement judgement = judgeKernelOperation(row, operation);
    EXPECT_TRUE(judgement.passed) << judgement.failure;
  }
}

}  // namespace bvx::kernel_judged
