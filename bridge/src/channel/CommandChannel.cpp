// Command execution: tries, re-synchronisation, one exchange, reply delivery and the
// failure notes.
#include "channel/CommandChannel.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>

#include "bridge/BridgeLogName.h"
#include "bridge/CaughtExceptionText.h"
#include "channel/BridgeNotice.h"
#include "channel/ChannelState.h"
#include "channel/ReplyAcceptance.h"
#include "channel/ReplyReader.h"
#include "channel/UnitDeviceRecording.h"
#include "device/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/TransportAccess.h"
#include "interaction/RunLoopPump.h"
#include "log/DeviceTrafficLog.h"
#include "util/KelvoLog.h"

namespace {

using NativeModel::Bridge::PBCommonBridge;

constexpr int kMaxTimedOutTries = 2;  // a third time-out ends the tries
// Compared with >= where time-outs use >, so the third failure ends the tries for both kinds. The
// kinds are counted separately: two of each can pass, and the fifth failure then ends the command.
constexpr int kMaxOtherFailures = 3;
constexpr int kReplyAllowance = 5;
constexpr int kCuttingSessionTimeoutSeconds = 4;
constexpr int kDrainTimeoutSeconds = 1;

// For these opcodes input that has already arrived is kept. Other commands on a real machine start
// from a flushed input, so that old bytes are not taken for their reply.
bool SkipsInputFlush(CommandType opcode) { return opcode == 64 || opcode == 65 || opcode == 66; }
bool IsExternalMemoryOpcode(CommandType opcode) { return opcode == 69 || opcode == 70 || opcode == 71; }

// Having a session key is not enough to encrypt: the external-memory opcodes and the commands
// behind these three interfaces go out as built. The casts look at what the command object
// implements, not at its opcode.
bool GoesPlain(ICommand* command, const BrivexDevice& device) {
  return !device.HasSessionKey() || IsExternalMemoryOpcode(command->CommandId()) ||
         dynamic_cast<IResetAES*>(command) != nullptr || dynamic_cast<INewAES*>(command) != nullptr ||
         dynamic_cast<ISendZeros*>(command) != nullptr;
}

// Lower-case digits without a prefix: opcode 64 gives "40". A 32-bit value needs at most eight
// digits, so the buffer cannot run out.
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

// A unit device is never written to, and once the bridge stopped a refused request is
// the stop's doing, not the machine's.
bool WriteFailedOnLiveMachine(bool writeFailed) { return writeFailed && IsBridgeRunning(); }

// One exchange; `writeFailed` tells a request the transport refused from a reply that
// never came.
bool ExchangeOnce(ICommand* command, bool& timedOut, bool& writeFailed, BrivexDevice* device) {
  // Both flags are cleared before any early return, so a caller that reuses them over several
  // tries never reads the result of the previous one.
  timedOut = false;
  writeFailed = false;
  if (command == nullptr || device == nullptr) return false;
  // ExecuteCommand already holds this mutex when it calls here, which works because the mutex is
  // recursive. SendAndReceiveCommand takes it here for the first time.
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
  // Stays empty for a real machine. For a unit device it is held until the function returns, so
  // the request and the reading of its reply are not separated by another exchange.
  std::unique_lock<std::recursive_mutex> replayLock;
  if (unit) replayLock = LockUnitDeviceExchange();

  // Recording happens before encryption, so the plain request is what gets stored.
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
    // An empty cipher frame means "send the plain request" a line further on, so a failed
    // encryption has to end here or the request would go out unencrypted. The time-out flag stays
    // false, and the try counts among the other failures.
    if (cipherFrame.empty()) return false;
  }
  const std::vector<uint8_t>& toSend = cipherFrame.empty() ? request : cipherFrame;

  // A command with 3 seconds and a multiplier of 2 waits 6. In a cutting session the fixed 4
  // seconds replace the scaled value, whether it was longer or shorter.
  int timeoutSeconds = command->TimeoutSeconds() * CommandTimeoutMultiplier();
  if (device->is_in_cutting_session(opcode)) timeoutSeconds = kCuttingSessionTimeoutSeconds;

  if (transport->write) {
    if (!unit) {
      int status = 0;
      transport->write(toSend.data(), static_cast<int>(toSend.size()), status, timeoutSeconds);
      if (status < 1) {
        LogCommandTraffic(*command, nullptr, 0, true, kTrafficWriteFailed, device);
        // A refused write also counts as a time-out, so ExecuteCommand puts it under the time-out
        // limit. The second flag keeps it apart from a machine that stayed silent.
        timedOut = true;
        writeFailed = true;
        return false;
      }
    }
    // The first counter takes the plain length and the second the length of the bytes chosen for
    // sending, which may be encrypted. A unit device is counted too, although nothing is written
    // to it.
    ByteCounters().requestBytes += static_cast<uint64_t>(requestLength);
    ByteCounters().writtenBytes += toSend.size();
  }
  PumpRunLoop();
  if (dynamic_cast<IGetLastResponse*>(command) == nullptr) device->CountCommandSent();

  // Each exchange starts with a fresh allowance, so refusals tolerated in one try do not use up
  // that of the next.
  int allowance = kReplyAllowance;
  bool accepted = false;
  try {
    accepted = ReadCommandResponse(command, allowance, timedOut, device, timeoutSeconds);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "SendAndReceiveCommand " << CaughtExceptionText();
    accepted = false;
  }
  if (accepted) {
    // Only an accepted begin-draw with a mode other than 0 resets the stored blade angle; a failed
    // one leaves it as it was.
    if (auto* beginDraw = dynamic_cast<IBeginDraw*>(command); beginDraw != nullptr && beginDraw->Mode() != 0) {
      device->SetBladeAngle(0.0, false);
    }
  }
  return accepted;
}

}  // namespace

