// The "--> Name" / "<-- Name" trace lines that frame every store operation.
#pragma once

#include <string>

#include "util/KelvoLog.h"

class TraceScope {
 public:
  TraceScope(const std::string& logName, const char* operation) : logName_(logName), operation_(operation) {
    if (!logName_.empty()) KELVO_LOG(logName_, TRACE) << "--> " << operation_;
  }
  ~TraceScope() {
    if (!logName_.empty()) KELVO_LOG(logName_, TRACE) << "<-- " << operation_;
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  const std::string& logName_;
  const char* operation_;
};
