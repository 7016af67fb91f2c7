// The session loop and the framing, stamping and tracing of its envelopes.
#include "LocalDataInteraction.h"

#include <SQLiteCpp/Exception.h>

#include <memory>

#include "ErrorAnswers.h"
#include "OversizedRequest.h"
#include "StoreSeams.h"
#include "TraceDump.h"
#include "util/CommonError.h"
#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/ProcessUtil.h"

// Runs the request loop over standard input and output. A frame is read into a fresh envelope,
// stamped, dispatched on the store, and the same envelope is written back with either a response
// or an error. Failures inside one turn become error answers and the loop goes on, except a broken
// frame, which leaves it. The two static methods hold no state, so the start-up code can use them
// before a session object exists.
LocalDataInteraction::LocalDataInteraction(uint32_t userId, const std::string& logName, const std::string& sharedKey,
                                           const std::string& appDataPath, const std::string& localDataDirectoryName,
                                           bool rebuild)
    : mLogName(logName), mStore(userId, logName, appDataPath, localDataDirectoryName, sharedKey, rebuild) {}

bool LocalDataInteraction::ReadMessage(std::string logName, NativeLocalData::PBLocalDataInteractionMessage& envelope) {
  int32_t length = 0;
  if (ProcessUtil::ReadFrameLength(stdin, length) != ProcessUtil::FrameRead::Message) return false;
  // A negative length is no frame at all: nothing after it can be found again.
  if (length < 0) throw BrokenFrameError("frame length out of range");
  // A frame of exactly the limit is still read normally. A longer one is skimmed instead of
  // parsed, and stamped too, so its refusal also reports an elapsed time.
  if (length > ProcessUtil::kMaxFrameLength) {
    NativeLocalData::PBLocalDataInteractionMessage skimmed;
    if (!SkimOversizedFrame(stdin, static_cast<uint32_t>(length), skimmed)) return false;
    skimmed.set_processing_time(DateUtil::GetMSSinceLaunch());
    if (!logName.empty()) KELVO_LOG(logName, TRACE) << "REQUEST of " << length << " bytes, refused";
    throw OversizedRequestError(std::move(skimmed), static_cast<uint32_t>(length));
  }
  if (ProcessUtil::ReadFrameBody(stdin, length, envelope) != ProcessUtil::FrameRead::Message) return false;
  envelope.set_processing_time(DateUtil::GetMSSinceLaunch());
  if (!logName.empty()) KELVO_LOG(logName, TRACE) << "REQUEST:\n" << DescribeEnvelope(envelope);
  return true;
}

void LocalDataInteraction::WriteMessage(NativeLocalData::PBLocalDataInteractionMessage& envelope,
                                        const std::string& logName) {
  // Traced before the conversion below, so the log shows processing_time as the read stamp, not
  // the elapsed time.
  if (!logName.empty() && KelvoFILELog::Enabled(logName, TRACE)) {
    KELVO_LOG(logName, TRACE) << "RESPONSE:\n" << DescribeEnvelope(envelope);
    KELVO_LOG(logName, TRACE) << "RESPONSE COMPLETE";
  }
  // Zero means no read stamped this envelope, and it stays zero. Otherwise a stamp of 1200 written
  // at 1250 becomes 50.
  if (envelope.processing_time() > 0) {
    envelope.set_processing_time(DateUtil::GetMSSinceLaunch() - envelope.processing_time());
  }
  ProcessUtil::WriteProtoMessage(envelope);
  store_seams::AnswerWritten();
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
      // When this throws, keepGoing keeps its value of true and the request is not cleared, so the
      // error answer still carries it.
      keepGoing = DispatchRequest(mStore, envelope);
      envelope.clear_request();
    } catch (const BrokenFrameError&) {
      // Must be caught ahead of std::exception, its base, which would answer it and read on from a
      // stream without frame boundaries.
      throw;
    } catch (const OversizedRequestError& refused) {
      envelope = refused.Skimmed();
      SetErrorAnswer(envelope, refused.what(), kExceptionErrorNumber);
    } catch (CommonError* raw) {
      // CommonError is thrown as a heap pointer; the unique_ptr frees it once the answer is set.
      std::unique_ptr<CommonError> error(raw);
      SetErrorAnswer(envelope, error->message, error->errorNumber);
    } catch (const SQLite::Exception& error) {
      SetErrorAnswer(envelope, error.what(), kDatabaseErrorNumber);
    } catch (const std::exception& error) {
      SetErrorAnswer(envelope, error.what(), kExceptionErrorNumber);
    } catch (...) {
      SetErrorAnswer(envelope, "UNKNOWN ERROR OCCURRED", kExceptionErrorNumber);
    }
    // Outside the try, so a failed write ends the loop and reaches the caller. The stop request's
    // envelope is also written here before the loop condition is tested.
    WriteMessage(envelope, mLogName);
  }
}
