// Start-up and shutdown of the local-data program.
//
// One envelope lives for the whole run: the start request is read into it, the start
// response (or the error answer of a failed start-up) is set in it, and after the
// session it is written once more. The exit status is the error number of that final
// envelope's error, 5 when that number is 0, and 0 without an error.
#include "LocalDataProgram.h"

#include <csignal>
#include <memory>

#include "ErrorAnswers.h"
#include "LastUserFile.h"
#include "LocalDataInteraction.h"
#include "TraceDump.h"
#include "util/CommonError.h"
#include "util/KelvoLog.h"
#include "util/PathUtil.h"
#include "util/ProcessUtil.h"

namespace {

using Envelope = NativeLocalData::PBLocalDataInteractionMessage;

// Steps from the start request to the end of the session; throws on any failure.
void RunSession(Envelope& envelope, std::string& logId) {
  LocalDataInteraction::ReadMessage("", envelope);
  if (envelope.request_case() != Envelope::kRequestStartInteraction) {
    common_throw_error(kCommonStatusParsingRequest, "LocalData requires a startinteraction message on startup", "");
  }
  const NativeLocalData::RequestLocalDataStartInteraction& start = envelope.request_start_interaction();
  if (start.app_data_path().empty()) {
    common_throw_error(kCommonStatusParsingRequest, "Invalid start message, missing base path", "");
  }

  const std::string logFolder = PathUtil::CombinePath({start.app_data_path(), "Native", "Logs"});
  PathUtil::CreateFolder(logFolder);
  if (!start.log_id().empty()) {
    logId = start.log_id();
    KelvoLog<KelvoOutput2FILE>::InitReportingLevel(logFolder);
    KelvoOutput2FILE::OpenLogFile(logId, logFolder);
    KELVO_LOG(logId, INFO) << "::MAIN() Starting";
  }

  const std::string localDataFolder = PathUtil::CombinePath(start.app_data_path(), Files::LocalDataDirectoryName);
  PathUtil::CreateFolder(localDataFolder);
  const uint32_t userId = SettleSessionUser(start.brivex_id(), localDataFolder);

  LocalDataInteraction interaction(userId, logId, start.user_settings().settings10(), start.app_data_path(),
                                   Files::LocalDataDirectoryName, start.rebuild_database());

  envelope.clear_request();
  NativeLocalData::ResponseLocalDataStartInteraction* response = envelope.mutable_response_start_interaction();
  response->set_brivex_id(userId);
  response->set_versions_compatible(interaction.Store().VersionsCompatible());
  response->set_versions_match(interaction.Store().VersionsMatch());
  LocalDataInteraction::WriteMessage(envelope, logId);

  interaction.RunMessageLoop();
}

}  // namespace

int RunLocalDataProgram(int argc, char** argv) {
  // A host that closes its end early must not kill us in the middle of a write.
  std::signal(SIGPIPE, SIG_IGN);
  if (!ParseParams(argc, argv)) return 0;

  Envelope envelope;
  std::string logId;
  try {
    RunSession(envelope, logId);
  } catch (CommonError* raw) {
    std::unique_ptr<CommonError> error(raw);
    SetErrorAnswer(envelope, error->message, error->errorNumber);
  } catch (const std::exception& error) {
    SetErrorAnswer(envelope, error.what(), kExceptionErrorNumber);
  } catch (...) {
    SetErrorAnswer(envelope, "", kExceptionErrorNumber);
  }

  if (!logId.empty() && KelvoFILELog::Enabled(logId, TRACE)) {
    KELVO_LOG(logId, TRACE) << "RESPONSE:\n" << DescribeEnvelope(envelope);
  }
  try {
    LocalDataInteraction::WriteMessage(envelope, logId);
  } catch (CommonError* raw) {
    // Nothing is left to answer with; the exit status still tells the host.
    std::unique_ptr<CommonError> error(raw);
    if (!envelope.has_response_error()) SetErrorAnswer(envelope, error->message, error->errorNumber);
  }

  int exitStatus = 0;
  if (envelope.has_response_error()) {
    exitStatus = envelope.response_error().error_num();
    // A failure must never look like success to the host.
    if (exitStatus == 0) exitStatus = kExceptionErrorNumber;
  }
  if (!logId.empty()) {
    KELVO_LOG(logId, INFO) << "::MAIN() Exiting With Status [" << exitStatus << "]";
    KelvoOutput2FILE::CloseLogFile(logId);
  }
  return exitStatus;
}
