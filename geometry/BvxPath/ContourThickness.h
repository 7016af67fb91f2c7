// Whether a closed contour that does not cross itself is a sliver or a speck: nowhere
// thicker than a given width, so that no disc of that width fits inside it. The area
// operations drop such contours from their answers, being below their tolerance.
#pragma once

#include "BvxPath/Contour.h"

namespace bvx {

// Whether no disc as wide as `width` fits inside the contour, as far as probes from its
// curves find: from points spread along each curve, a probe half the width deep on the
// inner side, which `signedArea` (the contour's) tells, lies less than half the width from
// the contour wherever the contour is thinner than the width there. A contour whose area
// does not even hold such a disc is nowhere that thick.
bool isNowhereThickerThan(const Contour& contour, double width, double signedArea);

}  // namespace bvx
