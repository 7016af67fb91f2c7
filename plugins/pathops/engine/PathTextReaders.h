// Readers of the separators, command letters and numbers of the engine's path text, and
// its comparison of doubles under one of its two epsilons.
#pragma once

#include <cstddef>

bool IsPathSeparator(char c);
bool IsPathCommandLetter(char c);

// Each reader works on text[position, end) and advances position in place.
void SkipPathSeparators(const char* text, size_t& position, size_t end);
char ReadPathCommand(const char* text, size_t& position, size_t end);
double ReadPathNumber(const char* text, size_t& position, size_t end);

bool NearlyEqual(double a, double b, bool doublePrecision);
