// The state the device-traffic log and the message traces share: the folder, the
// current file paths and counters, under one mutex.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct TrafficLogState {
  std::mutex mutex;
  std::string folder;
  std::string devicePath;
  std::string summaryPath;
  std::string tracePath;
  int32_t recordCounter = 0;
  int32_t fileGeneration = 0;
};

TrafficLogState& SharedTrafficLogState();

// Appends `text` to the file; a file that cannot be opened loses the text.
void AppendToFile(const std::string& path, const std::string& text);
// The local time as "%Y_%m_%d_%H_%M_%S".
std::string FileTimeText();
