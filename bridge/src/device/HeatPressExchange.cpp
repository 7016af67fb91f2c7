// The heat presses' application-mode exchange.
#include "device/HeatPressExchange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "NativeModel.BridgeEnums.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceTextHelpers.h"
#include "device/SerialNumbers.h"
#include "device/TransportAccess.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr uint8_t kReportStart = '#';
constexpr size_t kReportLength = 64;
constexpr int kAnswerLength = 34;
constexpr int kExchangeTimeoutSeconds = 15;

constexpr uint8_t kModelInformationOpcode = 1;
constexpr uint8_t kFirmwareOpcode = 2;
constexpr uint8_t kWriteSerialOpcode = 3;
constexpr uint8_t kReadSerialOpcode = 4;
constexpr uint8_t kErrorCodeOpcode = 13;
constexpr uint8_t kTimeCountDownOpcode = 14;
constexpr uint8_t kVoltageVersionOpcode = 16;
constexpr uint8_t kBottomTemperatureOpcode = 22;
constexpr uint8_t kSetTemperatureOpcode = 41;
constexpr uint8_t kCurrentTemperatureOpcode = 42;

// Where the ASCII characters of a packed serial sit: in the text when writing, in the
// answer's hexadecimal form when reading.
const std::vector<int> kCalvexWritePositions = {0, 7, 8};
const std::vector<int> kAmbrixWritePositions = {0, 1, 2, 9, 10};
const std::vector<int> kCalvexReadPositions = {0, 8, 10};
const std::vector<int> kAmbrixReadPositions = {0, 2, 4, 12, 14};
constexpr size_t kCalvexSerialLength = 13;
constexpr size_t kAmbrixSerialLength = 15;
// The echo byte and the 13 characters packed in 13 bytes at most.
constexpr size_t kCalvexSerialAnswerLength = 14;
constexpr const char* kCalvexTemplateSerial = "H000000IU0000";
constexpr const char* kAmbrixTemplateSerial = "CMP000000I10000";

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

void FlushAnswers() {
  const auto transport = CurrentBridgeTransport();
  if (transport->flushInput) transport->flushInput();
}

// Writes one request report; false when it could not be written whole.
bool SendRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd) {
  std::vector<uint8_t> report = BuildHeatPressRequest(opcode, payload, lineEnd);
  const auto transport = CurrentBridgeTransport();
  if (report.size() > kReportLength || !transport->write) return false;
  report.resize(kReportLength, 0);
  int status = nb::kUnableToWriteData;
  transport->write(report.data(), static_cast<int>(report.size()), status, kExchangeTimeoutSeconds);
  return status >= 1;
}

std::vector<uint8_t> ReadAnswer() {
  std::vector<uint8_t> answer(kAnswerLength);
  int received = 0;
  const auto transport = CurrentBridgeTransport();
  if (transport->read) transport->read(kAnswerLength, answer.data(), received, kExchangeTimeoutSeconds);
  answer.resize(static_cast<size_t>(std::clamp(received, 0, kAnswerLength)));
  return answer;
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

void RecomputeFirmwareNumber(BrivexDevice& device) {
  device.Record().set_firmware_version_simple(device.FirmwareVersionNumber());
}

std::string AnswerText(const std::vector<uint8_t>& answer) {
  std::string text(answer.begin(), answer.end());
  TrimNonPrintable(text);
  return text;
}

int WriteCalvexSerialOn(BrivexDevice* device, const std::string& serial) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return nb::kSuccess;
  if (serial.size() < kCalvexSerialLength) return nb::kUnableToWriteData;
  FlushAnswers();
  if (!SendRequest(kWriteSerialOpcode, EncodeHeatPressSerialText(serial, kCalvexWritePositions, kCalvexSerialLength),
                   false)) {
    return nb::kUnableToWriteData;
  }
  ReadAnswer();
  return nb::kSuccess;
}

