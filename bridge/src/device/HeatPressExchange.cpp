// The heat presses' application-mode exchange and the reads the device's open runs.
#include "device/HeatPressExchange.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "NativeModel.BridgeEnums.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceTextHelpers.h"
#include "device/SerialNumbers.h"
#include "device/TransportAccess.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr uint8_t kReportStart = '#';
constexpr size_t kReportLength = 64;
constexpr int kAnswerLength = 34;
constexpr int kExchangeTimeoutSeconds = 15;

constexpr uint8_t kFirmwareOpcode = 2;
constexpr uint8_t kReadSerialOpcode = 4;

// Where the ASCII characters of a packed serial sit: in the text when writing, in the
// answer's hexadecimal form when reading.
const std::vector<int> kCalvexReadPositions = {0, 8, 10};
// Each position is the first of two hexadecimal digits that hold one ASCII character; digits
// elsewhere stand for themselves. Here characters sit at 0, 2, 4, 12 and 14, with six plain digits
// at 6 to 11 and more from 16 on, the layout of kAmbrixTemplateSerial.
const std::vector<int> kAmbrixReadPositions = {0, 2, 4, 12, 14};
// The echo byte and the 13 characters packed in 13 bytes at most.
constexpr size_t kCalvexSerialAnswerLength = 14;
// Stored for a unit device, and for an app-mode press whose answer is missing, too short or starts
// with an unexpected letter.
constexpr const char* kCalvexTemplateSerial = "H000000IU0000";

// The fixed serials of the Calvex presses outside app mode.
const char* CalvexSerialOfType(int type) {
  switch (type) {
    case -107: return "L000000IK0000";
    case -106: return "K000000IK0000";
    case -105: return "H000000IK0000";
    case -104: return "L000000IU0000";
    case -103: return "K000000IU0000";
    case -102: return "H000000IU0000";
    default: return nullptr;
  }
}

// Hexadecimal digits read as the decimal number they spell, up to the first letter:
// the presses write their version numbers that way ("0102" is 102).
double LeadingDecimal(const std::string& digits) {
  double value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Call this after the version fields are written, so that the simple number is taken from the new
// values.
void RecomputeFirmwareNumber(BrivexDevice& device) {
  device.Record().set_firmware_version_simple(device.FirmwareVersionNumber());
}

}  // namespace

void FlushHeatPressAnswers() {
  const auto transport = CurrentBridgeTransport();
  if (transport->flushInput) transport->flushInput();
}

bool SendHeatPressRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd) {
  std::vector<uint8_t> report = BuildHeatPressRequest(opcode, payload, lineEnd);
  const auto transport = CurrentBridgeTransport();
  // The size is checked before the padding because the resize below would silently cut a longer
  // report. With '#', the opcode and CR LF the payload can hold 60 bytes, without CR LF 62.
  if (report.size() > kReportLength || !transport->write) return false;
  report.resize(kReportLength, 0);
  // The status starts as a failure, so a write that never sets it is not taken for a success.
  int status = nb::kUnableToWriteData;
  transport->write(report.data(), static_cast<int>(report.size()), status, kExchangeTimeoutSeconds);
  return status >= 1;
}

std::vector<uint8_t> ReadHeatPressAnswer() {
  std::vector<uint8_t> answer(kAnswerLength);
  int received = 0;
  const auto transport = CurrentBridgeTransport();
  if (transport->read) transport->read(kAnswerLength, answer.data(), received, kExchangeTimeoutSeconds);
  // A count that is negative or above the buffer size is clamped, so a failed read gives an empty
  // answer rather than a bad size.
  answer.resize(static_cast<size_t>(std::clamp(received, 0, kAnswerLength)));
  return answer;
}

std::vector<uint8_t> BuildHeatPressRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd) {
  std::vector<uint8_t> report = {kReportStart, opcode};
  report.insert(report.end(), payload.begin(), payload.end());
  if (lineEnd) report.insert(report.end(), {'\r', '\n'});
  return report;
}

int HeatPressExchange(BrivexDevice* device, uint8_t opcode, const std::vector<uint8_t>& payload,
                      std::vector<uint8_t>& answer) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  // Success here does not mean there is an answer: nothing was appended, so callers check the size
  // before they read bytes. The same holds when the press stays silent.
  if (!IsAmbrixAppMode(device->MachineType()) || device->IsUnitDevice()) return nb::kSuccess;
  // Pending input is dropped before the request, or a late answer to an earlier one would be read
  // as the answer to this one.
  FlushHeatPressAnswers();
  if (!SendHeatPressRequest(opcode, payload, true)) return nb::kCriticalError;
  const std::vector<uint8_t> received = ReadHeatPressAnswer();
  answer.insert(answer.end(), received.begin(), received.end());
  return nb::kSuccess;
}

std::string DecodeHeatPressSerialText(const std::vector<uint8_t>& answer, const std::vector<int>& positions,
                                      size_t length) {
  if (answer.empty()) return {};
  // The echo byte is left out, so position 0 is the first digit of the answer's second byte.
  const std::string hexadecimal = BytesToHexString(std::vector<uint8_t>(answer.begin() + 1, answer.end()));
  const auto listed = [&](size_t j) {
    return std::find(positions.begin(), positions.end(), static_cast<int>(j)) != positions.end();
  };
  std::string text;
  // With the Calvex positions 0, 8 and 10, the bytes 48 12 34 56 49 55 00 07 after the echo give
  // H, 123456, I, U and 0007: "H123456IU0007". The second digit of a listed pair is skipped, as
  // the character already used it.
  for (size_t j = 0; j < hexadecimal.size(); ++j) {
    if (listed(j)) {
      // Positions must be even: the hexadecimal text has an even length, so the pair is then
      // complete. A lone last digit would decode to no byte, and front() on that is undefined.
      text.push_back(static_cast<char>(HexStringToBytes(hexadecimal.substr(j, 2)).front()));
    } else if (j == 0 || !listed(j - 1)) {
      text.push_back(hexadecimal[j]);
    }
  }
  TrimNonPrintable(text);
  // A full answer decodes to far more characters than a serial has, since padding bytes show up as
  // digits, so the text is cut to length.
  if (text.size() > length) text.resize(length);
  return text;
}

