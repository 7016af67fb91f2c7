// What every layout holds, on fixed-seed random layouts: regions away from the origin with
// edges at no round numbers, some not rectangular; closed, open, concave and U-shaped
// items; square and L-shaped marks in the corners or set off from them; paddings of zero
// and more. Every placed item lies inside the region, off every padded fiducial copy and
// off every other placed item, by the kernel's booleans; every item is either placed or
// violating; the layout's own check passes on what it returns.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "BvxLayout/Layout.h"
#include "BvxLayout/tests/PlacementChecks.h"
#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx::Layout {
namespace {

// The contours' start and end points, enough to redraw a failing layout by hand.
std::string outline(const Path& path) {
  std::ostringstream text;
  text.precision(17);
  for (const Contour& contour : path.contours()) {
    text << "M " << contour.start.x << "," << contour.start.y;
    for (const Contour::Component& component : contour.components)
      text << (component.c0 ? " C… " : " L ") << component.p.x << "," << component.p.y;
    text << (contour.isClosed() ? " Z " : " ");
  }
  return text.str();
}

struct RandomLayout {
  Contour region;
  std::vector<Item> items;
  std::optional<Fiducial> fiducial;
  std::string description;
};

class LayoutSource {
 public:
  explicit LayoutSource(std::uint64_t seed) : mEngine(seed) {}

  RandomLayout next() {
    RandomLayout layout;
    const double scale = pick({1.0, 0.037, 4321.0});
    const double x0 = uniform(-2e3, 2e3) * scale, y0 = uniform(-2e3, 2e3) * scale;
    const double w = uniform(70, 260) * scale, h = uniform(70, 260) * scale;
    layout.region = regionShape(x0, y0, w, h);
    layout.description = "region " + outline(Path(layout.region));
    const double padding = pick({0.0, 0.0, uniform(0.1, 3) * scale});
    const int count = static_cast<int>(uniform(3, 9));
    for (int i = 0; i < count; ++i) {
      const Path shape = itemShape(uniform(4, 60) * scale);
      // Where an item starts plays no part but for the identity check.
      const Transform start =
          Transform::translation(x0 + uniform(0, w * 0.8), y0 + uniform(0, h * 0.8));
      layout.items.push_back({std::to_string(i), shape, start, padding});
      layout.description += "\nitem " + outline(shape.transformed(start));
    }
    if (uniform(0, 3) >= 1) {
      const double side = uniform(5, 15) * scale;
      const Path mark = uniform(0, 2) < 1 ? Path::rectangle(Rectangle(0, 0, side, side))
                                          : lShape(side, side * 0.3);
      const double setOff = pick({0.0, side * 0.2});
      layout.fiducial = Fiducial{mark, Transform::translation(setOff, setOff),
                                 pick({0.0, uniform(0.1, 2) * scale})};
      layout.description += "\nmark " + outline(layout.fiducial->placedPath()) + " padding " +
                            std::to_string(layout.fiducial->padding);
    }
    return layout;
  }

 private:
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(mEngine);
  }
  double pick(std::initializer_list<double> values) {
    std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
    return values.begin()[index(mEngine)];
  }

  static Path lShape(double side, double arm) {
    return Path::polygon(
        std::vector<Point>{{0, 0}, {side, 0}, {side, arm}, {arm, arm}, {arm, side}, {0, side}});
  }

  // A rectangle, one with a corner cut off, or an L.
  Contour regionShape(double x, double y, double w, double h) {
    const double kind = uniform(0, 3);
    std::vector<Point> points;
    if (kind < 1) {
      points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    } else if (kind < 2) {
      points = {{x, y}, {x + w * 0.7, y}, {x + w, y + h * 0.3}, {x + w, y + h}, {x, y + h}};
    } else {
      points = {{x, y},
                {x + w, y},
                {x + w, y + h * 0.5},
                {x + w * 0.6, y + h * 0.5},
                {x + w * 0.6, y + h},
                {x, y + h}};
    }
    return Path::polygon(points).contours()[0];
  }

