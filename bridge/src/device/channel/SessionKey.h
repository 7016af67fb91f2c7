// Negotiation of a device's session key: the machine answers a new-key request (command
// 6) with 48 bytes enciphered under an opening key; the first deciphered byte is an
// offset, and the 32 bytes from there are the session key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BrivexDevice;
class INewAES;

// Keeps the host's session-key settings text (`auth_data.settings8`): the first
// non-empty text given stays for the whole process.
void StoreSessionKeySettings(const std::string& text);
// The kept text, empty until one was given.
std::string SessionKeySettings();

// The opening key for a machine type, the device's serial text and its firmware
// version, taken from the kept settings text (SessionKeySettings.h); empty when
// there is none. An installed selector (a machine simulation, a test) answers instead.
using SessionKeyMaterialSelector =
    std::function<void(int machineType, const std::string& deviceText, std::vector<uint8_t>& key, double firmware)>;
void SetSessionKeyMaterialSelector(SessionKeyMaterialSelector selector);
void SelectSessionKeyMaterial(int machineType, const std::string& deviceText, std::vector<uint8_t>& key,
                              double firmware);

// Runs the exchange and installs the key; false for no device, no new-key command, a
// refused exchange or a reply that does not decipher.
bool NegotiateSessionKey(BrivexDevice* device);
// The second half of it: deciphers the reply the new-key command kept and installs the
// key it carries; false for a reply of another length, no opening key, or an offset that
// leaves no whole key inside the reply.
bool InstallSessionKeyFromReply(BrivexDevice* device, const INewAES& newKey);
