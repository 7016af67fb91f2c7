// Draw vectors as one short line of text, so tests compare whole vector lists with
// their expected form exactly: "M 10 20, L 30 20, C 0 0" (shortest round-trip
// numbers; C for curve vectors, other kinds by number).
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"

std::string VectorsText(const NativeModel::Bridge::PBDrawVectors& vectors);
// Appends one vector of a kind at (x, y).
void AddVector(NativeModel::Bridge::PBDrawVectors& vectors, NativeModel::Bridge::PBDrawVectorType kind, double x,
               double y);
std::string VectorsText(const NativeModel::Bridge::PBDrawVector& vector);
// The same, with every coordinate rounded to `decimals` places first (for vectors that
// come from trigonometry).
std::string RoundedVectorsText(const NativeModel::Bridge::PBDrawVectors& vectors, int decimals);
