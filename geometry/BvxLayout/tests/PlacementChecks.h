// Exact checks of laid-out paths with the kernel's booleans: a path lies inside the region,
// shares nothing with a fiducial copy and nothing with another laid-out path. Closed
// contours are compared by area (touching edges share none); open contours by the pieces
// that clipping leaves (pieces on a boundary vanish) and, against each other, by crossing.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Path.h"

namespace bvx::layout_test {

inline Path closedPart(const Path& path) {
  std::vector<Contour> contours;
  for (const Contour& contour : path.contours()) {
    if (contour.isClosed()) contours.push_back(contour);
  }
  return Path(std::move(contours));
}

inline Path openPart(const Path& path) {
  std::vector<Contour> contours;
  for (const Contour& contour : path.contours()) {
    if (!contour.isClosed()) contours.push_back(contour);
  }
  return Path(std::move(contours));
}

// Whether some of the path lies outside the closed region.
inline bool sticksOut(const Path& path, const Path& region) {
  const Path open = openPart(path);
  return !difference(closedPart(path), region).contours().empty() ||
         (!open.contours().empty() && !clipped(open, region, true).contours().empty());
}

// Whether the two paths share area, or an open one runs through the other.
inline bool shareSomething(const Path& a, const Path& b) {
  const Path closedA = closedPart(a), closedB = closedPart(b);
  const Path openA = openPart(a), openB = openPart(b);
  if (!intersection(closedA, closedB).contours().empty()) return true;
  if (!openA.contours().empty() && !clipped(openA, closedB, false).contours().empty()) return true;
  if (!openB.contours().empty() && !clipped(openB, closedA, false).contours().empty()) return true;
  return !openA.contours().empty() && !openB.contours().empty() && openA.intersects(openB);
}

// What is wrong with the laid-out paths, one line per fault; empty when nothing is.
inline std::string placementFaults(std::span<const Path> laidOut, const Path& region,
                                   std::span<const Path> marks) {
  std::string faults;
  for (std::size_t i = 0; i < laidOut.size(); ++i) {
    const std::string name = "item " + std::to_string(i);
    if (sticksOut(laidOut[i], region)) faults += name + " sticks out of the region\n";
    for (std::size_t k = 0; k < marks.size(); ++k) {
      if (shareSomething(laidOut[i], marks[k]))
        faults += name + " lies on mark " + std::to_string(k) + "\n";
    }
    for (std::size_t j = i + 1; j < laidOut.size(); ++j) {
      if (shareSomething(laidOut[i], laidOut[j]))
        faults += name + " lies on item " + std::to_string(j) + "\n";
    }
  }
  return faults;
}

}  // namespace bvx::layout_test
