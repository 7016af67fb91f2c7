// JSON dumps of requests and answers for the trace log.
#include "EnvelopeDump.h"

#include "util/JsonUtil.h"
#include "util/KelvoLog.h"

void DumpEnvelope(const std::string& logName, const char* heading,
                  const NativePathOperation::PBPathOperationInteractionMessage& envelope) {
  if (!KelvoFILELog::Enabled(logName, TRACE)) return;
  NativePathOperation::PBPathOperationInteractionMessage copy = envelope;
  // Every settings field is blanked: the key lives in one of them, and they mean
  // nothing to this program.
  if (copy.has_user_settings()) {
    copy.clear_user_settings();
    copy.mutable_user_settings()->set_settings10("(redacted)");
  }
  std::string json;
  JsonUtil::ToString(copy, json);
  KELVO_LOG(logName, TRACE) << heading << json;
}
