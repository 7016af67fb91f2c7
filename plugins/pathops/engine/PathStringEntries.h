// Plain-function entries of the path engine for callers that hold no engine: each makes
// its own engine, runs one operation and hands back a text in a heap buffer that the
// caller releases with FreePathString.
#pragma once

#include <cstdint>

char* CombinePathStrings(const char* pathA, const char* pathB, int32_t operation);
void SlicePathStrings(const char* pathA, const char* pathB, char** aMinusB, char** bMinusA, char** intersection);
char* OffsetPathString(const char* path, int32_t joinType, double distance, double miterDistance,
                       double joinThresholdFactor);
bool PathStringHasOverlaps(const char* path);
void FreePathString(char* text);
