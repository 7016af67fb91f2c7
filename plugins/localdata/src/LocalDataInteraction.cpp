// The session loop and the framing, stamping and tracing of its envelopes.
#include "LocalDataInteraction.h"

#include <SQLiteCpp/Exception.h>

#include <memory>

#include "DiskFaultSetting.h"
#include "TraceDump.h"
#include "util/CommonError.h"
#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/ProcessUtil.h"

namespace {

constexpr char kParseFailedText[] = "outMessage.ParseFromArray FAILED";
constexpr int32_t kDatabaseErrorNumber = 4;
constexpr int32_t kExceptionErrorNumber = 5;

void SetError(NativeLocalData::PBLocalDataInteractionMessage& envelope, const std::string& text, int32_t number) {
  NativeLocalData::ResponseError* error = envelope.mutable_response_error();
  error->set_error(text);
  error->set_error_num(number);
}

}  // namespace

LocalDataInteraction::LocalDataInteraction(uint32_t userId, const std::string& logName, const std::string& sharedKey,
                                           const std::string& appDataPath, const std::string& localDataDirectoryName,
                                           bool rebuild)
    : mLogName(logName), mStore(userId, logName, appDataPath, localDataDirectoryName, sharedKey, rebuild) {}

bool LocalDataInteraction::ReadMessage(std::string logName, NativeLocalData::PBLocalDataInteractionMessage& envelope) {
  try {
    if (!ProcessUtil::ReadProtoMessage(envelope)) return false;
  } catch (CommonError* raw) {
    std::unique_ptr<CommonError> error(raw);
    // Any other refusal means the length itself was impossible: nothing after it
    // can be found again.
    if (error->message != kParseFailedText) throw BrokenFrameError(error->message);
    throw error.release();
  }
  envelope.set_processing_time(DateUtil::GetMSSinceLaunch());
  if (!logName.empty()) KELVO_LOG(logName, TRACE) << "REQUEST:\n" << DescribeEnvelope(envelope);
  return true;
}

void LocalDataInteraction::WriteMessage(NativeLocalData::PBLocalDataInteractionMessage& envelope,
                                        const std::string& logName) {
  if (!logName.empty() && KelvoFILELog::Enabled(logName, TRACE)) {
    KELVO_LOG(logName, TRACE) << "RESPONSE:\n" << DescribeEnvelope(envelope);
    KELVO_LOG(logName, TRACE) << "RESPONSE COMPLETE";
  }
  if (envelope.processing_time() > 0) {
    envelope.set_processing_time(DateUtil::GetMSSinceLaunch() - envelope.processing_time());
  }
  ProcessUtil::WriteProtoMessage(envelope);
  NoteAnswerWritten();
}

void LocalDataInteraction::RunMessageLoop() {
  NativeLocalData::PBLocalDataInteractionMessage envelope;
  bool keepGoing = true;
  while (keepGoing) {
    try {
      // Read into a fresh message: a frame that does not parse leaves the previous
      // envelope, ids and all, to carry the error.
      NativeLocalData::PBLocalDataInteractionMessage incoming;
      if (!ReadMessage(mLogName, incoming)) return;
      envelope = std::move(incoming);
      keepGoing = DispatchRequest(mStore, envelope);
      envelope.clear_request();
    } catch (const BrokenFrameError&) {
      throw;
    } catch (CommonError* raw) {
      std::unique_ptr<CommonError> error(raw);
      SetError(envelope, error->message, error->errorNumber);
    } catch (const SQLite::Exception& error) {
      SetError(envelope, error.what(), kDatabaseErrorNumber);
    } catch (const std::exception& error) {
      SetError(envelope, error.what(), kExceptionErrorNumber);
    } catch (...) {
      SetError(envelope, "UNKNOWN ERROR OCCURRED", kExceptionErrorNumber);
    }
    WriteMessage(envelope, mLogName);
  }
}
