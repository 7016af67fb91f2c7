// The value types of the layout: strategy names, hashing, and the operations that turn a
// result back into paths.
#include <functional>
#include <string>
#include <unordered_map>

#include "BvxLayout/Layout.h"

namespace bvx::Layout {

namespace {

void combineText(Hasher& hasher, std::string_view text) {
  // Equal text hashes alike only within one run of the program, so the combined hash must not be
  // stored or compared across runs.
  hasher.combine(static_cast<std::uint64_t>(std::hash<std::string_view>()(text)));
}

// The first item with each id.
std::unordered_map<std::string_view, const Item*> firstItemByID(std::span<const Item> items) {
  // The keys view the items' own id strings and the values point at the items, so the map must not
  // outlive them. With a repeated id, emplace leaves the earlier entry alone.
  std::unordered_map<std::string_view, const Item*> byID;
  for (const Item& item : items) byID.emplace(item.id, &item);
  return byID;
}

}  // namespace

void Item::hashInto(Hasher& hasher) const {
  combineText(hasher, id);
  path.hashInto(hasher);
  transform.hashInto(hasher);
  hasher.combine(padding);
}

void Fiducial::hashInto(Hasher& hasher) const {
  path.hashInto(hasher);
  transform.hashInto(hasher);
  hasher.combine(padding);
}

std::string_view Strategy::description() const {
  switch (mCase) {
    case Case::identity: return "identity";
    case Case::rows: return "rows";
    case Case::columns: return "columns";
    case Case::grid: return "grid";
  }
  return {};
}

std::optional<Strategy> Strategy::fromDescription(std::string_view text) {
  // Matching goes through description(), so both directions share one set of names. The comparison
  // is exact: "Grid" does not match "grid".
  for (const Strategy& strategy : allCases) {
    if (strategy.description() == text) return strategy;
  }
  return std::nullopt;
}

void Strategy::hashInto(Hasher& hasher) const { combineText(hasher, description()); }

std::map<std::string, Path> Result::transformedItemPaths(std::span<const Item> items) const {
  const auto byID = firstItemByID(items);
  std::map<std::string, Path> paths;
  for (const auto& [id, transform] : itemTransforms) {
    const auto found = byID.find(id);
    // The items given here need not be the ones laid out; a transform whose id is not among them
    // yields no path.
    if (found == byID.end()) continue;
    const Item& item = *found->second;
    // The item's own transform applies first and the layout's after it, because the layout found
    // its transform for the item as already placed.
    paths.emplace(id, item.path.transformed(item.transform.concatenating(transform)));
  }
  return paths;
}

std::vector<Path> Result::transformedFiducialPaths(const Fiducial& fiducial) const {
  std::vector<Path> paths;
  paths.reserve(fiducialTransforms.size());
  for (const Transform& transform : fiducialTransforms) {
    paths.push_back(fiducial.path.transformed(fiducial.transform.concatenating(transform)));
  }
  return paths;
}

std::map<std::string, Path> Result::violatingItemPaths(std::span<const Item> items) const {
  const auto byID = firstItemByID(items);
  std::map<std::string, Path> paths;
  for (const std::string& id : violatingItems) {
    const auto found = byID.find(id);
    // A violating item got no place, so it is returned where its own transform puts it. An id
    // listed twice still gives one path.
    if (found != byID.end()) paths.emplace(id, found->second->placedPath());
  }
  return paths;
}

ItemPaths Result::paths(std::span<const Item> items,
                        const std::optional<Fiducial>& fiducial) const {
  return {transformedItemPaths(items),
          fiducial ? transformedFiducialPaths(*fiducial) : std::vector<Path>(),
          violatingItemPaths(items)};
}

}  // namespace bvx::Layout
