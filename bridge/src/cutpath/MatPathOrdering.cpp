#include "cutpath/MatPathOrdering.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "cutpath/ToolSettingsRules.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr int kMostPathsOrderedByProximity = 9999;
// Nothing this far away (in the weighted distance) counts as near.
constexpr double kNearLimit = 99999.0;
constexpr double kVerticalWeight = 5.0;
constexpr double kFirstBand = 0.1;
constexpr double kBandGrowth = 7.2;  // 0.1 inch

struct Entry {
  double inX, inY, outX, outY, lowerEdge;
  int index;  // in the mat as it came
};

double LowerEdge(const nb::PBMatPathData& path) {
  return path.bounding_box().point().y() + path.bounding_box().size().height();
}

double WeightedDistance(double x, double y, double toX, double toY) {
  const double dx = x - toX;
  const double dy = kVerticalWeight * (y - toY);
  return std::sqrt(dx * dx + dy * dy);
}

bool IsPenLine(int line) { return line == NativeModel::DRAW_ART_TYPE || IsPenTipLine(line); }

// The entry nearest to (x, y) among those whose lower edge the band has reached; with
// `capped`, only one strictly nearer than the limit. The first of equals wins.
std::optional<size_t> Nearest(const std::vector<Entry>& pool, double x, double y, double band, bool capped) {
  std::optional<size_t> best;
  double bestDistance = capped ? kNearLimit : 0.0;
  for (size_t i = 0; i < pool.size(); ++i) {
    if (!(pool[i].lowerEdge <= band)) continue;
    const double distance = WeightedDistance(pool[i].inX, pool[i].inY, x, y);
    if ((!best && !capped) || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Steps the band may grow one at a time before a far edge is reached in one jump
// (about 30 million points, some miles of material).
constexpr double kMostSingleSteps = 1 << 22;

// The band grown by whole steps, as often as it takes, until it reaches `edge`.
double GrowBandTo(double band, double edge) {
  if ((edge - band) / kBandGrowth > kMostSingleSteps) band += std::floor((edge - band) / kBandGrowth) * kBandGrowth;
  while (band < edge) {
    const double grown = band + kBandGrowth;
    if (grown == band) return edge;  // a step below the band's precision
    band = grown;
  }
  return band;
}

}  // namespace

int ArtTypeOrder(int lineType) {
  switch (lineType) {
    case NativeModel::SCORE_ART_TYPE: return 1;
    case NativeModel::DRAW_ART_TYPE: return 2;
    case NativeModel::DEBOSS_ART_TYPE: return 3;
    case NativeModel::DEBOSS_BROAD_ART_TYPE: return 4;
    case NativeModel::ENGRAVE_ART_TYPE: return 5;
    case NativeModel::CORVEL_FINE_ART_TYPE:
    case NativeModel::CORVEL_REGULAR_ART_TYPE:
    case NativeModel::CORVEL_BOLD_ART_TYPE: return 6;
    case NativeModel::PERFORATE_STITCH_ART_TYPE: return 9;
    case NativeModel::PERFORATE_ART_TYPE: return 10;
    case NativeModel::WAVE_ART_TYPE: return 11;
    case NativeModel::CUT_ART_TYPE: return 12;
    case NativeModel::AUTO_CUTOFF_TYPE: return 99;
    default: return std::numeric_limits<int32_t>::max();
  }
}

bool IsPlaceable(const nb::PBMatPathData& path) {
  const auto finite = [](const NativeModel::PBPoint& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
  const auto& box = path.bounding_box();
  return path.quadrant() != kUnplaceableQuadrant && finite(path.in_point()) && finite(path.out_point()) &&
         finite(box.point()) && std::isfinite(box.size().width()) && std::isfinite(box.size().height()) &&
         std::isfinite(LowerEdge(path));
}

bool MatPathPrecedes(const std::string& firstPen, int sortingMethod, const nb::PBMatPathData& a,
                     const nb::PBMatPathData& b) {
  const bool aPlaced = IsPlaceable(a);
  if (aPlaced != IsPlaceable(b)) return aPlaced;
  if (a.quadrant() != b.quadrant()) {
    return sortingMethod == nb::VTMS_CSI_Y_DECREASING ? a.quadrant() > b.quadrant() : a.quadrant() < b.quadrant();
  }
  const int rankA = ArtTypeOrder(a.actual_path_type());
  const int rankB = ArtTypeOrder(b.actual_path_type());
  if (rankA != rankB) return rankA < rankB;
  if (IsPenLine(a.actual_path_type())) {
    const bool aFirst = a.path_color() == firstPen;
    const bool bFirst = b.path_color() == firstPen;
    if (aFirst != bFirst) return aFirst;
    if (a.path_color() != b.path_color()) return a.path_color() < b.path_color();
  }
  if (a.art_tool() != b.art_tool()) return a.art_tool() < b.art_tool();
  return a.distinguishing_feature() < b.distinguishing_feature();
}

void OrderMatPathsByProximity(nb::PBMatPathData& mat) {
  std::vector<Entry> pool;
  std::vector<int> order;
  std::vector<int> unplaceable;
  for (int i = 0; i < mat.image_data_size(); ++i) {
    const nb::PBMatPathData& path = mat.image_data(i);
    if (!IsPlaceable(path)) {
      unplaceable.push_back(i);
      continue;
    }
    pool.push_back(
        {path.in_point().x(), path.in_point().y(), path.out_point().x(), path.out_point().y(), LowerEdge(path), i});
  }

  // The start is where the path nearest the origin ends; that path is not taken yet.
  double x = 0.0;
  double y = 0.0;
  if (const auto seed = Nearest(pool, 0.0, 0.0, std::numeric_limits<double>::infinity(), true)) {
    x = pool[*seed].outX;
    y = pool[*seed].outY;
  }
  double band = kFirstBand;
  while (!pool.empty()) {
    std::optional<size_t> next = Nearest(pool, x, y, band, true);
    if (!next) {
      // The band only grows, and only a path whose lower edge it reaches can change the
      // choice: it grows straight to the next such edge. Past the last edge nothing
      // nearer than the limit will ever come, so the nearest path is taken.
      std::optional<double> nextEdge;
      for (const Entry& entry : pool) {
        if (entry.lowerEdge > band && (!nextEdge || entry.lowerEdge < *nextEdge)) nextEdge = entry.lowerEdge;
      }
      if (nextEdge) {
        band = GrowBandTo(band, *nextEdge);
        continue;
      }
      next = Nearest(pool, x, y, band, false);
    }
    order.push_back(pool[*next].index);
    x = pool[*next].outX;
    y = pool[*next].outY;
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(*next));
  }
  order.insert(order.end(), unplaceable.begin(), unplaceable.end());

  google::protobuf::RepeatedPtrField<nb::PBMatPathData> ordered;
  for (const int index : order) ordered.Add()->Swap(mat.mutable_image_data(index));
  mat.mutable_image_data()->Swap(&ordered);
}

void SortMatPaths(nb::PBMatPathData& mat, const std::string& firstPen, int sortingMethod) {
  if (mat.image_data_size() <= kMostPathsOrderedByProximity) {
    if (sortingMethod == nb::VTMS_CSI_Y_INCREASING || sortingMethod == nb::VTMS_CSI_Y_DECREASING) {
      OrderMatPathsByProximity(mat);
    }
    if (sortingMethod == nb::VTMS_CSI_Y_DECREASING) {
      std::reverse(mat.mutable_image_data()->pointer_begin(), mat.mutable_image_data()->pointer_end());
    }
  }
  std::stable_sort(mat.mutable_image_data()->pointer_begin(), mat.mutable_image_data()->pointer_end(),
                   [&](const nb::PBMatPathData* a, const nb::PBMatPathData* b) {
                     return MatPathPrecedes(firstPen, sortingMethod, *a, *b);
                   });
}
