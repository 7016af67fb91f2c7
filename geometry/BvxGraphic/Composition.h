// A composition: the ordered mats of a multi-mat job. Mats and their graphics can be
// added, edited, laid out, moved between mats and resized (Composition.cpp edits,
// CompositionPlacement.cpp places graphics row by row, CompositionMoves.cpp moves and
// resizes). A composition is a value; every operation changes only the composition it is
// called on. Mat indices, positions, ranges and index paths are preconditions: a broken
// one throws PreconditionError and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BvxGraphic/Graphic.h"
#include "BvxGraphic/SimpleMat.h"

namespace bvx {

// Decides where a graphic goes: gets the graphic (already given its new transform), the mat
// and the graphic's frame there, and answers the frame to give it, or none. As an adjuster
// of place() an answer replaces the frame; as the confirmation of canPlace() an answer
// means yes and none means no.
using PlacementAdjuster =
    std::function<std::optional<Rectangle>(const Graphic&, const SimpleMat&, const Rectangle&)>;

// A mat cut from a template and the index of that template.
struct PlacedMat {
  SimpleMat mat;
  std::size_t templateUsed;
};

// The outcome of spreading graphics over mats cut from templates.
struct TemplatePlacement {
  std::vector<PlacedMat> mats;
  // The graphics that found no place, in their given order.
  std::vector<Graphic> remainingGraphics;
};

// The identifier of a mat, for the operations that find mats by it.
struct MatID {
  std::string value;
};

// Top-level graphic indices of a mat; none selects them all.
using GraphicSelection = std::optional<std::set<std::int64_t>>;

class SimpleComposition {
 public:
  using Visitor = std::function<void(std::size_t matIndex, const IndexPath&, const Graphic&)>;

  explicit SimpleComposition(std::vector<SimpleMat> mats = {}) : mMats(std::move(mats)) {}
  // The graphics spread over mats cut from the templates, in order; none as soon as one
  // graphic fits on none of them.
  static std::optional<SimpleComposition> placing(std::vector<Graphic> graphics,
                                                  const std::vector<SimpleMat>& templates,
                                                  const PlacementAdjuster& adjuster = {});

  // --- Mats (Composition.cpp) ---------------------------------------------------------------
  const std::vector<SimpleMat>& mats() const { return mMats; }
  void add(SimpleMat mat);
  // Before the index; the count appends.
  void insert(SimpleMat mat, std::size_t index);
  void remove(std::size_t matIndex);
  void replace(std::size_t matIndex, SimpleMat mat);
  void move(std::size_t matIndex, std::size_t to);
  // Takes the mats out, keeping their order, and inserts them as one block before
  // position `to` of the shortened list.
  void move(const PositionRange& matRange, std::size_t to);

  // --- Graphics by mat index and index path (Composition.cpp) -----------------------------
  // Every graphic below each mat's root, mat by mat, depth first; never a root.
  void traverse(const Visitor& visitor) const;
  // Each mat's top-level graphics, in mat order.
  std::vector<std::vector<Graphic>> graphics() const;
  Graphic graphic(std::size_t matIndex, IndexPathView indexPath) const;
  void add(Graphic graphic, std::size_t matIndex);
  void add(std::vector<Graphic> graphics, std::size_t matIndex);
  void add(Graphic graphic, std::size_t matIndex, IndexPathView toGraphicAt);
  void add(std::vector<Graphic> graphics, std::size_t matIndex, IndexPathView toGraphicAt);
  void insert(Graphic graphic, std::size_t matIndex, std::int64_t position);
  void insert(Graphic graphic, std::size_t matIndex, IndexPathView intoGraphicAt,
              std::int64_t position);
  void insert(std::vector<Graphic> graphics, std::size_t matIndex, std::int64_t position);
  void insert(std::vector<Graphic> graphics, std::size_t matIndex, IndexPathView intoGraphicAt,
              std::int64_t position);
  void remove(std::size_t matIndex, std::int64_t position);
  void removeGraphics(std::size_t matIndex, const PositionRange& range);
  void remove(std::size_t matIndex, IndexPathView fromGraphicAt, std::int64_t position);
  void removeGraphics(std::size_t matIndex, IndexPathView fromGraphicAt,
                      const PositionRange& range);
  // Replaces exactly the graphic at the path; the empty path changes nothing.
  void replace(std::size_t matIndex, IndexPathView indexPath, Graphic graphic);

