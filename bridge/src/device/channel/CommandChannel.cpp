// Command execution: tries, re-synchronisation, one exchange, reply delivery and the
// failure notes.
#include "device/channel/CommandChannel.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/CaughtExceptionText.h"
#include "base/RunLoopPump.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/TransportAccess.h"
#include "device/channel/BridgeNotice.h"
#include "device/channel/ChannelState.h"
#include "device/channel/ReplyAcceptance.h"
#include "device/channel/ReplyReader.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/log/DeviceTrafficLog.h"
#include "transport/TransportClock.h"
#include "util/KelvoLog.h"

namespace {

using NativeModel::Bridge::PBCommonBridge;

constexpr int kMaxTimedOutTries = 2;  // a third time-out ends the tries
constexpr int kMaxOtherFailures = 3;
constexpr int kReplyAllowance = 5;
constexpr int kCuttingSessionTimeoutSeconds = 4;
// The drain after a failed exchange reads single bytes until a read of this long comes
// back empty...
constexpr int kDrainTimeoutSeconds = 1;
// ...but no further than this. What follows a refused or missing reply is its own rest
// and perhaps a late reply to an earlier try, a few frames of at most 514 bytes; a line
// that goes on sending past that (noise, a machine stuck repeating) is not finishing a
// reply, and waiting for it to fall quiet would hold the command for good.
constexpr int kDrainByteLimit = 2048;
constexpr int kDrainTimeLimitSeconds = 5;  // times the command time-out multiplier

bool SkipsInputFlush(CommandType opcode) { return opcode == 64 || opcode == 65 || opcode == 66; }
bool IsExternalMemoryOpcode(CommandType opcode) { return opcode == 69 || opcode == 70 || opcode == 71; }

bool GoesPlain(ICommand* command, const BrivexDevice& device) {
  return !device.HasSessionKey() || IsExternalMemoryOpcode(command->CommandId()) ||
         dynamic_cast<IResetAES*>(command) != nullptr || dynamic_cast<INewAES*>(command) != nullptr ||
         dynamic_cast<ISendZeros*>(command) != nullptr;
}

std::string HexText(CommandType opcode) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<uint32_t>(opcode), 16);
  return std::string(digits, result.ptr);
}

std::string LocalTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

void PostNotice(NativeModel::Bridge::PBInteractionStatus interaction, NativeModel::Bridge::PBInteractionStatus status,
                NativeModel::Bridge::PBBridgeError error) {
  if (!HasBridgeNoticeSink()) return;
  PBCommonBridge notice;
  notice.set_interaction(interaction);
  notice.mutable_handle()->set_current_interaction(interaction);
  notice.set_status(status);
  notice.set_bridge_error(error);
  PostBridgeNotice(notice);
}

// How one exchange went, beyond its result.
struct ExchangeOutcome {
  bool timedOut = false;  // the write failed or no reply came
  bool sent = false;      // the request went out (to the transport, or to a unit device's playback)
};

// One exchange.
bool ExchangeOnce(ICommand* command, ExchangeOutcome& outcome, BrivexDevice* device) {
  outcome = ExchangeOutcome{};
  bool& timedOut = outcome.timedOut;
  if (command == nullptr || device == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(device->ExchangeMutex());

  std::vector<uint8_t> request;
  try {
    request = command->BuildRequest();
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "SendAndReceiveCommand " << CaughtExceptionText();
    return false;
  }
  const CommandType opcode = command->CommandId();
  const int requestLength = static_cast<int>(request.size());
  const bool unit = device->IsUnitDevice();
  std::unique_lock<std::recursive_mutex> replayLock;
  if (unit) replayLock = LockUnitDeviceExchange();

  if ((unit || IsRecordingUnitDeviceReplies()) && !device->IsHidConnection()) {
    RecordCommandRequest(opcode, request.data(), requestLength, device->MachineType());
  }
  PumpRunLoop();
  auto transport = CurrentBridgeTransport();
  if (transport->flushInput && !unit && !SkipsInputFlush(opcode)) transport->flushInput();
  LogCommandTraffic(*command, request.data(), requestLength, false, 0, device);

  std::vector<uint8_t> cipherFrame;
  if (!GoesPlain(command, *device)) {
    try {
      cipherFrame = device->encrypt_command_bytes(request.data(), requestLength);
    } catch (...) {
      KELVO_LOG(BridgeLogName(), ERROR) << "SendAndReceiveCommand " << CaughtExceptionText();
      return false;
    }
    if (cipherFrame.empty()) return false;
  }
  const std::vector<uint8_t>& toSend = cipherFrame.empty() ? request : cipherFrame;

  int timeoutSeconds = command->TimeoutSeconds() * CommandTimeoutMultiplier();
  if (device->is_in_cutting_session(opcode)) timeoutSeconds = kCuttingSessionTimeoutSeconds;

  if (transport->write) {
    if (!unit) {
      int status = 0;
      transport->write(toSend.data(), static_cast<int>(toSend.size()), status, timeoutSeconds);
      if (status < 1) {
        LogCommandTraffic(*command, nullptr, 0, true, kTrafficWriteFailed, device);
        timedOut = true;
        return false;
      }
    }
    ByteCounters().requestBytes += static_cast<uint64_t>(requestLength);
    ByteCounters().writtenBytes += toSend.size();
  }
  outcome.sent = true;
  PumpRunLoop();
  if (dynamic_cast<IGetLastResponse*>(command) == nullptr) device->CountCommandSent();

  int allowance = kReplyAllowance;
  bool accepted = false;
  try {
    accepted = ReadCommandResponse(command, allowance, timedOut, device, timeoutSeconds);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "SendAndReceiveCommand " << CaughtExceptionText();
    accepted = false;
  }
  if (accepted) {
    if (auto* beginDraw = dynamic_cast<IBeginDraw*>(command); beginDraw != nullptr && beginDraw->Mode() != 0) {
      device->SetBladeAngle(0.0, false);
    }
  }
  return accepted;
}

}  // namespace

