// Paths reach the bridge in points; the machines count in inches.
#pragma once

inline constexpr double kPointsPerInch = 72.0;