int ReadCalvexFirmwareVersion(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) {
    RecomputeFirmwareNumber(*device);
    return nb::kSuccess;
  }
  FlushHeatPressAnswers();
  if (!SendHeatPressRequest(kFirmwareOpcode, {}, false)) return nb::kUnableToWriteData;
  const std::vector<uint8_t> answer = ReadHeatPressAnswer();
  // The version is the third byte; an answer without it tells nothing.
  if (answer.size() < 3) return nb::kCriticalError;
  // The byte's hexadecimal spelling is read as decimal: 0x12 becomes "12", then 12, and is stored
  // as 12000.
  const double version = LeadingDecimal(BytesToHexString({answer[2]}));
  device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(
      static_cast<int32_t>(std::trunc(version * 1000)));
  RecomputeFirmwareNumber(*device);
  return nb::kSuccess;
}

int ReadCalvexSerial(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto& record = device->Record();
  const int type = device->MachineType();
  if (device->IsUnitDevice()) {
    record.set_serial(kCalvexTemplateSerial);
    return nb::kSuccess;
  }
  // A type without a fixed serial gives null and goes on to the app-mode check.
  if (const char* fixed = CalvexSerialOfType(type)) {
    record.set_serial(fixed);
    return nb::kSuccess;
  }
  if (type != kCalvexAppType) return nb::kNotSupported;
  FlushHeatPressAnswers();
  std::string serial = kCalvexTemplateSerial;
  if (SendHeatPressRequest(kReadSerialOpcode, {}, false)) {
    const std::vector<uint8_t> answer = ReadHeatPressAnswer();
    if (answer.size() >= kCalvexSerialAnswerLength) {
      const std::string decoded = DecodeHeatPressSerialText(answer, kCalvexReadPositions, kCalvexSerialLength);
      if (!decoded.empty() && std::string("KHLkhl").find(decoded.front()) != std::string::npos) serial = decoded;
    }
  }
  record.set_serial(serial);
  return nb::kSuccess;
}

bool IsAmbrixAppMode(int machineType) { return machineType == kAmbrixAppType || machineType == kAmbrixApp230Type; }

int ReadAmbrixFirmwareVersion(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  const int type = device->MachineType();
  auto* version = device->Record().mutable_firmware()->mutable_version();
  // This is set before the exchange, so the voltage variant is recorded even when the press does
  // not answer.
  version->set_hardware(type == kAmbrix230Type || type == kAmbrixApp230Type ? 1 : 0);
  if (device->IsUnitDevice()) {
    RecomputeFirmwareNumber(*device);
    return nb::kSuccess;
  }
  std::vector<uint8_t> answer;
  const int result = HeatPressExchange(device, kFirmwareOpcode, {}, answer);
  if (result != nb::kSuccess) return result;
  // A shorter answer still counts as success and leaves the firmware number unchanged. Presses
  // outside app mode take this path too, since the exchange gives them no bytes.
  if (answer.size() >= 5) {
    const double number =
        LeadingDecimal(BytesToHexString(std::vector<uint8_t>(answer.begin() + 1, answer.begin() + 5)));
    // The bytes 01 02 03 04 after the echo read as 1020304; divided by 100 and truncated, that
    // stores 10203.
    version->set_firmware_hi(static_cast<int32_t>(std::trunc(number / 100)));
    RecomputeFirmwareNumber(*device);
  }
  return nb::kSuccess;
}

int ReadAmbrixSerial(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto& record = device->Record();
  const int type = device->MachineType();
  if (device->IsUnitDevice()) {
    record.set_serial(kAmbrixTemplateSerial);
    return nb::kSuccess;
  }
  // Outside app mode the press is not asked: the serial already in the record is normalized and
  // stored again.
  std::string serial = record.serial();
  if (type != kAmbrixType && type != kAmbrix230Type) {
    std::vector<uint8_t> answer;
    // A failed read still answers success with the template serial, so the caller cannot tell it
    // from the return code.
    if (HeatPressExchange(device, kReadSerialOpcode, {}, answer) != nb::kSuccess || answer.empty()) {
      record.set_serial(kAmbrixTemplateSerial);
      return nb::kSuccess;
    }
    serial = DecodeHeatPressSerialText(answer, kAmbrixReadPositions, kAmbrixSerialLength);
  }
  NormalizeSerialForMachineType(type, record.refresh_type(), serial);
  record.set_serial(serial);
  return nb::kSuccess;
}

int ReadHeatPressFirmwareVersion(BrivexDevice& device) {
  return device.MachineType() == kCalvexAppType ? ReadCalvexFirmwareVersion(&device)
                                                : ReadAmbrixFirmwareVersion(&device);
}

int ReadHeatPressSerial(BrivexDevice& device) {
  const int type = device.MachineType();
  // The default differs from the firmware read: other types go to the Calvex reader, which holds
  // the fixed serials and answers kNotSupported for a type it does not know.
  const bool ambrix = IsAmbrixAppMode(type) || type == kAmbrixType || type == kAmbrix230Type;
  return ambrix ? ReadAmbrixSerial(&device) : ReadCalvexSerial(&device);
}