bool ExecuteCommand(ICommand* command, bool singleShot, BrivexDevice* device) {
  if (command == nullptr || device == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(device->ExchangeMutex());
  SetCommandEndedByStop(false);
  ExchangeOutcome outcome;
  if (singleShot) {
    // The caller expects nothing back: the command is done once its request went out.
    if (ExchangeOnce(command, outcome, device) || outcome.sent) return true;
    SetCommandEndedByStop(!IsBridgeRunning());
    return false;
  }

  int timedOutCount = 0;
  int otherCount = 0;
  for (;;) {
    if (ExchangeOnce(command, outcome, device)) return true;
    // A unit device is a simulation that must work without recordings.
    if (device->IsUnitDevice()) return true;
    // Zero filler expects nothing back: only a request that never went out is a failure.
    if (command->CommandId() == kSendZerosOpcode) return outcome.sent;
    // A stop ends the tries quietly, as no machine fault, but what the command was to
    // do is not done: its results are what it was made with, not the machine's.
    if (!IsBridgeRunning()) {
      SetCommandEndedByStop(true);
      return false;
    }
    if (device->BootloaderFlag() || command->CommandId() == kBootloaderStatusOpcode) return false;
    if ((timedOutCount != 0 || otherCount != 0) && device->HasSessionKey()) {
      PostNotice(NativeModel::Bridge::riSelfHeal, NativeModel::Bridge::riSelfHeal,
                 NativeModel::Bridge::PBBridgeError());
      if (device->Resync() != 1) break;
    }
    if (outcome.timedOut) {
      if (++timedOutCount > kMaxTimedOutTries) break;
    } else if (++otherCount >= kMaxOtherFailures) {
      break;
    }
  }

  SetLastMachineError(-1);
  PostNotice(NativeModel::Bridge::riCommandFailedNotice, NativeModel::Bridge::riError,
             NativeModel::Bridge::kDeviceTimeout);
  // The bridge may have stopped meanwhile, also by a command of the re-synchronisation
  // that failed for good; this command failed all the same.
  if (IsBridgeRunning()) {
    auto transport = CurrentBridgeTransport();
    if (transport->closeTransport) transport->closeTransport();
    SetBridgeRunning(false);
  }
  return false;
}

bool SendAndReceiveCommand(ICommand* command, bool& timedOut, BrivexDevice* device) {
  ExchangeOutcome outcome;
  const bool accepted = ExchangeOnce(command, outcome, device);
  timedOut = outcome.timedOut;
  return accepted;
}

bool ReadCommandResponse(ICommand* command, int& allowance, bool& timedOut, BrivexDevice* device, int timeoutSeconds) {
  if (command == nullptr || device == nullptr) return false;
  const bool running = IsBridgeRunning();
  if (!running || !command->ExpectsReply()) {
    allowance = 0;
    LogCommandTraffic(*command, nullptr, 0, true, running ? kTrafficNoReplyExpected : kTrafficBridgeStopped, device);
    // Nothing is waited for after a stop: a command that expects a reply is then left
    // undone; one that expects none was done by its request.
    return !command->ExpectsReply();
  }

  bool enciphered = false;
  std::optional<std::vector<uint8_t>> reply = device->read_response(enciphered, true, timeoutSeconds);
  const bool arrived = reply.has_value() && !reply->empty();
  timedOut = !arrived;
  bool accepted = false;
  if (arrived) {
    ByteCounters().replyBytes += reply->size();
    accepted = device->MachineType() >= 11 ? AcceptLongFrameReply(*reply, command, allowance, device)
                                           : AcceptShortFrameReply(*reply, command, allowance, device);
  }
  if (!accepted && !device->IsUnitDevice()) LogCommandFailure(command, arrived, device);
  if (arrived) {
    LogCommandTraffic(*command, reply->data(), static_cast<int>(reply->size()), true, 0, device);
  } else {
    LogCommandTraffic(*command, nullptr, 0, true, kTrafficEmptyReply, device);
  }
  return accepted;
}

void LogCommandFailure(ICommand* command, bool replyReceived, BrivexDevice* device) {
  if (command == nullptr || device == nullptr) return;
  const std::string line =
      LocalTimeText() + "," + (replyReceived ? "FAILED: 0x" : "TIMED OUT: 0x") + HexText(command->CommandId()) + "\n";
  if (HasBridgeNoticeSink()) {
    PBCommonBridge notice;
    notice.mutable_handle()->set_current_interaction(NativeModel::Bridge::riCommandFailedNotice);
    notice.set_interaction(NativeModel::Bridge::riCommandFailedNotice);
    notice.set_status(replyReceived ? NativeModel::Bridge::riCommandFailedNotice
                                    : NativeModel::Bridge::riFlushCutDrawCommandDroppedNotice);
    notice.add_logs()->set_title(line);
    PostBridgeNotice(notice);
  }
  AppendTrafficLogLine(line);
  if (device->IsUnitDevice()) return;
  const auto start = TransportNow();
  const double limitSeconds = static_cast<double>(kDrainTimeLimitSeconds) * CommandTimeoutMultiplier();
  int drained = 0;
  while (IsBridgeRunning() && ReadDeviceByte(*device, kDrainTimeoutSeconds)) {
    if (++drained >= kDrainByteLimit || TransportSecondsSince(start) >= limitSeconds) {
      KELVO_LOG(BridgeLogName(), WARNING) << "The line kept sending after a failed 0x" << HexText(command->CommandId())
                                          << ": drain ended after " << drained << " bytes";
      return;
    }
  }
}