  Path itemShape(double size) {
    const double a = size * uniform(0.3, 1), b = size;
    switch (static_cast<int>(uniform(0, 7))) {
      case 0: return Path::rectangle(Rectangle(0, 0, b, a));
      case 1: return Path::circle({0, 0}, b / 2);
      case 2:  // U-shaped
        return Path::polygon(std::vector<Point>{{0, 0},
                                                {b * 0.3, 0},
                                                {b * 0.3, a * 0.6},
                                                {b * 0.7, a * 0.6},
                                                {b * 0.7, 0},
                                                {b, 0},
                                                {b, a},
                                                {0, a}});
      case 3: return lShape(b, a * 0.4);
      case 4: return Path::polyline(std::vector<Point>{{0, 0}, {b, a * 0.5}, {b * 0.4, a}});
      case 5: return Path::line({0, 0}, uniform(0, 2) < 1 ? Point(b, 0) : Point(0, b));
      default: {  // a ring
        const Contour outer = Path::circle({0, 0}, b / 2).contours()[0];
        const Contour inner = Path::circle({0, 0}, b / 4).contours()[0].reversed();
        return Path(std::vector<Contour>{outer, inner});
      }
    }
  }

  std::mt19937_64 mEngine;
};

// The faults of one layout, empty when it holds.
std::string faultsOf(const RandomLayout& random, const Strategy& strategy) {
  const Result result = layout(random.items, random.fiducial, random.region, strategy);
  std::string faults;
  std::set<std::string> seen;
  for (const auto& [id, transform] : result.itemTransforms) seen.insert(id);
  for (const std::string& id : result.violatingItems) {
    if (!seen.insert(id).second) faults += "item " + id + " both placed and violating\n";
  }
  if (seen.size() != random.items.size()) faults += "items lost\n";

  std::vector<Item> moved;
  std::vector<Path> laidOut;
  for (const Item& item : random.items) {
    const auto found = result.itemTransforms.find(item.id);
    if (found == result.itemTransforms.end()) continue;
    moved.push_back(
        {item.id, item.path, item.transform.concatenating(found->second), item.padding});
    laidOut.push_back(moved.back().placedPath());
  }
  std::vector<Path> zones;
  if (random.fiducial) {
    for (const Path& copy : result.transformedFiducialPaths(*random.fiducial)) {
      zones.push_back(offset(copy, random.fiducial->padding, Contour::Join::round));
    }
  }
  // Items where they stand are held to the region as the check grows it.
  Path region(random.region.closed());
  if (strategy == Strategy::identity) {
    region = offset(region, region.bounds().minDimension() * 0.001, Contour::Join::bevel);
  }
  faults += layout_test::placementFaults(laidOut, region, zones);
  const Result check = layout(moved, random.fiducial, random.region, Strategy::identity);
  for (const std::string& id : check.violatingItems) faults += "check refuses item " + id + "\n";
  return faults;
}

void expectLayoutsHold(std::uint64_t seed, int count, std::initializer_list<Strategy> strategies) {
  LayoutSource source(seed);
  for (int n = 0; n < count; ++n) {
    const RandomLayout random = source.next();
    for (const Strategy& strategy : strategies) {
      EXPECT_EQ(faultsOf(random, strategy), "")
          << strategy.description() << " of layout " << n << ":\n"
          << random.description;
    }
  }
}

// 30 layouts: rectangles and the identity check are cheap.
TEST(LayoutPropertiesTest, RowsColumnsAndItemsWhereTheyStandHold) {
  expectLayoutsHold(20261219, 30, {Strategy::identity, Strategy::rows, Strategy::columns});
}

// 3 layouts: each rasterises its region into about 100 × 100 cells.
TEST(LayoutPropertiesTest, GridLayoutsHold) { expectLayoutsHold(20261220, 3, {Strategy::grid}); }

}  // namespace
}  // namespace bvx::Layout
