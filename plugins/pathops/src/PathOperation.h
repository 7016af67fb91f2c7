// The context of one path-operation request: where its log lines and debug documents
// go and the path key, built once per run and handed to the handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativePathOperation.pb.h"

class PathOperation {
 public:
  // Stores the three values and, when verbose logging is on, creates the debug folder.
  PathOperation(std::string logName, std::string logsFolder, std::vector<uint8_t> pathKey);
  ~PathOperation();
  PathOperation(const PathOperation&) = delete;
  PathOperation& operator=(const PathOperation&) = delete;

  // Joins every placed path into one outline at the group origin.
  void Weld(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
            NativePathOperation::PathResult& result);
  // Cuts A and B into A minus B, B minus A and their shared part.
  void Slice(const NativePathOperation::PathData& pathA, const NativePathOperation::PathData& pathB,
             NativePathOperation::SliceResult& answer);
  // One-bit image to outline path data, into `fxg`.
  void TraceImage(const NativePathOperation::TraceImageData& data, std::string& fxg);
  // Fills every placed path and appends one result holding all the fills.
  void VectorFill(const google::protobuf::RepeatedPtrField<NativePathOperation::PathData>& paths,
                  const NativePathOperation::PBMatVectorFillData& settings,
                  google::protobuf::RepeatedPtrField<NativePathOperation::PathResult>& results);

  const std::string& LogName() const { return mLogName; }
  const std::vector<uint8_t>& PathKey() const { return mPathKey; }

 private:
  std::string mLogName;      // empty: no log lines
  std::string mLogsFolder;   // "Logs" in the marker folder on the desktop
  std::string mDebugFolder;  // "PathOperation" in the log folder
  std::vector<uint8_t> mPathKey;
};