int WriteAmbrixSerialOn(BrivexDevice* device, const std::string& serial) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return nb::kSuccess;
  if (serial.size() < kAmbrixSerialLength) return nb::kUnableToWriteData;
  FlushAnswers();
  std::vector<uint8_t> answer;
  return HeatPressExchange(device, kWriteSerialOpcode,
                           EncodeHeatPressSerialText(serial, kAmbrixWritePositions, kAmbrixSerialLength), answer);
}

}  // namespace

std::vector<uint8_t> BuildHeatPressRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd) {
  std::vector<uint8_t> report = {kReportStart, opcode};
  report.insert(report.end(), payload.begin(), payload.end());
  if (lineEnd) report.insert(report.end(), {'\r', '\n'});
  return report;
}

int HeatPressExchange(BrivexDevice* device, uint8_t opcode, const std::vector<uint8_t>& payload,
                      std::vector<uint8_t>& answer) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (!IsAmbrixAppMode(device->MachineType()) || device->IsUnitDevice()) return nb::kSuccess;
  FlushAnswers();
  if (!SendRequest(opcode, payload, true)) return nb::kCriticalError;
  const std::vector<uint8_t> received = ReadAnswer();
  answer.insert(answer.end(), received.begin(), received.end());
  return nb::kSuccess;
}

std::vector<uint8_t> EncodeHeatPressSerialText(const std::string& text, const std::vector<int>& positions,
                                               size_t length) {
  if (text.size() < length) return {};
  std::string hexadecimal;
  for (size_t i = 0; i < length; ++i) {
    if (std::find(positions.begin(), positions.end(), static_cast<int>(i)) != positions.end()) {
      hexadecimal += BytesToHexString({static_cast<uint8_t>(text[i])});
    } else {
      hexadecimal.push_back(text[i]);
    }
  }
  return HexStringToBytes(hexadecimal);
}

std::string DecodeHeatPressSerialText(const std::vector<uint8_t>& answer, const std::vector<int>& positions,
                                      size_t length) {
  if (answer.empty()) return {};
  const std::string hexadecimal = BytesToHexString(std::vector<uint8_t>(answer.begin() + 1, answer.end()));
  const auto listed = [&](size_t j) {
    return std::find(positions.begin(), positions.end(), static_cast<int>(j)) != positions.end();
  };
  std::string text;
  for (size_t j = 0; j < hexadecimal.size(); ++j) {
    if (listed(j)) {
      text.push_back(static_cast<char>(HexStringToBytes(hexadecimal.substr(j, 2)).front()));
    } else if (j == 0 || !listed(j - 1)) {
      text.push_back(hexadecimal[j]);
    }
  }
  TrimNonPrintable(text);
  if (text.size() > length) text.resize(length);
  return text;
}

int ReadCalvexFirmwareVersion(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) {
    RecomputeFirmwareNumber(*device);
    return nb::kSuccess;
  }
  FlushAnswers();
  if (!SendRequest(kFirmwareOpcode, {}, false)) return nb::kUnableToWriteData;
  const std::vector<uint8_t> answer = ReadAnswer();
  // The version is the third byte; an answer without it tells nothing.
  if (answer.size() < 3) return nb::kCriticalError;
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
  if (const char* fixed = CalvexSerialOfType(type)) {
    record.set_serial(fixed);
    return nb::kSuccess;
  }
  if (type != kCalvexAppType) return nb::kNotSupported;
  FlushAnswers();
  std::string serial = kCalvexTemplateSerial;
  if (SendRequest(kReadSerialOpcode, {}, false)) {
    const std::vector<uint8_t> answer = ReadAnswer();
    if (answer.size() >= kCalvexSerialAnswerLength) {
      const std::string decoded = DecodeHeatPressSerialText(answer, kCalvexReadPositions, kCalvexSerialLength);
      if (!decoded.empty() && std::string("KHLkhl").find(decoded.front()) != std::string::npos) serial = decoded;
    }
  }
  record.set_serial(serial);
  return nb::kSuccess;
}

int WriteCalvexSerial(const std::string& serial) { return WriteCalvexSerialOn(GetCurrentDevice().get(), serial); }

