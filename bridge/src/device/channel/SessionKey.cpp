// The session-key exchange with a machine.
#include "device/channel/SessionKey.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/MachineCommandIds.h"
#include "device/channel/SessionKeySettings.h"
#include "util/EncryptionUtil.h"

namespace {

// Obtains the session key that a device's later exchanges use. NegotiateSessionKey runs the
// new-key command and hands its reply to InstallSessionKeyFromReply, which selects an opening key,
// deciphers the body and sets the key found inside it on the device. The opening key comes from an
// installed selector or else from the kept settings text; both are shared by the whole process
// under one mutex, and one of them must be in place before a negotiation can succeed.
constexpr int kReplyBodyLength = 48;

std::mutex& SelectorMutex() {
  static std::mutex mutex;
  return mutex;
}

SessionKeyMaterialSelector& Selector() {
  static SessionKeyMaterialSelector selector;
  return selector;
}

std::string& KeptSettings() {
  static std::string settings;
  return settings;
}

}  // namespace

void StoreSessionKeySettings(const std::string& text) {
  std::lock_guard<std::mutex> lock(SelectorMutex());
  if (KeptSettings().empty()) KeptSettings() = text;
}

std::string SessionKeySettings() {
  std::lock_guard<std::mutex> lock(SelectorMutex());
  return KeptSettings();
}

void SetSessionKeyMaterialSelector(SessionKeyMaterialSelector selector) {
  std::lock_guard<std::mutex> lock(SelectorMutex());
  Selector() = std::move(selector);
}

void SelectSessionKeyMaterial(int machineType, const std::string& deviceText, std::vector<uint8_t>& key,
                              double firmware) {
  key.clear();
  SessionKeyMaterialSelector selector;
  {
    // The lock covers only the copy. SessionKeySettings below takes the same mutex, which is not
    // recursive, so holding it longer would deadlock; a selector may also call back into these
    // functions.
    std::lock_guard<std::mutex> lock(SelectorMutex());
    selector = Selector();
  }
  if (selector) {
    selector(machineType, deviceText, key, firmware);
    return;
  }
  if (auto settings = DecodeSessionKeySettings(SessionKeySettings())) {
    key = OpeningKeyFromSettings(*settings, machineType, deviceText, firmware);
  }
}

bool NegotiateSessionKey(BrivexDevice* device) {
  if (device == nullptr) return false;
  // Held from the request until the key is installed, so no other thread holding this mutex can
  // run an exchange in between. It is recursive, so the same thread may take it again.
  std::lock_guard<std::recursive_mutex> lock(device->ExchangeMutex());
  std::unique_ptr<ICommand> command = device->CreateCommand(UlmarCommand::kNewAES);
  auto* newKey = dynamic_cast<INewAES*>(command.get());
  if (newKey == nullptr) return false;
  if (!command->Execute()) return false;
  return InstallSessionKeyFromReply(device, *newKey);
}

bool InstallSessionKeyFromReply(BrivexDevice* device, const INewAES& newKey) {
  if (device == nullptr || newKey.GetReplyLength() != kReplyBodyLength) return false;
  const std::vector<uint8_t>& reply = newKey.GetReply();
  const size_t headerSize = static_cast<size_t>(newKey.GetHeaderSize());
  if (reply.size() < headerSize + kReplyBodyLength) return false;

  std::vector<uint8_t> openingKey;
  SelectSessionKeyMaterial(device->MachineType(), device->Record().serial(), openingKey,
                           device->FirmwareVersionNumber());
  if (openingKey.size() != BrivexDevice::kSessionKeyLength) return false;

  int plainLength = 0;
  unsigned char* plain =
      EncryptionUtil::EcbDecryption(openingKey.data(), reply.data() + headerSize, kReplyBodyLength, plainLength);
  std::memset(openingKey.data(), 0, openingKey.size());
  if (plain == nullptr) return false;
  // The offset byte must leave a whole key inside the reply.
  const size_t offset = plain[0];
  // The largest offset that fits is 16, since 16 + 32 = 48; with 17 the key would run past the
  // reply.
  const bool fits = offset + BrivexDevice::kSessionKeyLength <= kReplyBodyLength;
  if (fits) {
    device->SetSessionKey(plain + offset);
    device->SetResponsesEnciphered(true);
  }
  // The plain text holds the session key, so it is wiped whether or not the key was installed.
  std::memset(plain, 0, kReplyBodyLength);
  std::free(plain);
  return fits;
}
