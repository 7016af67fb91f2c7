// What the fake machine remembers and answers on the base protocol, apart from
// framing and the session key: identity and firmware words, a persistent store with
// its commit (the serial in 81 to 84), machine status and panel bits, the mat, the
// carriage and a command count. No I/O: FakeMachine feeds it request payloads and
// control lines and sends its answers.
//
// Answers by opcode (reply payloads):
//   0x12 firmware: short form (hardware, firmware low, firmware high; big-endian 16-bit)
//        or long form (hardware word little-endian, firmware high, firmware low)
//   0x60 status: 60, status 1, status 2, 0, 0, error word (big-endian)
//   0x73 panel: 73, lights, buttons, 0, commands in buffer, dial
//   0x84 load mat: unloads a loaded mat, loads one still at the rollers (00 84), or
//        answers 01 84 when there is no mat
//   0xA0 persistent read: A0, index, first word, value word (never written: 0, FFFFFFFF)
//   0x77 command count, 0x03 cut command count, 0xB9 carriage position, 0x35 Z values
//   0x42, 0x43 draw vectors: the drawing buffer's answer (DrawingFifo.h)
//   0x62, 0x63 (power cycle, reboot to the bootloader): no answer
//   every other opcode: the acknowledgement 00 <opcode> 00 00 10
// Writes (0xA1) change the working store; a commit (0xA3) copies it to the committed
// one. Light (0x72, 0x78), button-clearing (0x71) and button-press (0x85) requests
// change the panel.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fake_machine/DrawingFifo.h"

namespace fake_machine {

struct MachineIdentity {
  int firmwareHi = 1520;
  int firmwareLo = 7;
  int hardware = 3;
  // The long firmware form carries this word instead of the hardware number.
  bool longFirmwareForm = false;
  uint32_t hardwareWord = 0;
  // Twelve characters for persistent indexes 81 to 84; empty leaves them unwritten.
  std::string serial;
};

enum class PanelButton { kPower, kLoad, kGo, kPause };

class BaseProtocolModel {
 public:
  explicit BaseProtocolModel(MachineIdentity identity = {});

  // Counts a request the machine took (its command count), whoever answers it; the
  // machine cuts on meanwhile (DrawingFifo::Drain).
  void NoteRequest();
  // The reply payload for a request payload (opcode first); none when the machine does
  // not answer it.
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request);

  // A line of the control channel: "button power|load|go|pause", "mat in", "mat out".
  // False for a line it does not know.
  bool HandleControlLine(const std::string& line);
  void PressButton(PanelButton button);
  // The user feeds a mat and the machine pulls it in (loaded); a load command then
  // unloads it to the rollers and loads it again. Taking it out leaves no mat.
  void InsertMat();
  void RemoveMat();
  void SetPaused(bool paused);
  void SetCutting(bool cutting);
  // The error word of the status, with the error flag (status 1 bit 0) when non-zero.
  void SetMachineError(int32_t code);
  void SetCarriagePosition(float x, float y);
  void SetZParameters(uint16_t zaSpeed, uint16_t zbEncoder, uint16_t zbSpeed, uint16_t zaEncoder);
  void SetStoredValue(uint16_t index, uint32_t value);

  // The drawing buffer (its own lock).
  DrawingFifo& Drawing() { return mDrawing; }

  // Observations.
  uint32_t StoredValue(uint16_t index) const;
  std::optional<uint32_t> CommittedValue(uint16_t index) const;
  uint8_t LightByte() const;
  uint8_t ButtonByte() const;
  bool MatLoaded() const;

 private:
  std::vector<uint8_t> StatusReply() const;
  void SetLights(uint8_t mask, uint8_t values);

  mutable std::mutex mMutex;
  MachineIdentity mIdentity;
  std::map<uint16_t, uint32_t> mStore;
  std::map<uint16_t, uint32_t> mCommitted;
  bool mMatPresent = false;
  bool mMatLoaded = false;
  bool mPaused = false;
  bool mCutting = false;
  int32_t mErrorWord = 0;
  uint8_t mLights = 0;
  uint8_t mButtons = 0;
  uint8_t mDial = 0;
  uint16_t mCommandCount = 0;
  uint32_t mCutCommandCount = 0;
  float mX = 0.0f;
  float mY = 0.0f;
  uint16_t mZValues[4] = {0, 0, 0, 0};
  DrawingFifo mDrawing;
};

}  // namespace fake_machine
