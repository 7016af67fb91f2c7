// The enciphered device-traffic log files.
#include "device/log/DeviceTrafficLog.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "NativeModel.Machines.pb.h"
#include "base/BridgeVersion.h"
#include "device/BrivexDevice.h"
#include "device/ICommand.h"
#include "device/log/TrafficLogState.h"
#include "settings/BridgeSecrets.h"
#include "util/Base64.h"
#include "util/EncryptionUtil.h"
#include "util/PathUtil.h"

namespace {

// ShouldLogLocked tests this limit with > before it counts, so the 1001st record still fits and
// the 1002nd call, which finds the counter at 1001, opens the next file.
constexpr int32_t kRecordsPerFile = 1000;  // a file holds the header and 1001 records

// Every second character of the text, from the first.
std::vector<uint8_t> EvenCharacters(const std::string& text) {
  // "abcde" gives a, c, e: an odd length n yields (n + 1) / 2 bytes, so a 16-byte IV takes 31 or
  // 32 characters and a 32-byte key 63 or 64.
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) bytes.push_back(static_cast<uint8_t>(text[i]));
  return bytes;
}

// An outside name as a safe part of a file name; an empty name stays empty.
std::string SafeNamePart(const std::string& name) {
  return name.empty() ? name : PathUtil::SanitizePathComponent(name);
}

// Empty for a number that names no machine type.
std::string MachineTypeText(int machineType) {
  return NativeModel::PBMachineType_Name(static_cast<NativeModel::PBMachineType>(machineType));
}

// The function-local static is built on first use, so the clock can be set at any point of
// start-up. It is atomic because it is read and set without relying on the log state's mutex.
std::atomic<TrafficLogClock>& InstalledClock() {
  static std::atomic<TrafficLogClock> clock{nullptr};
  return clock;
}

std::chrono::system_clock::time_point TrafficLogNow() {
  // One load into a local: testing and calling the atomic separately could call null if the clock
  // were reset in between.
  const TrafficLogClock clock = InstalledClock().load();
  return clock != nullptr ? clock() : std::chrono::system_clock::now();
}

// Six significant digits without trailing zeros and independent of the locale: 5.25 gives "5.25",
// 6.0 gives "6". to_chars writes no terminator, so the string ends at result.ptr.
std::string DecimalText(double value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

// The caller holds state.mutex. This only names the file; the first append creates it. The zeroed
// counter is what makes ShouldLogLocked write a header before the next record.
void StartFileLocked(TrafficLogState& state, const std::string& key, int connectionType, const std::string& serial,
                     int machineType, int generation) {
  if (state.folder.empty()) {
    // Logging was switched off: the next device must not write into the last one's file.
    state.devicePath.clear();
    return;
  }
  const std::string who =
      connectionType == NativeModel::Bridge::BLUETOOTH_CT ? SafeNamePart(key) : MachineTypeText(machineType);
  // The generation keeps two files of one device apart when both are started within the same
  // second.
  state.devicePath = state.folder + "/" + FileTimeText() + "_" + who + "_" + SafeNamePart(serial) + "_" +
                     std::to_string(generation) + ".bdtlog";
  state.fileGeneration = generation;
  state.recordCounter = 0;
}

// Serializes, enciphers, turns into Base64 and appends one line, with state.mutex held by the
// caller. A record that fails on the way is dropped silently, so logging never fails the command
// being logged.
void WriteRecordLocked(const TrafficLogState& state, const NativeModel::Bridge::PBCommandLog& record) {
  if (state.devicePath.empty()) return;
  const std::string bytes = record.SerializeAsString();
  const std::vector<uint8_t> material = TrafficLogKeyMaterial();
  int cipherLength = 0;
  // The key starts at byte 16 and the IV at byte 0. The pointers carry no length, so the material
  // must hold all 48 bytes.
  unsigned char* cipher = EncryptionUtil::CbcEncryption(material.data() + 16, material.data(),
                                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        static_cast<int>(bytes.size()), cipherLength);
  if (cipher == nullptr) return;
  std::string line;
  if (cipherLength >= 1) Encoding::Base64::ToBase64(cipher, static_cast<size_t>(cipherLength), line);
  // The cipher buffer belongs to this function and is released with free, not delete, once the
  // Base64 text has been made from it.
  std::free(cipher);
  if (line.empty()) return;
  AppendToFile(state.devicePath, line + "\n");
}

// Writes through WriteRecordLocked directly, so the header is not counted and cannot re-enter
// ShouldLogLocked.
void WriteHeaderLocked(const TrafficLogState& state, const BrivexDevice& device) {
  if (state.recordCounter != 0) return;
  NativeModel::Bridge::PBCommandLog header;
  SetCommandLogTimestamp(header);
  header.set_details(std::string("BRIDGE VERSION:") + kBridgeVersion + " " + "KEY:" + device.Record().key() + " " +
                     "SERIAL:" + device.Record().serial() + " " + "FIRMWARE VERSION:" +
                     DecimalText(device.FirmwareVersionNumber()) + " " + "PLATFORM:" + "osx" + " ");
  WriteRecordLocked(state, header);
}

// Has side effects despite its name: a true result has already counted one record and may have
// changed the file. Call it once per record, with state.mutex held.
bool ShouldLogLocked(TrafficLogState& state, const BrivexDevice* device) {
  if (device == nullptr || state.devicePath.empty() || device->IsHidConnection()) return false;
  const auto& record = device->Record();
  // A generation 0 file may have been named before the serial and firmware version were known. The
  // first record after both are known moves to generation 1, whose name and header carry them; the
  // generation is then no longer 0, so this happens once per opening.
  if (state.recordCounter > kRecordsPerFile ||
      (state.fileGeneration == 0 && !record.serial().empty() && device->FirmwareVersionNumber() > 0)) {
    StartFileLocked(state, record.key(), record.connection_type(), record.serial(), device->MachineType(),
                    state.fileGeneration + 1);
  }
  if (state.recordCounter == 0) WriteHeaderLocked(state, *device);
  ++state.recordCounter;
  return true;
}

}  // namespace

