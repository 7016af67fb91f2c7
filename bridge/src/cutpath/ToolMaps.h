// The two tool maps of a mat cut. LineToolMap: line type (PBArtType) to the tool type
// (PBToolType) selected for it. MountedToolMap: clamp kind (1 blade clamp, 0 accessory
// clamp) to the tool type last mounted there.
#pragma once

#include <map>

using LineToolMap = std::map<int, int>;
using MountedToolMap = std::map<int, int>;

// The value stored for `key`, or 0 (NONE_TT for a line type without a tool).
int LookupToolLocationValue(int key, const std::map<int, int>& map);
