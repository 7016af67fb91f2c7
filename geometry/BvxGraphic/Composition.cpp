// The mat list of a composition, the graphics of its mats by mat index and index path,
// and the operations that find mats by identifier.
#include "BvxGraphic/Composition.h"

#include <iterator>

#include "BvxPrimitive/Error.h"

namespace bvx {

void SimpleComposition::checkMatIndex(std::size_t matIndex, bool endAllowed) const {
  // With three mats the valid indices are 0 to 2, and 3 passes only when the end is allowed.
  const std::size_t limit = endAllowed ? mMats.size() + 1 : mMats.size();
  if (matIndex >= limit) {
    throw PreconditionError("Mat " + std::to_string(matIndex) +
                            " does not exist in a composition of " + std::to_string(mMats.size()) +
                            " mats.");
  }
}

// The current count is a valid insertion index, so this appends and the check in insert() cannot
// fail.
void SimpleComposition::add(SimpleMat mat) { insert(std::move(mat), mMats.size()); }

void SimpleComposition::insert(SimpleMat mat, std::size_t index) {
  // The check must come before the iterator arithmetic, since an iterator beyond end() is
  // undefined behaviour.
  checkMatIndex(index, true);
  mMats.insert(mMats.begin() + static_cast<std::ptrdiff_t>(index), std::move(mat));
}

void SimpleComposition::remove(std::size_t matIndex) {
  checkMatIndex(matIndex);
  // Mats after the erased one move down by one index, so indices a caller has kept beyond this
  // point no longer name the same mats.
  mMats.erase(mMats.begin() + static_cast<std::ptrdiff_t>(matIndex));
}

void SimpleComposition::replace(std::size_t matIndex, SimpleMat mat) {
  checkMatIndex(matIndex);
  // Overwrites the slot, so the other mats keep their indices.
  mMats[matIndex] = std::move(mat);
}

void SimpleComposition::move(std::size_t matIndex, std::size_t to) {
  const auto index = static_cast<std::int64_t>(matIndex);
  // Treats the mat as a range of one, so `to` counts in the list without it: for mats A, B, C,
  // moving 0 to 2 gives B, C, A, while 3 is refused.
  move(PositionRange::closed(index, index), to);
}

void SimpleComposition::move(const PositionRange& matRange, std::size_t to) {
  // The bounds are half-open: end - first is the number of mats taken. No bounds means the range
  // does not fit the list.
  const std::optional<PositionRange::Bounds> bounds = matRange.within(mMats.size());
  if (!bounds) {
    throw PreconditionError("Mats in " + matRange.description() +
                            " do not exist in a composition of " + std::to_string(mMats.size()) +
                            " mats.");
  }
  const std::size_t remaining = mMats.size() - (bounds->end - bounds->first);
  // Both checks run before any mat is touched, so a refused move leaves the list as it was. `to`
  // equal to remaining is allowed and puts the block last.
  if (to > remaining) {
    throw PreconditionError("Position " + std::to_string(to) + " is outside 0..." +
                            std::to_string(remaining) + " of the mats left after taking " +
                            matRange.description() + " out.");
  }
  const auto first = mMats.begin() + static_cast<std::ptrdiff_t>(bounds->first);
  const auto end = mMats.begin() + static_cast<std::ptrdiff_t>(bounds->end);
  // Moving the mats into the block leaves emptied-out objects in the list until the erase below
  // drops them. For A, B, C, D, E with positions 1 to 2 moved to 2, the block is B, C, the list
  // shrinks to A, D, E, and the result is A, D, B, C, E.
  std::vector<SimpleMat> block(std::make_move_iterator(first), std::make_move_iterator(end));
  mMats.erase(first, end);
  // Starts again from begin(), because the erase invalidated the iterators first and end.
  mMats.insert(mMats.begin() + static_cast<std::ptrdiff_t>(to),
               std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
}

void SimpleComposition::traverse(const Visitor& visitor) const {
  for (std::size_t m = 0; m < mMats.size(); ++m) {
    // Each mat walks its own graphics, and the lambda adds the mat index to what it reports. The
    // visitor must not add or remove mats of this composition, as that could relocate or destroy
    // the mat being walked.
    mMats[m].traverse([&](const IndexPath& indexPath, const Graphic& graphic) {
      visitor(m, indexPath, graphic);
    });
  }
}

std::vector<std::vector<Graphic>> SimpleComposition::graphics() const {
  std::vector<std::vector<Graphic>> all;
  all.reserve(mMats.size());
  // Every mat contributes one list, even an empty one, so the outer index equals the mat index.
  for (const SimpleMat& mat : mMats) all.push_back(mat.graphics());
  return all;
}

Graphic SimpleComposition::graphic(std::size_t matIndex, IndexPathView indexPath) const {
  // Only the mat index is checked here; the index path is left to the mat.
  checkMatIndex(matIndex);
  return mMats[matIndex].graphic(indexPath);
}

// The mat operations change nothing when they fail, so each edit works on the mat in place.

void SimpleComposition::add(std::vector<Graphic> graphics, std::size_t matIndex,
                            IndexPathView toGraphicAt) {
  // The shorter add() overloads end up here, so this one check covers them all.
  checkMatIndex(matIndex);
  mMats[matIndex].add(std::move(graphics), toGraphicAt);
}

void SimpleComposition::insert(std::vector<Graphic> graphics, std::size_t matIndex,
                               IndexPathView intoGraphicAt, std::int64_t position) {
  // Checks the mat index for every insert() of graphics, as the other overloads forward to this
  // one. The position goes to the mat unchecked.
  checkMatIndex(matIndex);
  mMats[matIndex].insert(std::move(graphics), intoGraphicAt, position);
}

void SimpleComposition::removeGraphics(std::size_t matIndex, IndexPathView fromGraphicAt,
                                       const PositionRange& range) {
  checkMatIndex(matIndex);
  // The mat takes the range first and the path second, the reverse of this method's parameters.
  mMats[matIndex].removeSubrange(range, fromGraphicAt);
}

void SimpleComposition::replace(std::size_t matIndex, IndexPathView indexPath, Graphic graphic) {
  checkMatIndex(matIndex);
  mMats[matIndex].replace(indexPath, std::move(graphic));
}

void SimpleComposition::add(Graphic graphic, std::size_t matIndex) {
  // Wraps the graphic in a list and passes an empty index path, so no parent graphic is named and
  // it is added at the mat's top level.
  add(singleGraphicList(std::move(graphic)), matIndex, IndexPathView());
}

void SimpleComposition::add(std::vector<Graphic> graphics, std::size_t matIndex) {
  add(std::move(graphics), matIndex, IndexPathView());
}

void SimpleComposition::add(Graphic graphic, std::size_t matIndex, IndexPathView toGraphicAt) {
  add(singleGraphicList(std::move(graphic)), matIndex, toGraphicAt);
}

void SimpleComposition::insert(Graphic graphic, std::size_t matIndex, std::int64_t position) {
  insert(singleGraphicList(std::move(graphic)), matIndex, IndexPathView(), position);
}

void SimpleComposition::insert(Graphic graphic, std::size_t matIndex, IndexPathView intoGraphicAt,
                               std::int64_t position) {
  insert(singleGraphicList(std::move(graphic)), matIndex, intoGraphicAt, position);
}

void SimpleComposition::insert(std::vector<Graphic> graphics, std::size_t matIndex,
                               std::int64_t position) {
  insert(std::move(graphics), matIndex, IndexPathView(), position);
}

void SimpleComposition::remove(std::size_t matIndex, std::int64_t position) {
  // A closed range with the same position at both ends covers exactly that one graphic, so single
  // removals share the path of range removals.
  removeGraphics(matIndex, IndexPathView(), PositionRange::closed(position, position));
}

void SimpleComposition::removeGraphics(std::size_t matIndex, const PositionRange& range) {
  removeGraphics(matIndex, IndexPathView(), range);
}

void SimpleComposition::remove(std::size_t matIndex, IndexPathView fromGraphicAt,
                               std::int64_t position) {
  removeGraphics(matIndex, fromGraphicAt, PositionRange::closed(position, position));
}

// A linear search from the front. Identifiers are not checked for uniqueness when mats are added,
// so several may match and the lowest index wins.
std::optional<std::size_t> SimpleComposition::matIndex(const MatID& id) const {
  for (std::size_t i = 0; i < mMats.size(); ++i) {
    if (mMats[i].id() == id.value) return i;
  }
  return std::nullopt;
}

std::optional<SimpleMat> SimpleComposition::mat(const MatID& id) const {
  const std::optional<std::size_t> index = matIndex(id);
  if (!index) return std::nullopt;
  // Returns a copy: editing it does not change the composition until it is handed back through
  // replace().
  return mMats[*index];
}

// Searches again from the start after each removal because the indices have shifted. With
// identifiers a, b, a the first pass removes index 0 and the second index 1, leaving b. Each pass
// shortens the list, so the loop ends.
void SimpleComposition::remove(const MatID& id) {
  while (const std::optional<std::size_t> index = matIndex(id)) remove(*index);
}

void SimpleComposition::replace(const MatID& id, SimpleMat mat) {
  // The new mat brings its own identifier, which is not set to the one searched for, so a later
  // lookup of the old identifier may miss it or find a duplicate further on.
  if (const std::optional<std::size_t> index = matIndex(id)) replace(*index, std::move(mat));
}

// Finds the mat and hands over to the overload that takes an index. Unlike a bad index, an unknown
// identifier is no error and changes nothing, and with duplicates only the first mat is resized.
void SimpleComposition::resizeToBackingSize(const MatID& id, const Size& size,
                                            const std::optional<Inset>& margin,
                                            const std::optional<Inset>& border,
                                            const std::optional<Inset>& padding) {
  if (const std::optional<std::size_t> index = matIndex(id)) {
    resizeToBackingSize(*index, size, margin, border, padding);
  }
}

void SimpleComposition::resizeToMaterialSize(const MatID& id, const Size& size,
                                             const std::optional<Inset>& margin,
                                             const std::optional<Inset>& border,
                                             const std::optional<Inset>& padding) {
  if (const std::optional<std::size_t> index = matIndex(id)) {
    // The std::size_t argument selects the index overload, so this does not call itself. Absent
    // insets are passed on as absent.
    resizeToMaterialSize(*index, size, margin, border, padding);
  }
}

void SimpleComposition::resizeToPlotSize(const MatID& id, const Size& size,
                                         const std::optional<Inset>& margin,
                                         const std::optional<Inset>& border,
                                         const std::optional<Inset>& padding) {
  // The lookup and the resize belong together: an index found earlier could name another mat after
  // an insert, remove or move.
  if (const std::optional<std::size_t> index = matIndex(id)) {
    resizeToPlotSize(*index, size, margin, border, padding);
  }
}

void SimpleComposition::resizeToContentSize(const MatID& id, const Size& size,
                                            const std::optional<Inset>& margin,
                                            const std::optional<Inset>& border,
                                            const std::optional<Inset>& padding) {
  // As with the other resizes by identifier, a caller that must know whether a mat was found has
  // to ask matIndex() first, since nothing is reported back.
  if (const std::optional<std::size_t> index = matIndex(id)) {
    resizeToContentSize(*index, size, margin, border, padding);
  }
}

}  // namespace bvx
