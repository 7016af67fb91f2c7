// The art types the cut-path tests give their paths, as the numbers the messages carry.
#pragma once

#include "NativeModel.Machines.pb.h"

inline constexpr int kCut = NativeModel::CUT_ART_TYPE;
inline constexpr int kDraw = NativeModel::DRAW_ART_TYPE;
inline constexpr int kScore = NativeModel::SCORE_ART_TYPE;
