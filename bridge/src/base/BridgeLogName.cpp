// The process-wide bridge log name, read by every thread that logs.
#include "base/BridgeLogName.h"

#include <mutex>

namespace {

std::mutex& NameMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& CurrentName() {
  static std::string name = "DEVICE";
  return name;
}

}  // namespace

std::string BridgeLogName() {
  std::lock_guard<std::mutex> lock(NameMutex());
  return CurrentName();
}

void SetBridgeLogName(const std::string& name) {
  if (name.empty()) return;
  std::lock_guard<std::mutex> lock(NameMutex());
  CurrentName() = name;
}