  // --- Mats found by identifier (Composition.cpp) -------------------------------------------
  // The first mat (lowest index) with the identifier, or none.
  std::optional<SimpleMat> mat(const MatID& id) const;
  std::optional<std::size_t> matIndex(const MatID& id) const;
  // Every mat with the identifier.
  void remove(const MatID& id);
  // The first mat with the identifier; nothing when there is none.
  void replace(const MatID& id, SimpleMat mat);
  void resizeToBackingSize(const MatID& id, const Size& size,
                           const std::optional<Inset>& margin = std::nullopt,
                           const std::optional<Inset>& border = std::nullopt,
                           const std::optional<Inset>& padding = std::nullopt);
  void resizeToMaterialSize(const MatID& id, const Size& size,
                            const std::optional<Inset>& margin = std::nullopt,
                            const std::optional<Inset>& border = std::nullopt,
                            const std::optional<Inset>& padding = std::nullopt);
  void resizeToPlotSize(const MatID& id, const Size& size,
                        const std::optional<Inset>& margin = std::nullopt,
                        const std::optional<Inset>& border = std::nullopt,
                        const std::optional<Inset>& padding = std::nullopt);
  void resizeToContentSize(const MatID& id, const Size& size,
                           const std::optional<Inset>& margin = std::nullopt,
                           const std::optional<Inset>& border = std::nullopt,
                           const std::optional<Inset>& padding = std::nullopt);

  // --- Placement (CompositionPlacement.cpp) --------------------------------------------------
  // The free rectangle of the size (only its width and height count) in the mat's next row
  // position: right of what reaches into the current row, with a gap of 10, bottom-aligned
  // with what is already on the mat; else at the start of a new row below everything.
  static std::optional<Rectangle> placementRectangle(const Rectangle& size, const SimpleMat& mat);
  // The graphic's transform moved (and, when only that fits, turned by −π/2) into its free
  // rectangle.
  static std::optional<Transform> placement(const Graphic& graphic, const SimpleMat& mat);
  static bool canPlace(const Graphic& graphic, const SimpleMat& mat,
                       const PlacementAdjuster& confirmation = {});
  // Always adds the graphic: without a place its transform becomes the identity.
  static void place(Graphic graphic, SimpleMat& mat, const PlacementAdjuster& adjuster = {});
  // Fills fresh mats cut from each template in turn. A template stops being used once a
  // fresh mat cut from it receives nothing, also when the template holds graphics itself.
  static TemplatePlacement place(std::vector<Graphic> graphics,
                                 const std::vector<SimpleMat>& templates,
                                 const PlacementAdjuster& adjuster = {});
  void layout(Graphic graphic, std::size_t matIndex);

  // --- Moves and resizes (CompositionMoves.cpp) -------------------------------------------
  // Appends the selected top-level graphics of mat `from` to mat `to`: each keeps its place
  // when that is inside the target's content and free, else it is placed, else pushed
  // inside the content. The source keeps its other graphics, or is removed with the flag.
  // Moving a mat's graphics onto the same mat changes nothing.
  void moveGraphics(std::size_t from, const GraphicSelection& selection, std::size_t to,
                    bool removeSourceMat);
  // The same onto a new mat of the dimensions, inserted right after the source.
  void moveGraphicsToNewMat(std::size_t from, const GraphicSelection& selection,
                            const MatDimensions& dimensions, bool removeSourceMat);
  // A new mat (with a new identifier) of the dimensions that holds all the mat's graphics.
  void resize(std::size_t matIndex, const MatDimensions& dimensions);
  // Absent insets keep the mat's own.
  void resizeToBackingSize(std::size_t matIndex, const Size& size,
                           const std::optional<Inset>& margin = std::nullopt,
                           const std::optional<Inset>& border = std::nullopt,
                           const std::optional<Inset>& padding = std::nullopt);
  void resizeToMaterialSize(std::size_t matIndex, const Size& size,
                            const std::optional<Inset>& margin = std::nullopt,
                            const std::optional<Inset>& border = std::nullopt,
                            const std::optional<Inset>& padding = std::nullopt);
  void resizeToPlotSize(std::size_t matIndex, const Size& size,
                        const std::optional<Inset>& margin = std::nullopt,
                        const std::optional<Inset>& border = std::nullopt,
                        const std::optional<Inset>& padding = std::nullopt);
  void resizeToContentSize(std::size_t matIndex, const Size& size,
                           const std::optional<Inset>& margin = std::nullopt,
                           const std::optional<Inset>& border = std::nullopt,
                           const std::optional<Inset>& padding = std::nullopt);
  // A new, empty mat of the dimensions with a new identifier; the template is not read.
  SimpleMat matFrom(const SimpleMat& templateMat, const MatDimensions& dimensions) const;

 private:
  // Throws unless the index names a mat (or, with `end` allowed, the position after the last).
  void checkMatIndex(std::size_t matIndex, bool endAllowed = false) const;

  std::vector<SimpleMat> mMats;
};

}  // namespace bvx
