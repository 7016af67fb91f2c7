// Random values for the session commands. Session requests carry bytes that an
// observer of the line must not predict, so they come from the kernel's random source
// (the same one as EncryptionUtil::GenerateBytes), never from a seeded generator.
#pragma once

#include <cstdint>
#include <vector>

#include "util/GeometryValues.h"

uint8_t RandomByte();
// A uniform double in [min(a, b), max(a, b)).
double RandomDoubleInRange(double a, double b);
// Appends `count` random points of the segment whose x lies between the bounds,
// clamped into the segment's x range. A vertical segment gives points along it.
void RandomPointsOnLine(const _POINTDOUBLE& start, const _POINTDOUBLE& end, double low, double high, int count,
                        std::vector<_POINTDOUBLE>& out);
