// The load-position checks a machine reports, one line per entry, so that tests compare
// whole lists: "name current/required ok|wrong".
#pragma once

#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"

inline std::vector<std::string> MatLoadEntries(const NativeModel::Bridge::PBMatLoadDeviceState& state) {
  std::vector<std::string> entries;
  for (const auto& entry : state.states()) {
    entries.push_back(entry.name() + " " + entry.current_value() + "/" + entry.required_value() +
                      (entry.is_correct() ? " ok" : " wrong"));
  }
  return entries;
}
