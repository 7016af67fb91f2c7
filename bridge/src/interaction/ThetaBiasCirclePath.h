// One circle of the theta-bias calibration as an SVG path text in points: a start
// point on the circle and four cubic segments around it, turned by the host's start
// angle, mirrored for the counter-clockwise mode, turned half a turn when the circle is
// cut from the other side, and moved to its centre.
#pragma once

#include <string>

// `radius`, `x` and `y` in inches; numbers with at most seven significant digits.
std::string BuildCirclePath(bool ccw, bool turnedOver, float radius, float x, float y, float startAngleRadians);
