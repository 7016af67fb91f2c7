// The serial ports the last device listing found. Only these are ever opened: a device
// record names its port, and a record can come from the host, so a path that no
// listing produced (a regular file, a missing path, any other device) is refused
// before it is touched.
#pragma once

#include <set>
#include <string>

void SetListedSerialPorts(std::set<std::string> paths);
bool IsListedSerialPort(const std::string& path);
