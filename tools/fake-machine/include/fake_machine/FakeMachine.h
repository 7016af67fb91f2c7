// A fake machine speaking the device side of the base command channel over a
// pseudo-terminal. It runs on its own thread on the pty's master side; a transport
// opens the slave side (DevicePath) like a serial port.
//
// Requests: a one-byte (or two-byte, big-endian) length header and the payload, whose
// first byte is the opcode; zero bytes are empty frames (filler). Once a session key
// is issued, requests whose header has bit 7 set are cipher frames: AES-256-ECB blocks
// of the plain frame, zeros and an additive checksum byte. Replies are framed the same
// way and enciphered (header bit 7 set) while a session key is in force.
//
// Answers by opcode:
//   0xCF  session reset: drops the key, answers 00 CF (plain)
//   0xC7  new session key (a 50-byte frame): answers 48 bytes enciphered under the
//         opening key, whose first byte is an offset and the 32 bytes there the key
//   0xE2  with a printed mark (SetPrintedMark): the mark's first edge on the scan line
//   other what the family model answers for its opcodes (FamilyModel.h), else what
//         the base-protocol model answers (BaseProtocolModel.h)
// SetReply overrides the payload of any opcode.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_machine/BaseProtocolModel.h"
#include "fake_machine/BluetoothModuleModel.h"
#include "fake_machine/FamilyModel.h"
#include "fake_machine/PrintedMark.h"

namespace fake_machine {

struct FakeMachineOptions {
  int headerBytes = 1;  // 1 or 2
  std::array<uint8_t, 32> openingKey = DefaultOpeningKey();
  MachineIdentity identity;
  // A machine family answering in front of the base protocol, and its machine type.
  MachineFamily family = MachineFamily::kBase;
  int machineType = 7;
  // The Bluetooth module of machine types 14 and 15 behind opcodes 0x3D, 0x1A and 0x3B
  // (BluetoothModuleModel.h).
  bool bluetoothModule = false;
  // Reached as over Bluetooth: a Unix-domain stream socket stands for the RFCOMM
  // channel (DevicePath is where it listens; one connection at a time, a new one
  // replacing the old) and one-byte-header replies carry the module's escapes
  // (0x24 as 5E A2, 0x5E as 5E 5E, the header counting the escaped bytes).
  bool bluetoothChannel = false;

  static std::array<uint8_t, 32> DefaultOpeningKey();
};

class FakeMachine {
 public:
  explicit FakeMachine(FakeMachineOptions options = {});
  ~FakeMachine();
  FakeMachine(const FakeMachine&) = delete;
  FakeMachine& operator=(const FakeMachine&) = delete;

  // The slave side of the pty, to be opened by a transport; with a Bluetooth channel the
  // socket's path.
  const std::string& DevicePath() const { return mDevicePath; }

  // Fault switches, each for the next `count` replies (to requests of `opcode` only,
  // when one is given).
  void DropNextReplies(int count, std::optional<uint8_t> opcode = std::nullopt);  // no answer
  // A cipher reply with a wrong checksum, or a plain reply with its echo inverted.
  void CorruptNextReplies(int count, std::optional<uint8_t> opcode = std::nullopt);
  // The header and half the body only.
  void TruncateNextReplies(int count, std::optional<uint8_t> opcode = std::nullopt);
  // A whole frame of the first half of the payload, its header saying so.
  void ShortenNextReplies(int count, std::optional<uint8_t> opcode = std::nullopt);
  // The payload of the reply before, as a reply that came late and answers another
  // request.
  void RepeatLastReplyForNext(int count, std::optional<uint8_t> opcode = std::nullopt);
  void SetReplyDelay(std::chrono::milliseconds delay);
  // In place of the answer, the refusal a machine gives a request it did not take whole
  // (01, the opcode, status bytes 00 00, room 10, `code`, 00; 61 or 68 as a rule),
  // leaving the machine's state as it was.
  void RefuseNextRequests(int count, uint8_t code, std::optional<uint8_t> opcode = std::nullopt);
  // A line that keeps sending: after each of the next `count` replies the machine sends
  // `burst` noise bytes (0x00) every `interval` (at least 1 ms) until bytes of a next
  // request arrive. Noise that finds the line full is dropped.
  void SendNoiseAfterNextReplies(int count, std::chrono::milliseconds interval, size_t burst = 1,
                                 std::optional<uint8_t> opcode = std::nullopt);
  // Called on the machine's thread before each burst of noise goes out.
  void SetNoiseObserver(std::function<void()> observer);
  // The noise bytes sent so far.
  size_t NoiseBytesSent() const { return mNoiseBytesSent.load(); }
  // A machine that stops answering: after `count` more replies (to requests of `opcode`
  // only, when one is given) it answers nothing at all, whatever it is asked, until
  // told otherwise (a negative count makes it answer again).
  void FallSilentAfter(int count, std::optional<uint8_t> opcode = std::nullopt);