// Holds the exchange mutex over all tries, so no other thread can slip a command in between a
// failure, the re-synchronisation and the next try. True does not prove that a reply was accepted:
// unit devices and a stopped bridge also end with true.
bool ExecuteCommand(ICommand* command, bool singleShot, BrivexDevice* device) {
  if (command == nullptr || device == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(device->ExchangeMutex());
  bool timedOut = false;
  bool writeFailed = false;
  if (singleShot) {
    // The caller expects nothing back: only a request a live machine refused counts.
    return ExchangeOnce(command, timedOut, writeFailed, device) || !WriteFailedOnLiveMachine(writeFailed);
  }

  int timedOutCount = 0;
  int otherCount = 0;
  for (;;) {
    if (ExchangeOnce(command, timedOut, writeFailed, device)) return true;
    // No further tries and no notice. A unit device is a simulation that must work
    // without recordings, and a stop is a quiet end, not a machine fault.
    if (device->IsUnitDevice() || !IsBridgeRunning()) return true;
    // Zero filler expects nothing back: only a refused request is a failure.
    if (command->CommandId() == kSendZerosOpcode) return !writeFailed;
    // In the bootloader a failure is returned after a single try, with no notice, no
    // re-synchronisation and the transport left open.
    if (device->BootloaderFlag() || command->CommandId() == kBootloaderStatusOpcode) return false;
    // The counts are still 0 at the first failure, so that one is simply retried. From the second
    // on, the session is re-synchronised first, even on the failure that then ends the tries. Any
    // result other than 1 gives up at once.
    if ((timedOutCount != 0 || otherCount != 0) && device->HasSessionKey()) {
      PostNotice(NativeModel::Bridge::riSelfHeal, NativeModel::Bridge::riSelfHeal, NativeModel::Bridge::PBBridgeError());
      if (device->Resync() != 1) break;
    }
    if (timedOut) {
      if (++timedOutCount > kMaxTimedOutTries) break;
    } else if (++otherCount >= kMaxOtherFailures) {
      break;
    }
  }

  // Reached only when the tries are used up or the re-synchronisation failed. The error code and
  // the notice are set before the running flag is looked at, so they also appear when the bridge
  // stopped during the last steps.
  SetLastMachineError(-1);
  PostNotice(NativeModel::Bridge::riCommandFailedNotice, NativeModel::Bridge::riError,
             NativeModel::Bridge::kDeviceTimeout);
  // A bridge that stopped meanwhile ends the command quietly; only a machine it still
  // meant to drive has failed.
  if (!IsBridgeRunning()) return true;
  auto transport = CurrentBridgeTransport();
  if (transport->closeTransport) transport->closeTransport();
  // With the flag cleared, later calls of ReadCommandResponse return at once instead of waiting
  // for a machine that no longer answers.
  SetBridgeRunning(false);
  return false;
}

// A single try without re-synchronisation, retries or closing of the transport. A refused write
// reaches the caller only as a time-out.
bool SendAndReceiveCommand(ICommand* command, bool& timedOut, BrivexDevice* device) {
  bool writeFailed = false;
  return ExchangeOnce(command, timedOut, writeFailed, device);
}

bool ReadCommandResponse(ICommand* command, int& allowance, bool& timedOut, BrivexDevice* device,
                         int timeoutSeconds) {
  if (command == nullptr || device == nullptr) return false;
  // Read once, so that the decision to skip the wait and the reason written to the log cannot
  // disagree.
  const bool running = IsBridgeRunning();
  if (!running || !command->ExpectsReply()) {
    allowance = 0;
    LogCommandTraffic(*command, nullptr, 0, true, running ? kTrafficNoReplyExpected : kTrafficBridgeStopped, device);
    // Nothing is waited for: after a stop nobody reads the result.
    return true;
  }

  bool enciphered = false;
  std::optional<std::vector<uint8_t>> reply = device->read_response(enciphered, true, timeoutSeconds);
  const bool arrived = reply.has_value() && !reply->empty();
  // Set from the arrival alone: a reply that arrives but is refused leaves it false and counts as
  // an other failure in ExecuteCommand.
  timedOut = !arrived;
  bool accepted = false;
  if (arrived) {
    ByteCounters().replyBytes += reply->size();
    accepted = device->MachineType() >= 11 ? AcceptLongFrameReply(*reply, command, allowance, device)
                                           : AcceptShortFrameReply(*reply, command, allowance, device);
  }
  // Besides logging, this drains the input, so it runs only after a failure and not for a unit
  // device, which has no real input to empty.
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
  const std::string line = LocalTimeText() + "," + (replyReceived ? "FAILED: 0x" : "TIMED OUT: 0x") +
                           HexText(command->CommandId()) + "\n";
  if (HasBridgeNoticeSink()) {
    PBCommonBridge notice;
    notice.mutable_handle()->set_current_interaction(NativeModel::Bridge::riCommandFailedNotice);
    notice.set_interaction(NativeModel::Bridge::riCommandFailedNotice);
    // The status tells the host the two cases apart: one value for a reply that was refused,
    // another for no reply at all.
    notice.set_status(replyReceived ? NativeModel::Bridge::riCommandFailedNotice
                                    : NativeModel::Bridge::riFlushCutDrawCommandDroppedNotice);
    notice.add_logs()->set_title(line);
    PostBridgeNotice(notice);
  }
  AppendTrafficLogLine(line);
  // Reads on until no byte comes within the one-second limit, so the rest of a late or broken
  // reply does not end up in the next exchange. A stop of the bridge ends the loop early.
  while (IsBridgeRunning() && !device->IsUnitDevice() && ReadDeviceByte(*device, kDrainTimeoutSeconds)) {
  }
}
