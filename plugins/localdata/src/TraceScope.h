// The "--> Name" / "<-- Name" trace lines that frame every store operation.
#pragma once

#include <string>

#include "util/KelvoLog.h"

// Keeps a reference to the log name and the bare operation pointer, so both must outlive the
// scope. The closing line is also written when an exception unwinds the operation.
class TraceScope {
 public:
  TraceScope(const std::string& logName, const char* operation) : mLogName(logName), mOperation(operation) {
    if (!mLogName.empty()) KELVO_LOG(mLogName, TRACE) << "--> " << mOperation;
  }
  ~TraceScope() {
    if (!mLogName.empty()) KELVO_LOG(mLogName, TRACE) << "<-- " << mOperation;
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  const std::string& mLogName;
  const char* mOperation;
};
