// The listed serial ports, shared by the listing thread and the opening thread.
#include "transport/ListedSerialPorts.h"

#include <mutex>

namespace {

struct Listed {
  std::mutex mutex;
  std::set<std::string> paths;
};

Listed& ListedPorts() {
  static Listed listed;
  return listed;
}

}  // namespace

void SetListedSerialPorts(std::set<std::string> paths) {
  Listed& listed = ListedPorts();
  std::lock_guard<std::mutex> lock(listed.mutex);
  listed.paths = std::move(paths);
}

bool IsListedSerialPort(const std::string& path) {
  Listed& listed = ListedPorts();
  std::lock_guard<std::mutex> lock(listed.mutex);
  return !path.empty() && listed.paths.count(path) != 0;
}
