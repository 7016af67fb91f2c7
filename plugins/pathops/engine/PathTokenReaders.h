// Readers of the separators, command letters and numbers of the engine's path text, and
// its comparison of doubles under one of its two epsilons.
#pragma once

#include <cstddef>
#include <cstdint>

// (Inline: asked for every byte of every text.)
inline bool IsPathSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }
inline bool IsPathCommandLetter(char c) {
  switch (c) {
    case 'A':
    case 'C':
    case 'H':
    case 'L':
    case 'M':
    case 'Q':
    case 'S':
    case 'T':
    case 'V':
    case 'Z':
    case 'a':
    case 'c':
    case 'h':
    case 'l':
    case 'm':
    case 'q':
    case 's':
    case 't':
    case 'v':
    case 'z': return true;
    default: return false;
  }
}

// Each reader works on text[position, end) and advances position in place.
inline void SkipPathSeparators(const char* text, size_t& position, size_t end) {
  size_t p = position;  // a local index the loop keeps in a register
  while (p < end && IsPathSeparator(text[p])) ++p;
  position = p;
}
char ReadPathCommand(const char* text, size_t& position, size_t end);
double ReadPathNumber(const char* text, size_t& position, size_t end);
// Reads count numbers in a row into values, as count calls of ReadPathNumber would.
void ReadPathNumbers(const char* text, size_t& position, size_t end, double* values, size_t count);

bool NearlyEqual(double a, double b, bool doublePrecision);
