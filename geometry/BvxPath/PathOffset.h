// The offset of a path: every closed boundary moved by a signed distance, the corners
// between neighbouring offset curves filled by bevel, miter or round joins, overlaps
// resolved and slivers removed. The geometry commands, the nesting layout and the
// concentric fill call it.
#pragma once

#include "BvxPath/Contour.h"
#include "BvxPath/OffsetDebug.h"
#include "BvxPath/Path.h"

namespace bvx {

// The boundary contours of the path's closed area grown by delta (shrunk when delta is
// negative): counter-clockwise outer boundaries and clockwise holes. Open contours take no
// part. Boundaries narrower than twice a shrinking distance vanish. `debug` (may be null)
// receives what was dropped, trimmed and joined; it never changes the result. The result
// may be empty, except when growing: a growth that would lose every shape, which happens
// only to shapes thinner than their coordinates resolve, throws PreconditionError.
Path offset(const Path& path, double delta, Contour::Join join, OffsetDebug* debug = nullptr);

}  // namespace bvx