bool IsAmbrixAppMode(int machineType) { return machineType == kAmbrixAppType || machineType == kAmbrixApp230Type; }

int ReadAmbrixFirmwareVersion(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  const int type = device->MachineType();
  auto* version = device->Record().mutable_firmware()->mutable_version();
  version->set_hardware(type == kAmbrix230Type || type == kAmbrixApp230Type ? 1 : 0);
  if (device->IsUnitDevice()) {
    RecomputeFirmwareNumber(*device);
    return nb::kSuccess;
  }
  std::vector<uint8_t> answer;
  const int result = HeatPressExchange(device, kFirmwareOpcode, {}, answer);
  if (result != nb::kSuccess) return result;
  if (answer.size() >= 5) {
    const double number =
        LeadingDecimal(BytesToHexString(std::vector<uint8_t>(answer.begin() + 1, answer.begin() + 5)));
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
  std::string serial = record.serial();
  if (type != kAmbrixType && type != kAmbrix230Type) {
    std::vector<uint8_t> answer;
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

int WriteAmbrixSerial(const std::string& serial) { return WriteAmbrixSerialOn(GetCurrentDevice().get(), serial); }

int ReadHeatPressInfo(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto& record = device->Record();
  if (device->IsUnitDevice()) {
    record.set_serial(kAmbrixTemplateSerial);
    RecomputeFirmwareNumber(*device);
    return nb::kSuccess;
  }
  record.mutable_heat_press_info()->Clear();
  int result = ReadAmbrixFirmwareVersion(device);
  if (result != nb::kSuccess) return result;
  result = ReadAmbrixSerial(device);
  if (result != nb::kSuccess) return result;

  using Field = std::string* (nb::PBHeatingPressInfo::*)();
  const std::pair<uint8_t, Field> fields[] = {
      {kModelInformationOpcode, &nb::PBHeatingPressInfo::mutable_model_information},
      {kCurrentTemperatureOpcode, &nb::PBHeatingPressInfo::mutable_current_temp},
      {kTimeCountDownOpcode, &nb::PBHeatingPressInfo::mutable_time_count_down},
      {kErrorCodeOpcode, &nb::PBHeatingPressInfo::mutable_error_code},
      {kVoltageVersionOpcode, &nb::PBHeatingPressInfo::mutable_voltage_version},
      {kBottomTemperatureOpcode, &nb::PBHeatingPressInfo::mutable_bottom_temp},
  };
  for (const auto& [opcode, field] : fields) {
    std::vector<uint8_t> answer;
    result = HeatPressExchange(device, opcode, {}, answer);
    if (result != nb::kSuccess) return result;
    *(record.mutable_heat_press_info()->*field)() = AnswerText(answer);
  }
  return result;
}

int HeatPressWriteTemperature(int temperature) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return nb::kSuccess;
  // Written as hexadecimal digits, a negative value would read as a huge temperature.
  if (temperature < 0) return nb::kInvalidData;
  char digits[8];
  char* end = std::to_chars(digits, digits + sizeof digits, temperature, 16).ptr;
  const std::vector<uint8_t> payload(static_cast<char*>(digits), end);
  std::vector<uint8_t> answer;
  return HeatPressExchange(device.get(), kSetTemperatureOpcode, payload, answer);
}

int ReadHeatPressFirmwareVersion(BrivexDevice& device) {
  return device.MachineType() == kCalvexAppType ? ReadCalvexFirmwareVersion(&device)
                                                : ReadAmbrixFirmwareVersion(&device);
}

int ReadHeatPressSerial(BrivexDevice& device) {
  const int type = device.MachineType();
  const bool ambrix = IsAmbrixAppMode(type) || type == kAmbrixType || type == kAmbrix230Type;
  return ambrix ? ReadAmbrixSerial(&device) : ReadCalvexSerial(&device);
}

int WriteHeatPressSerial(BrivexDevice& device, const std::string& serial) {
  return device.MachineType() == kCalvexAppType ? WriteCalvexSerialOn(&device, serial)
                                                : WriteAmbrixSerialOn(&device, serial);
}
