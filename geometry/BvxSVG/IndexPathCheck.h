// The one check of an index path against a tree, made before an operation reads or
// changes anything, so a bad path leaves the tree as it was and is never followed out of
// bounds.
#pragma once

#include <string_view>

#include "BvxSVG/Element.h"

namespace bvx::svg {

// Throws PreconditionError unless every position indexes an existing child of the
// element reached so far. The text begins with `context`, then names the position, the
// element it indexes ("... indexed element 3 of non-container path element <path>").
void checkIndexPath(const Element& start, IndexPathView path, std::string_view context);

// The kind's name in these texts: "svg", "group", "definitions", "pattern", "path",
// "text", "image".
std::string_view kindName(Element::Kind kind);

}  // namespace bvx::svg
