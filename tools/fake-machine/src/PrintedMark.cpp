#include "fake_machine/PrintedMark.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "ReplyBytes.h"

namespace fake_machine {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct Span {
  double enter;
  double leave;
};

// The part of the segment a + t (b - a), 0 <= t <= 1, inside the box [x0, x1] x [y0, y1].
std::optional<Span> Clip(const MarkPoint& a, const MarkPoint& b, double x0, double y0, double x1, double y1) {
  Span span{0.0, 1.0};
  // One side of the box: p t <= q.
  const auto side = [&span](double p, double q) {
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > span.leave) return false;
      if (r > span.enter) span.enter = r;
    } else {
      if (r < span.enter) return false;
      if (r < span.leave) span.leave = r;
    }
    return true;
  };
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (side(-dx, a.x - x0) && side(dx, x1 - a.x) && side(-dy, a.y - y0) && side(dy, y1 - a.y)) return span;
  return std::nullopt;
}

}  // namespace

PrintedMark::PrintedMark(PrintedMarkShape shape, PrintedMarkPlacement placement)
    : mShape(shape),
      mPlacement(placement),
      mCos(std::cos(placement.degrees * kRadiansPerDegree)),
      mSin(std::sin(placement.degrees * kRadiansPerDegree)) {}

MarkPoint PrintedMark::Place(double u, double v) const {
  const double su = mPlacement.scaleX * u;
  const double sv = mPlacement.scaleY * v;
  return {mShape.corner.x + mPlacement.shift.x + su * mCos - sv * mSin,
          mShape.corner.y + mPlacement.shift.y + su * mSin + sv * mCos};
}

MarkPoint PrintedMark::Local(const MarkPoint& p) const {
  const double x = p.x - mShape.corner.x - mPlacement.shift.x;
  const double y = p.y - mShape.corner.y - mPlacement.shift.y;
  return {(x * mCos + y * mSin) / mPlacement.scaleX, (-x * mSin + y * mCos) / mPlacement.scaleY};
}

std::optional<MarkPoint> PrintedMark::FirstEdge(const MarkPoint& from, const MarkPoint& to) const {
  // The placement is affine: the segment keeps its parameter in the mark's own frame,
  // where the ink is the outer box less the inner one.
  const MarkPoint a = Local(from);
  const MarkPoint b = Local(to);
  const double lw = mShape.lineWidth;
  const std::optional<Span> outer = Clip(a, b, 0.0, 0.0, mShape.width, mShape.height);
  if (!outer) return std::nullopt;
  const std::optional<Span> inner = Clip(a, b, lw, lw, mShape.width - lw, mShape.height - lw);
  std::optional<double> entry;
  // Onto the frame from the paper around it.
  if (outer->enter > 0.0 && (!inner || outer->enter < inner->enter)) entry = outer->enter;
  // Onto the frame from the paper inside it.
  if (!entry && inner && inner->leave < 1.0 && inner->leave < outer->leave) entry = inner->leave;
  if (!entry) return std::nullopt;
  return MarkPoint{from.x + *entry * (to.x - from.x), from.y + *entry * (to.y - from.y)};
}

std::vector<uint8_t> PrintedMark::AnswerEdgeScan(const std::vector<uint8_t>& request, const MarkPoint& head,
                                                 bool familyStatus) const {
  const MarkPoint target{FloatOfBits(BigEndian32At(request, 1)), FloatOfBits(BigEndian32At(request, 5))};
  const std::optional<MarkPoint> edge = FirstEdge(head, target);
  std::vector<uint8_t> reply{0xE2};
  if (familyStatus) reply.push_back(0x00);
  reply.push_back(edge ? 1 : 0);
  reply.push_back(0x00);
  // One point's room whether or not an edge was seen: the reply never ends at the counts.
  PutFloat(reply, edge ? static_cast<float>(edge->x) : 0.0f);
  PutFloat(reply, edge ? static_cast<float>(edge->y) : 0.0f);
  return reply;
}

std::optional<PrintedMark> PrintedMarkFromLine(const std::string& line, bool& known) {
  known = false;
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb != "mark") return std::nullopt;
  std::istringstream numbers(line.substr(line.find("mark") + 4));
  std::string first;
  if (numbers >> first && first == "none") {
    known = true;
    return std::nullopt;
  }
  numbers.clear();
  numbers.seekg(0);
  PrintedMarkShape shape;
  if (!(numbers >> shape.corner.x >> shape.corner.y >> shape.width >> shape.height >> shape.lineWidth)) {
    return std::nullopt;
  }
  PrintedMarkPlacement placement;
  double degrees = 0.0, scaleX = 1.0, scaleY = 1.0, dx = 0.0, dy = 0.0;
  if (numbers >> degrees >> scaleX >> scaleY >> dx >> dy) placement = {degrees, scaleX, scaleY, {dx, dy}};
  const bool drawable = shape.lineWidth > 0.0 && shape.width > 2 * shape.lineWidth &&
                        shape.height > 2 * shape.lineWidth && placement.scaleX > 0.0 && placement.scaleY > 0.0;
  if (!drawable) return std::nullopt;
  known = true;
  return PrintedMark(shape, placement);
}

}  // namespace fake_machine
