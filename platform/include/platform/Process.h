// Facts about the running process that the desktop platform answers through its
// process-information object.
#pragma once

#include <string>

namespace platform {

// The identifier of the running process.
long CurrentProcessId();

// The absolute file-system path of the running executable, or empty when the
// kernel does not tell it.
std::string ExecutablePath();

}  // namespace platform