  // A fixed reply payload for an opcode (replaces the built-in answer).
  void SetReply(uint8_t opcode, std::vector<uint8_t> payload);
  // The offset byte of later session-key replies instead of a random one. An offset
  // that leaves no whole key inside the 48 bytes issues no key: the machine stays plain.
  void SetSessionKeyOffset(std::optional<uint8_t> offset);

  // The machine's state: panel, mat, persistent store (thread-safe).
  BaseProtocolModel& Model() { return mModel; }
  // The family's own state; null for the base protocol alone.
  FamilyModel* Family() { return mFamily.get(); }
  // A control line for the family, else for the base-protocol model.
  bool HandleControlLine(const std::string& line);
  // The module of the module mode (answers only with FakeMachineOptions::bluetoothModule).
  BluetoothModuleModel& BluetoothModule() { return mModule; }
  // Switches the module mode on or off while the machine runs.
  void SetBluetoothModuleMode(bool on) { mModuleMode = on; }

  // A printed registration mark under the edge sensor: the edge scan (0xE2) then
  // answers from it, from the head's last drawn position (PrintedMark.h).
  void SetPrintedMark(std::optional<PrintedMark> mark);

  // Called on the machine's thread with every request payload it takes, deciphered.
  void SetRequestObserver(std::function<void(const std::vector<uint8_t>&)> observer);

  // Observations: every request payload received, deciphered, in order.
  std::vector<std::vector<uint8_t>> PlainRequests() const;
  std::vector<uint8_t> ReceivedBytes() const;  // everything, as written
  std::optional<std::array<uint8_t, 32>> SessionKey() const;
  int SessionKeysIssued() const { return mSessionKeysIssued.load(); }
  // The replies written to the line so far, whole or as a fault switch made them
  // (dropped ones not counted): once it has grown, the reply is there to be read.
  int RepliesSent() const { return mRepliesSent.load(); }
  void ClearObservations();

 private:
  void Run();
  // Takes complete frames off the front of the input and answers them.
  void ServeInput();
  void Answer(const std::vector<uint8_t>& payload);
  // The printed mark's edge-scan answer; none for other requests or without a mark.
  std::optional<std::vector<uint8_t>> AnswerPrintedMark(const std::vector<uint8_t>& payload);
  void SendReply(uint8_t opcode, std::vector<uint8_t> payload, bool allowCipher);
  void WriteAll(const std::vector<uint8_t>& bytes);
  // The poll wait of the serving loop: shorter while noise is due.
  int PollMilliseconds() const;
  // Sends a burst of noise when one is due, without ever blocking on a full line.
  void SendNoiseWhenDue();
  void OpenPseudoTerminal();
  void ListenForChannel();
  // Takes a waiting connection on the listening socket, dropping the one before.
  void AcceptChannel();
  // The next fault switch to apply to a reply, taking it.
  enum class Fault { kNone, kDrop, kCorrupt, kTruncate, kShorten, kStale };
  Fault TakeFault(uint8_t opcode);
  struct FaultSwitch {
    int count = 0;
    std::optional<uint8_t> opcode;
    bool Take(uint8_t replyOpcode);
  };

  FakeMachineOptions mOptions;
  BaseProtocolModel mModel;
  std::unique_ptr<FamilyModel> mFamily;
  BluetoothModuleModel mModule;
  std::atomic<bool> mModuleMode{false};
  int mMaster = -1;
  int mSlaveHold = -1;  // keeps the pty alive while no transport has it open
  int mListener = -1;   // the Bluetooth channel's listening socket
  std::string mSocketFolder;
  std::string mDevicePath;
  std::atomic<bool> mRunning{true};
  std::thread mThread;

  mutable std::mutex mMutex;
  std::vector<uint8_t> mInput;
  std::vector<uint8_t> mReceived;
  std::vector<std::vector<uint8_t>> mPlainRequests;
  std::optional<std::array<uint8_t, 32>> mSessionKey;
  std::map<uint8_t, std::vector<uint8_t>> mReplies;
  std::optional<uint8_t> mSessionKeyOffset;
  FaultSwitch mDrop;
  FaultSwitch mCorrupt;
  FaultSwitch mTruncate;
  FaultSwitch mRefuse;
  uint8_t mRefusalCode = 0;
  FaultSwitch mNoiseAfter;
  std::chrono::milliseconds mNoiseInterval{1};
  size_t mNoiseBurst = 1;
  bool mNoisy = false;
  std::chrono::steady_clock::time_point mNextNoise{};
  std::function<void()> mNoiseObserver;
  std::atomic<size_t> mNoiseBytesSent{0};
  FaultSwitch mShorten;
  FaultSwitch mStale;
  std::vector<uint8_t> mLastReplyPayload;
  FaultSwitch mSilentAfter;  // counts the replies still given
  bool mSilenceArmed = false;
  bool mSilent = false;
  std::chrono::milliseconds mDelay{0};
  std::atomic<int> mSessionKeysIssued{0};
  std::atomic<int> mRepliesSent{0};
  std::function<void(const std::vector<uint8_t>&)> mRequestObserver;
  std::optional<PrintedMark> mPrintedMark;
};

}  // namespace fake_machine
