// A path as a stream of drawing commands: the command-style builders, the path a command
// stream draws, and the command stream that describes a path. Commands out of place are
// absorbed: a leading drawing command starts at the origin, repeated moves leave the
// last, a close at the start point does nothing.
#include <cstdint>

#include "BvxPath/Path.h"

namespace bvx {

int Path::Command::pointCount() const {
  switch (mCase) {
    case Case::move:
    case Case::addLine: return 1;
    case Case::addQuadraticCurve: return 2;
    case Case::addCubicCurve: return 3;
    case Case::close: break;
  }
  return 0;
}

bool Path::Command::isApproximatelyEqual(const Command& other, double absoluteTolerance) const {
  if (mCase != other.mCase) return false;
  const int count = pointCount();
  return (count < 1 || mTo.isApproximatelyEqual(other.mTo, absoluteTolerance)) &&
         (count < 2 || mControlA.isApproximatelyEqual(other.mControlA, absoluteTolerance)) &&
         (count < 3 || mControlB.isApproximatelyEqual(other.mControlB, absoluteTolerance));
}

void Path::Command::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mCase));
  const int count = pointCount();
  if (count >= 1) mTo.hashInto(hasher);
  if (count >= 2) mControlA.hashInto(hasher);
  if (count >= 3) mControlB.hashInto(hasher);
}

void Path::move(const Point& to) { addCurve(Curve(to, to)); }

void Path::addLine(const Point& to) { addCurve(Curve(currentPoint(), to)); }

void Path::addQuadraticCurve(const Point& to, const Point& control) {
  addCurve(Curve(currentPoint(), control, to));
}

void Path::addCubicCurve(const Point& to, const Point& controlA, const Point& controlB) {
  addCurve(Curve(currentPoint(), controlA, controlB, to));
}

// There is no closed flag: a contour is closed when it ends at its start, so a line or
// curve drawn after close() without a move continues, and reopens, the same contour.
void Path::close() {
  if (mContours.empty()) return;
  const Contour& last = mContours.back();
  if (last.end() == last.start) return;
  addCurve(Curve(last.end(), last.start));
}

Path Path::fromCommands(std::span<const Command> commands) {
  Path path;
  for (const Command& command : commands) {
    switch (command.kind()) {
      case Command::Case::move: path.move(command.to()); break;
      case Command::Case::addLine: path.addLine(command.to()); break;
      case Command::Case::addQuadraticCurve:
        path.addQuadraticCurve(command.to(), command.control());
        break;
      case Command::Case::addCubicCurve:
        path.addCubicCurve(command.to(), command.controlA(), command.controlB());
        break;
      case Command::Case::close: path.close(); break;
    }
  }
  return path;
}

std::vector<Path::Command> Path::commands() const {
  std::vector<Command> result;
  Point written = Point::zero;
  for (std::size_t i = 0; i < mContours.size(); ++i) {
    const Contour& contour = mContours[i];
    // A contour that starts where the previous one stopped is drawn on without a move,
    // which is how addCurve would have joined them anyway.
    if (i == 0 || contour.start != written) {
      result.push_back(Command::move(contour.start));
      written = contour.start;
    }
    if (isCollapsed(contour)) continue;
    for (std::size_t k = 0; k < contour.components.size(); ++k) {
      const Contour::Component& component = contour.components[k];
      if (component.c0 && component.c1) {
        result.push_back(Command::addCubicCurve(component.p, *component.c0, *component.c1));
      } else if (component.c0) {
        result.push_back(Command::addQuadraticCurve(component.p, *component.c0));
      } else if (component.c1) {
        // A second control point without a first is no segment: nothing to draw.
      } else if (k + 1 == contour.components.size() && component.p == contour.start) {
        result.push_back(Command::close());
      } else {
        result.push_back(Command::addLine(component.p));
      }
      written = component.p;
    }
  }
  return result;
}

}  // namespace bvx
