// Writing a heat press's serial and temperature and reading its information fields, as
// the host's device commands and the serial write do, over the exchange below.
#include "device/operations/HeatPressInfoAndWrites.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/PrintableText.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceTextHelpers.h"
#include "device/HeatPressExchange.h"

namespace nb = NativeModel::Bridge;

namespace {

// Sends numbered opcodes to a heat press to write its serial or temperature and to read its
// information into the device record. The two serial writers share one packing helper but judge
// the outcome differently: the Calvex one answers success once the request is sent, the Ambrix one
// returns the status of the exchange. A unit device is answered without any traffic. Both writers
// flush earlier answers before the serial goes out, so that order must stay.
constexpr uint8_t kModelInformationOpcode = 1;
constexpr uint8_t kWriteSerialOpcode = 3;
constexpr uint8_t kErrorCodeOpcode = 13;
constexpr uint8_t kTimeCountDownOpcode = 14;
constexpr uint8_t kVoltageVersionOpcode = 16;
constexpr uint8_t kBottomTemperatureOpcode = 22;
constexpr uint8_t kSetTemperatureOpcode = 41;
constexpr uint8_t kCurrentTemperatureOpcode = 42;

// Where the ASCII characters of a packed serial sit in the text when writing.
const std::vector<int> kCalvexWritePositions = {0, 7, 8};
const std::vector<int> kAmbrixWritePositions = {0, 1, 2, 9, 10};

void RecomputeFirmwareNumber(BrivexDevice& device) {
  device.Record().set_firmware_version_simple(device.FirmwareVersionNumber());
}

std::string AnswerText(const std::vector<uint8_t>& answer) {
  std::string text(answer.begin(), answer.end());
  TrimNonPrintable(text);
  return text;
}

// The unit-device answer comes before the length check, so a short serial succeeds there but gives
// kUnableToWriteData on a real press. A serial longer than kCalvexSerialLength is not refused;
// only its leading characters are encoded.
int WriteCalvexSerialOn(BrivexDevice* device, const std::string& serial) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return nb::kSuccess;
  if (serial.size() < kCalvexSerialLength) return nb::kUnableToWriteData;
  FlushHeatPressAnswers();
  if (!SendHeatPressRequest(kWriteSerialOpcode,
                            EncodeHeatPressSerialText(serial, kCalvexWritePositions, kCalvexSerialLength), false)) {
    return nb::kUnableToWriteData;
  }
  // The answer is read, but its outcome does not change the result.
  ReadHeatPressAnswer();
  return nb::kSuccess;
}

int WriteAmbrixSerialOn(BrivexDevice* device, const std::string& serial) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return nb::kSuccess;
  if (serial.size() < kAmbrixSerialLength) return nb::kUnableToWriteData;
  FlushHeatPressAnswers();
  std::vector<uint8_t> answer;
  return HeatPressExchange(device, kWriteSerialOpcode,
                           EncodeHeatPressSerialText(serial, kAmbrixWritePositions, kAmbrixSerialLength), answer);
}

}  // namespace

// The positions index the text, not the packed bytes. Both writers check the length beforehand, so
// they never send the empty encoding.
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
  // A listed character gives two digits and any other gives one, and the total must be even to
  // fill whole bytes: 13 characters with 3 positions give 3 x 2 + 10 = 16 digits, or 8 bytes; 15
  // with 5 give 20 digits, or 10 bytes.
  return HexStringToBytes(hexadecimal);
}

int WriteCalvexSerial(const std::string& serial) { return WriteCalvexSerialOn(GetCurrentDevice().get(), serial); }

int WriteAmbrixSerial(const std::string& serial) { return WriteAmbrixSerialOn(GetCurrentDevice().get(), serial); }

// Stops at the first failing read and returns its status, so the record may then hold only the
// values read up to that point.
int ReadHeatPressInfo(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto& record = device->Record();
  if (device->IsUnitDevice()) {
    record.set_serial(kAmbrixTemplateSerial);
    RecomputeFirmwareNumber(*device);
    return nb::kSuccess;
  }
  // Cleared before the first exchange, so that after a failure the fields not reached are empty
  // instead of showing values from an earlier read.
  record.mutable_heat_press_info()->Clear();
  int result = ReadAmbrixFirmwareVersion(device);
  if (result != nb::kSuccess) return result;
  result = ReadAmbrixSerial(device);
  if (result != nb::kSuccess) return result;

  using Field = std::string* (nb::PBHeatingPressInfo::*)();
  // Pairs each opcode with the accessor of the field its answer fills; the loop below sends them
  // in this order with an empty payload.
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

// The digits travel as characters, not packed as in a serial: 180 is b4 in hexadecimal and goes
// out as the two bytes 62 34.
int HeatPressWriteTemperature(int temperature) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) return nb::kSuccess;
  // Written as hexadecimal digits, a negative value would read as a huge temperature.
  if (temperature < 0) return nb::kInvalidData;
  // Eight characters hold the largest 32-bit value, 7fffffff, so the conversion cannot run out of
  // room; no terminator is written, and the returned end pointer gives the length.
  char digits[8];
  char* end = std::to_chars(digits, digits + sizeof digits, temperature, 16).ptr;
  const std::vector<uint8_t> payload(static_cast<char*>(digits), end);
  std::vector<uint8_t> answer;
  return HeatPressExchange(device.get(), kSetTemperatureOpcode, payload, answer);
}

// Any type other than kCalvexAppType takes the Ambrix route, so the caller must already know that
// the device is a heat press.
int WriteHeatPressSerial(BrivexDevice& device, const std::string& serial) {
  return device.MachineType() == kCalvexAppType ? WriteCalvexSerialOn(&device, serial)
                                                : WriteAmbrixSerialOn(&device, serial);
}
