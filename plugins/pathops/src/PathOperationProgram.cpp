// The program's run: log set-up from the request, the path key, the request context,
// dispatch to exactly one handler, one answer and the exit status.
#include "PathOperationProgram.h"

#include <memory>

#include "EnvelopeDump.h"
#include "LightRequests.h"
#include "PathOperation.h"
#include "util/Base64.h"
#include "util/CommonError.h"
#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/PathUtil.h"
#include "util/ProcessUtil.h"

namespace {

using Envelope = PathOperationEnvelope;

constexpr int kExitFailure = 5;

[[noreturn]] void RefuseRequestCase() {
  common_throw_error(kCommonStatusUnhandledRequestType, "lMessage.request_case INVALID", "");
}

// Runs the one handler the request case selects and puts its answer in the envelope.
void Dispatch(PathOperation& operation, Envelope& envelope) {
  switch (envelope.request_case()) {
    case Envelope::kRequestPathOperationWeld: {
      auto& result = *envelope.mutable_response_path_operation_weld()->mutable_path();
      operation.Weld(envelope.request_path_operation_weld().paths(), result);
      envelope.clear_request();
      break;
    }
    case Envelope::kRequestPathOperationSlice: {
      auto& result = *envelope.mutable_response_path_operation_slice()->mutable_paths();
      const auto& request = envelope.request_path_operation_slice();
      operation.Slice(request.path_a(), request.path_b(), result);
      envelope.clear_request();
      break;
    }
    case Envelope::kRequestPathTraceImage: {
      std::string& fxg = *envelope.mutable_response_path_trace_image()->mutable_fxg();
      operation.TraceImage(envelope.request_path_trace_image().trace_image_data(), fxg);
      envelope.clear_request();
      break;
    }
    case Envelope::kRequestPathOperationDoVectorFill: {
      auto& results = *envelope.mutable_response_path_operation_do_vector_fill()->mutable_vector_fill_results();
      const auto& request = envelope.request_path_operation_do_vector_fill();
      operation.VectorFill(request.paths_to_fill(), request.vector_fill_data(), results);
      envelope.clear_request();
      break;
    }
    case Envelope::kRequestPathEncrypt: light_requests::Encrypt(operation.PathKey(), envelope); break;
    case Envelope::kRequestPathDecrypt: light_requests::Decrypt(operation.PathKey(), envelope); break;
    case Envelope::kRequestPathOperationParsePath:
      light_requests::ParsePath(operation.PathKey(), envelope);
      envelope.clear_request();
      break;
    case Envelope::kRequestPathOperationGetPathPoints: light_requests::PathPoints(envelope); break;
    case Envelope::kRequestPathOperationGetPathDirection: light_requests::PathDirection(envelope); break;
    // The other cases are carried by the schema but served by no handler.
    default: RefuseRequestCase();
  }
}

struct LogPaths {
  std::string desktop;     // empty when the platform names none
  std::string logsFolder;  // "Logs" in the marker folder on the desktop
};

LogPaths FindLogPaths() {
  LogPaths paths;
  PathUtil::GetUserDesktopFolder(paths.desktop);
  const std::string markerFolder = PathUtil::CombinePath(paths.desktop, KelvoOutput2FILE::GetLogCheckName());
  paths.logsFolder = PathUtil::CombinePath(markerFolder, "Logs");
  return paths;
}

// Opens the log when the request names one and the marker is on the desktop. Without
// a desktop no marker can be there; the check would otherwise look in the working
// folder.
void SetUpLog(const std::string& logName, const LogPaths& paths) {
  if (logName.empty() || paths.desktop.empty()) return;
  KelvoLog<KelvoOutput2FILE>::InitReportingLevel(paths.desktop);
  if (KelvoFILELog::ReportingLevel() >= DEBUG) {
    PathUtil::CreateFolder(paths.logsFolder);
    KelvoOutput2FILE::OpenLogFile(logName, paths.logsFolder);
  }
}

// Steps from the read to the handler's answer; everything they throw is answered as
// the error. Sets the log name in use; false when no request arrived.
bool HandleRequest(Envelope& envelope, std::string& logName) {
  if (!ReadMessage(std::string(), envelope)) return false;
  const LogPaths paths = FindLogPaths();
  logName = envelope.log_id();
  SetUpLog(logName, paths);
  KELVO_LOG(logName, INFO) << "::MAIN() Starting";

  std::vector<uint8_t> pathKey;
  Encoding::Base64::FromBase64(envelope.user_settings().settings10(), pathKey);
  PathOperation operation(logName, paths.logsFolder, std::move(pathKey));
  envelope.clear_user_settings();
  Dispatch(operation, envelope);
  return true;
}

}  // namespace

bool ReadMessage(const std::string& logName, Envelope& envelope) {
  switch (ProcessUtil::ReadProtoFrame(envelope)) {
    case ProcessUtil::FrameRead::EndOfInput: return false;
    case ProcessUtil::FrameRead::CutShort:
      // The host sent a request we could not read whole; ending quietly would tell it
      // the request succeeded.
      common_throw_error(kCommonStatusParsingRequest, "outMessage.ParseFromArray FAILED", "request frame cut short");
    case ProcessUtil::FrameRead::Message: break;
  }
  envelope.set_processing_time(DateUtil::GetMSSinceLaunch());
  DumpEnvelope(logName, "REQUEST:\n", envelope);
  return true;
}

void WriteMessage(const std::string& logName, Envelope& envelope) {
  if (envelope.processing_time() > 0) {
    envelope.set_processing_time(DateUtil::GetMSSinceLaunch() - envelope.processing_time());
  }
  DumpEnvelope(logName, "RESPONSE:\n", envelope);
  ProcessUtil::WriteProtoMessage(envelope);
}

void SetResponseError(Envelope& envelope, const std::string& text) { envelope.set_response_error(text); }

int RunPathOperationProgram() {
  Envelope envelope;
  std::string logName;
  try {
    // The host closed our input without sending a byte: there is nothing to answer.
    if (!HandleRequest(envelope, logName)) return 0;
  } catch (CommonError* raw) {
    const std::unique_ptr<CommonError> error(raw);
    SetResponseError(envelope, error->message);
  } catch (...) {
    SetResponseError(envelope, "EXCEPTION THROWN");
  }
  // A run that failed before the key was taken out still must not send it back.
  envelope.clear_user_settings();

  DumpEnvelope(logName, "RESPONSE:\n", envelope);
  int status = 0;
  try {
    WriteMessage(logName, envelope);
    if (envelope.response_case() == Envelope::kResponseError && !envelope.response_error().empty()) {
      status = kExitFailure;
    }
  } catch (CommonError* raw) {
    const std::unique_ptr<CommonError> error(raw);
    status = kExitFailure;
  } catch (...) {
    status = kExitFailure;
  }
  KELVO_LOG(logName, INFO) << "::MAIN() Exiting With Status [" << status << "]";
  KelvoOutput2FILE::CloseLogFile(logName);
  return status;
}
