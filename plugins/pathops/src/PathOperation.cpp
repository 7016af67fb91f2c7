// Construction and teardown of the request context.
#include "PathOperation.h"

#include <algorithm>

#include "util/KelvoLog.h"
#include "util/PathUtil.h"

PathOperation::PathOperation(std::string logName, std::string logsFolder, std::vector<uint8_t> pathKey)
    : mLogName(std::move(logName)),
      mLogsFolder(std::move(logsFolder)),
      mDebugFolder(PathUtil::CombinePath(mLogsFolder, "PathOperation")),
      mPathKey(std::move(pathKey)) {
  KELVO_LOG(mLogName, TRACE) << "--> "
                             << "PathOperation";
  if (KelvoFILELog::ReportingLevel() >= DEBUG) PathUtil::CreateFolder(mDebugFolder);
  KELVO_LOG(mLogName, TRACE) << "<-- "
                             << "PathOperation";
}

PathOperation::~PathOperation() {
  // The key leaves memory with the context rather than whenever the allocator reuses it.
  std::fill(mPathKey.begin(), mPathKey.end(), uint8_t(0));
}
