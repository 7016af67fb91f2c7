// Reply screening and delivery to the command.
#include "device/channel/ReplyAcceptance.h"

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/CaughtExceptionText.h"
#include "device/AckCommand.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/channel/ChannelState.h"
#include "device/channel/UnitDeviceRecording.h"
#include "util/KelvoLog.h"

namespace {

constexpr uint8_t kRefusalMarker = 1;
constexpr uint8_t kMachineStatusOpcode = 96;
// Below this firmware a status reply with an error fails the exchange.
constexpr double kStatusErrorTolerantFirmware = 4.153;

// Records the reply (not over HID) and hands it to the command; false when either threw.
bool Deliver(const std::vector<uint8_t>& reply, ICommand* command, BrivexDevice* device) {
  try {
    if (!device->IsHidConnection()) RecordCommandResponse(reply.data(), static_cast<int>(reply.size()));
    command->ProcessResponse(reply);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "ProcessResponse " << CaughtExceptionText();
    return false;
  }
  return true;
}

// The machine answered, but not the request: it never took it whole, so the try failed
// and the request is sent again. Not recorded either, lest a unit device play the
// refusal back as the answer.
bool RefuseLostRequest(uint8_t code) {
  KELVO_LOG(BridgeLogName(), WARNING) << "request refused by the machine with error " << static_cast<int>(code);
  return false;
}

}  // namespace

bool IsTransmissionRefusalCode(int code) { return code == 61 || code == 68 || code == 77; }

bool IsLostRequestCode(int code) { return code == 61 || code == 68; }

bool AcceptShortFrameReply(const std::vector<uint8_t>& reply, ICommand* command, int& allowance, BrivexDevice* device) {
  if (reply.empty() || command == nullptr || device == nullptr) return false;
  // After a stop nobody reads the result: the reply ends the exchange undelivered.
  if (!IsBridgeRunning()) return false;
  if (reply.size() > 6 && reply[0] == 7 && reply[1] == kRefusalMarker && IsTransmissionRefusalCode(reply[6])) {
    if (IsLostRequestCode(reply[6])) return RefuseLostRequest(reply[6]);
    if (allowance-- > 0) return true;
  }
  if (!Deliver(reply, command, device)) return false;
  allowance = 0;
  return true;
}

bool AcceptLongFrameReply(const std::vector<uint8_t>& reply, ICommand* command, int& allowance, BrivexDevice* device) {
  if (reply.empty() || command == nullptr || device == nullptr) return false;
  if (!IsBridgeRunning()) return false;
  bool statusReply = false;
  if (reply.size() > 1) {
    const uint8_t stated = reply[1];
    if (stated == 7 || stated == 8) {
      if (reply.size() > 7 && reply[2] == kRefusalMarker && IsTransmissionRefusalCode(reply[7])) {
        if (IsLostRequestCode(reply[7])) return RefuseLostRequest(reply[7]);
        if (allowance == 0) return false;
        --allowance;
      }
    } else if (stated >= 9) {
      statusReply = reply.size() > 2 && reply[2] == kMachineStatusOpcode;
    }
  }
  if (!Deliver(reply, command, device)) return false;
  allowance = 0;
  if (!statusReply) return true;

  auto* status = dynamic_cast<IReadMachineStatus*>(command);
  if (status == nullptr) return true;
  const int32_t code = status->GetErrorWord();
  SetLastMachineError(code);
  if ((status->IsTimpError() || code != 0) && device->FirmwareVersionNumber() < kStatusErrorTolerantFirmware) {
    if (IsMotorErrorCode(code)) device->SetMotorError(true);
    return false;
  }
  return true;
}