// Hands out the state unlocked; each user takes state.mutex before touching its fields.
TrafficLogState& SharedTrafficLogState() {
  static TrafficLogState state;
  return state;
}

// Opening and closing per call leaves no handle to manage when the path changes. Append mode
// creates the file if needed, and a failed open loses the text without a report.
void AppendToFile(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

std::string FileTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(TrafficLogNow());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  return std::string(text, std::strftime(text, sizeof(text), "%Y_%m_%d_%H_%M_%S", &local));
}

void SetTrafficLogClock(TrafficLogClock clock) { InstalledClock().store(clock); }

void ClearDeviceTrafficLogPath() {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.devicePath.clear();
}

// A file already named stays in use until StartFileLocked runs again, for a new device or at the
// next file change.
void SetTrafficLogFolder(const std::string& folder) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.folder = folder;
}

std::string TrafficLogFolder() {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.folder;
}

void ClearTrafficLogPaths() {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.devicePath.clear();
  state.summaryPath.clear();
  state.tracePath.clear();
}

void StartDeviceTrafficLog(const std::string& key, int connectionType, const std::string& serial, int machineType,
                           int generation) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  StartFileLocked(state, key, connectionType, serial, machineType, generation);
}

// Path and record count stay as they are. Setting 0 arms the move to generation 1 in
// ShouldLogLocked.
void SetTrafficLogFileGeneration(int generation) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.fileGeneration = generation;
}

std::string DeviceTrafficLogPath() {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.devicePath;
}

// Each true answer uses up one of the file's records, so asking before LogCommandTraffic counts
// twice.
bool ShouldLogDeviceTraffic(const BrivexDevice* device) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return ShouldLogLocked(state, device);
}

// The lock is held through the describe calls and the write, keeping records whole and in order.
// The mutex is not recursive, so a command's describe methods must not call back into this log.
void LogCommandTraffic(const ICommand& command, const uint8_t* bytes, int count, bool reply, int missingReplyCode,
                       const BrivexDevice* device) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!ShouldLogLocked(state, device)) return;
  NativeModel::Bridge::PBCommandLog record;
  SetCommandLogTimestamp(record);
  record.set_size(count);
  if (reply) {
    if (bytes == nullptr) {
      record.set_command_type_new(missingReplyCode);
      WriteRecordLocked(state, record);
      return;
    }
    int headerLength = 0;
    device->ResponseHeaderLength(bytes, count, headerLength);
    // The command number is the first byte behind the reply header: with a header of 2 and a count
    // of 5 it is bytes[2]. A reply no longer than its header has none and gets -1.
    record.set_command_type_new(headerLength < count ? bytes[headerLength] : -1);
  } else {
    record.set_is_request(true);
    record.set_command_type_new(command.CommandId());
    if (bytes == nullptr) {
      WriteRecordLocked(state, record);
      return;
    }
  }
  record.set_raw_bytes(SpacedHexText(bytes, static_cast<size_t>(count)));
  std::ostringstream details;
  if (reply) {
    command.DescribeResponse(details);
  } else {
    command.DescribeRequest(details);
  }
  record.set_details(details.str());
  WriteRecordLocked(state, record);
}

// A note counts towards the file's limit like a request or reply.
void WriteCommandLogNote(const std::string& text, const BrivexDevice* device) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!ShouldLogLocked(state, device)) return;
  NativeModel::Bridge::PBCommandLog record;
  SetCommandLogTimestamp(record);
  record.set_size(0);
  record.set_details(text);
  WriteRecordLocked(state, record);
}

// Goes past ShouldLogLocked: the line is not counted, never changes the file and is written
// unenciphered. The caller supplies the line end.
void AppendTrafficLogLine(const std::string& line) {
  TrafficLogState& state = SharedTrafficLogState();
  std::lock_guard<std::mutex> lock(state.mutex);
  AppendToFile(state.devicePath, line);
}

// The IV must come first and be 16 bytes long, because WriteRecordLocked takes the key from offset
// 16. An override replaces the derived bytes as they are, without the every-second-character step.
std::vector<uint8_t> TrafficLogKeyMaterial() {
  std::vector<uint8_t> material =
      bridge_secrets::TrafficLogIvOverride().value_or(EvenCharacters(bridge_secrets::TrafficLogIvText()));
  const std::vector<uint8_t> key =
      bridge_secrets::TrafficLogKeyOverride().value_or(EvenCharacters(bridge_secrets::TrafficLogKeyText()));
  material.insert(material.end(), key.begin(), key.end());
  return material;
}

void SetCommandLogTimestamp(NativeModel::Bridge::PBCommandLog& record) {
  // Reads the system clock, not TrafficLogNow, so an installed clock changes file names but not
  // record times. Seconds and milliseconds come from this one reading and so belong together.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[48];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d_%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
  record.set_timestamp(static_cast<int64_t>(seconds));
  record.set_timestamp_str(text);
}

// The bytes 0x0A, 0x00, 0xFF give "a 0 ff"; a length of 0 gives an empty text.
std::string SpacedHexText(const uint8_t* bytes, size_t length) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < length; ++i) {
    if (i > 0) text += ' ';
    auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<unsigned>(bytes[i]), 16);
    text.append(digits, result.ptr);
  }
  return text;
}
