// The device bridge's process frame.
#include "bridge/BridgeFrame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/BridgeLogName.h"
#include "base/BridgeVersion.h"
#include "base/CaughtExceptionText.h"
#include "base/RunLoopPump.h"
#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeRequestReader.h"
#include "bridge/BridgeSetup.h"
#include "bridge/BridgeWriter.h"
#include "bridge/FixBluetoothConsole.h"
#include "device/log/DeviceTrafficLog.h"
#include "interaction/InteractionManager.h"
#include "settings/BridgeClock.h"
#include "util/KelvoLog.h"
#include "util/PathUtil.h"
#include "util/ProcessUtil.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kIdlePause = std::chrono::milliseconds(100);

// Standard output carries frames only. The frames get a descriptor of their own and
// descriptor 1 is pointed at standard error, so that nothing any library prints can
// ever land between two frames.
void ReserveStandardOutputForFrames() {
  const int frames = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (frames < 0) return;
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    ::close(frames);
    return;
  }
  SetBridgeOutputDescriptor(frames);
}

constexpr const char* kBridgeUsage =
    "usage: device-bridge [-v|--version] [--fixbluetooth]\n"
    "  without a switch: serves the host's enciphered framed requests on standard input until its stop action\n"
    "  -v, --version: writes the version and one zero byte to standard output\n"
    "  --fixbluetooth: picks a USB-connected machine on the console and repairs its Bluetooth module settings\n"
    "  the first switch present decides; --help, alone, prints this\n";

void WriteVersion() {
  std::string answer = kBridgeVersion;
  answer.push_back('\0');
  ProcessUtil::WriteToHandle(stdout, reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
}

}  // namespace

bool ParseBridgeArguments(int argc, char** argv) {
  // Only on its own, so that a version switch anywhere still answers the version.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kBridgeUsage, stdout);
    return false;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--version") == 0) {
      WriteVersion();
      return false;
    }
    if (std::strcmp(argv[i], "--fixbluetooth") == 0) {
      InitializeBridge(ProgramBridgeCallbacks());
      RunFixBluetoothConsole();
      return false;
    }
  }
  return true;
}

void StartBridgeLogging(bool& first, const nb::PBCommonBridge& request) {
  if (!first) return;
  std::string appData;
  // Without an application-data folder the log folder would be relative to wherever
  // the host started us: the log goes to standard error instead, errors only, since
  // there is no folder for the verbose marker either.
  const bool haveFolder = PathUtil::GetAppDataFolder(appData) && !appData.empty();
  const std::string logFolder =
      haveFolder ? PathUtil::CombinePath({appData, "Brivex Vellumo", "Native", "Logs"}) : std::string();
  if (haveFolder) PathUtil::CreateFolder(logFolder);
  if (!request.log_id().empty()) {
    SetBridgeLogName(request.log_id());
    if (haveFolder) {
      KelvoLog<KelvoOutput2FILE>::InitReportingLevel(logFolder);
      KelvoOutput2FILE::OpenLogFile(request.log_id(), logFolder);
    } else {
      KelvoOutput2FILE::LogToStandardError(request.log_id());
    }
  }
  KELVO_LOG(BridgeLogName(), INFO) << "::MAIN() Starting";
  first = false;

  std::string desktop;
  if (PathUtil::GetUserDesktopFolder(desktop) && !desktop.empty()) {
    const std::string marker = PathUtil::CombinePath(desktop, KelvoOutput2FILE::GetLogCheckName());
    struct stat info;
    if (PathUtil::GetFileStats(marker, info) && S_ISDIR(info.st_mode)) SetTrafficLogFolder(marker);
  }
}

void RunBridgeMainLoop(BridgeDispatch dispatch) {
  bool first = true;
  nb::PBCommonBridge request;
  for (;;) {
    PumpRunLoop();
    if (!ReadBridgeRequest(request)) {
      BridgePause(kIdlePause);
      continue;
    }
    StartBridgeLogging(first, request);
    if (request.method_action() == nb::STOP_BRIDGE_MA) {
      ShutdownBridge();
      return;
    }
    dispatch(request);
  }
}

int ForwardBridgeRequest(const nb::PBCommonBridge& request) { return HandleBridgeRequest(request); }

int BridgeMain(int argc, char** argv, BridgeDispatch dispatch) {
  // A host that went away must not kill the bridge in the middle of a write.
  std::signal(SIGPIPE, SIG_IGN);
  if (!ParseBridgeArguments(argc, argv)) return 0;
  ReserveStandardOutputForFrames();
  InitializeBridge(ProgramBridgeCallbacks());

  nb::PBCommonBridge pendingError;
  try {
    RunBridgeMainLoop(dispatch);
  } catch (...) {
    pendingError.set_exception(CaughtExceptionText("unknown error..."));
  }

  // No interaction may log, post or touch a device once the process starts ending:
  // the stop closed the running one, after an error it is stopped here.
  const bool threadsEnded = InteractionManager::EndInteractionThreads();
  if (!threadsEnded) KELVO_LOG(BridgeLogName(), ERROR) << "::MAIN() an interaction thread did not end";

  const bool failed = !pendingError.exception().empty();
  KELVO_LOG(BridgeLogName(), TRACE) << "RESPONSE: <edited out json lite>\n"
                                    << "";
  KELVO_LOG(BridgeLogName(), INFO) << "::MAIN() Exiting With Status [" << (failed ? 5 : 0) << "]";
  KelvoOutput2FILE::CloseLogFile(BridgeLogName());
  if (failed) {
    BridgePause(kIdlePause);
    try {
      WriteBridgeMessage(pendingError);
    } catch (...) {
      CaughtExceptionText();  // frees what was thrown; the host learns nothing more
    }
    BridgePause(kIdlePause);
  }
  const int status = failed ? 5 : 0;
  // A thread stuck in a call that polls nothing may still reach what the ordinary exit
  // tears down: the process then ends without tearing anything down.
  if (!threadsEnded) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
