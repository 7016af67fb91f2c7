/*
 * Imitates a Bluetooth module that is set up through text lines carried in requests. Answer sorts
 * requests by opcode: pass-through and baud requests are noted and acknowledged, while text
 * requests are recorded and handed to Reply. Reply keeps a small command-mode state: "$$$" opens
 * it, "R,1" closes it, and lines in between read or change the settings map. One mutex guards the
 * state, so a test can prepare settings and inspect the results while another thread is answering.
 */
#include "fake_machine/BluetoothModuleModel.h"

namespace fake_machine {
namespace {

constexpr uint8_t kTextOpcode = 0x3D;
constexpr uint8_t kBaudOpcode = 0x1A;
constexpr uint8_t kRawPassThroughOpcode = 0x3B;
constexpr uint8_t kPassThroughByte = 0x20;
// The digits the module shows after its advertised name.
constexpr const char* kNameSuffix = "-4F2A";

std::vector<uint8_t> Acknowledgement(uint8_t opcode) { return {0x00, opcode, 0x00, 0x00, 0x10}; }

// The setting keys the module knows; "X,03" is one key with its parameter.
const char* const kKeys[] = {"X,03", "O", "Q", "U", "N", "G"};

}  // namespace

// The map starts with one entry for each key in kKeys, so each of them can be read before it is
// set.
BluetoothModuleModel::BluetoothModuleModel()
    : mSettings{{"X,03", "01"}, {"O", "ABC"}, {"Q", "0000"}, {"U", "01"}, {"N", "RN4678-1D2E"}, {"G", "0"}},
      mVersion("RN4678 V1.13.5 14/03/2018 (c)Microchip Technology Inc") {}

// Returns nullopt for an opcode the module does not handle, which lets FakeMachine::Answer go on
// to its other models.
std::optional<std::vector<uint8_t>> BluetoothModuleModel::Answer(const std::vector<uint8_t>& request) {
  if (request.empty()) return std::nullopt;
  const uint8_t opcode = request[0];
  std::lock_guard<std::mutex> lock(mMutex);
  if (opcode == kRawPassThroughOpcode) {
    if (request.size() > 1 && request[1] == kPassThroughByte) mPassingThrough = true;
    return Acknowledgement(opcode);
  }
  if (opcode == kBaudOpcode) {
    uint32_t baud = 0;
    // Bytes 3 to 6 hold the rate, high byte first: 00 01 C2 00 gives 115200. A shorter request
    // yields the number made of the bytes that are there.
    for (size_t i = 3; i < 7 && i < request.size(); ++i) baud = (baud << 8) | request[i];
    mBaudRates.push_back(baud);
    return Acknowledgement(opcode);
  }
  if (opcode != kTextOpcode) return std::nullopt;

  std::string line;
  // The text starts at byte 2 and ends at the first zero byte or at the end of the request.
  for (size_t i = 2; i < request.size() && request[i] != 0; ++i) line.push_back(static_cast<char>(request[i]));
  mLines.push_back(line);
  std::vector<uint8_t> reply{kTextOpcode};
  // The line is already recorded, but Reply is skipped, so a garbled answer changes neither
  // settings nor command mode.
  if (mGarbage) {
    reply.insert(reply.end(), {0xFF, 0x13, 0x80, 0x07});
    return reply;
  }
  const std::string text = Reply(line);
  reply.insert(reply.end(), text.begin(), text.end());
  reply.push_back(0x00);
  return reply;
}

// Reads and changes shared state without locking, so the caller must hold mMutex.
std::string BluetoothModuleModel::Reply(const std::string& line) {
  if (line == "$$$") {
    mCommandMode = true;
    return "CMD> ";
  }
  if (!mCommandMode) return "?";
  if (line == "v") return mVersion;
  if (line == "R,1") {
    // Settings survive the reboot, but the host must send "$$$" again before the next command.
    mCommandMode = false;
    ++mReboots;
    return "Rebooting";
  }
  // The rest of the line is the key, comma included: "GX,03" looks up "X,03". A lone "G" ends in
  // "ERR".
  if (line.size() > 1 && line[0] == 'G') {
    const auto found = mSettings.find(line.substr(1));
    return found != mSettings.end() ? found->second : "ERR";
  }
  // Must come before the general "S" branch, whose keys do not include "-". "S-,Cutter" stores
  // "Cutter-4F2A" under "N".
  if (line.rfind("S-,", 0) == 0) {
    mSettings["N"] = line.substr(3) + kNameSuffix;
    return "AOK";
  }
  if (line.size() > 1 && line[0] == 'S') {
    const std::string rest = line.substr(1);
    for (const char* key : kKeys) {
      // The comma is part of the match, so "SX,03,01" splits into key "X,03" and value "01".
      const std::string prefix = std::string(key) + ",";
      if (rest.rfind(prefix, 0) != 0) continue;
      const std::string value = rest.substr(prefix.size());
      // An empty setting is shown as "NULL"; "SO,," clears it.
      mSettings[key] = value.empty() || value == "," ? "NULL" : value;
      return "AOK";
    }
  }
  return "ERR";
}

void BluetoothModuleModel::SetVersionText(std::string text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mVersion = std::move(text);
}

void BluetoothModuleModel::SetSetting(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The key is not checked against kKeys, so a test can add one that "G" then reads.
  mSettings[key] = value;
}

void BluetoothModuleModel::SetAnswersGarbage(bool garbage) {
  std::lock_guard<std::mutex> lock(mMutex);
  mGarbage = garbage;
}

std::string BluetoothModuleModel::Setting(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mSettings.find(key);
  return found != mSettings.end() ? found->second : std::string();
}

std::vector<std::string> BluetoothModuleModel::Lines() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLines;
}

int BluetoothModuleModel::Reboots() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mReboots;
}

bool BluetoothModuleModel::PassingThrough() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPassingThrough;
}

std::vector<uint32_t> BluetoothModuleModel::BaudRates() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mBaudRates;
}

}  // namespace fake_machine
