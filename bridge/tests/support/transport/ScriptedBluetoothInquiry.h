// A Bluetooth daemon behind discovery and pairing: it reports the devices a test
// lists when an inquiry starts (and then ends the inquiry, unless told it never ends)
// and ends each pairing as the test says. It keeps the PINs it was given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/BluetoothInquiry.h"

class ScriptedBluetoothInquiry {
 public:
  enum class Pairing { kPairs, kFails, kNeverEnds };
  struct Script {
    bool adapter = true;
    std::vector<platform::FoundBluetoothDevice> reports;
    bool inquiryEnds = true;
    Pairing pairing = Pairing::kPairs;
  };

  // Becomes the discovery's backend.
  ScriptedBluetoothInquiry();
  // Puts BlueZ back.
  ~ScriptedBluetoothInquiry();
  ScriptedBluetoothInquiry(const ScriptedBluetoothInquiry&) = delete;
  ScriptedBluetoothInquiry& operator=(const ScriptedBluetoothInquiry&) = delete;

  void SetScript(Script script);

  int Inquiries() const;
  // The ids of the devices pairing started with, and the PIN each was given.
  std::vector<std::string> PairedIds() const;
  std::vector<std::string> Pins() const;
  // How often a running pairing was stopped before it ended.
  int StoppedPairings() const;

  struct State;

 private:
  std::shared_ptr<State> mState;
};
