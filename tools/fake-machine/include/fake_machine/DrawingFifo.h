// The fake machine's drawing buffer: the draw-vector commands (0x42 one vector, 0x43
// several) fill it, the machine empties it as it cuts, and every answer tells how much
// room is left. It records every vector it took, in order, so a test can check that
// each was cut exactly once.
//
// Answers (reply payloads):
//   taken:   00 <opcode> <status 1> <status 2> <free slots>
//   refused: 01 <opcode> <status 1> <status 2> <free slots> <error code> 00
// A command that does not fit is refused with error 60 (dropped). While the machine is
// paused, every draw command is refused with 60 and the pause bit (status 1 bit 5);
// without a mat, with 60; with a machine error, with that error code. Scripted answers
// come first.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace fake_machine {

struct DrawnVector {
  int kind = 0;    // PBDrawVectorType
  float x = 0.0f;  // inches
  float y = 0.0f;
};

// One scripted answer to the next draw command.
struct ScriptedDrawAnswer {
  uint8_t errorCode = 60;
  bool pausePressed = false;      // status 1 bit 5
  bool matButtonPressed = false;  // status 1 bit 6
};

// What the rest of the machine says about drawing right now.
struct DrawingConditions {
  bool paused = false;
  bool matLoaded = true;
  int32_t machineError = 0;
};

class DrawingFifo {
 public:
  static constexpr uint8_t kDroppedCode = 60;
  static constexpr uint8_t kPauseBit = 0x20;
  static constexpr uint8_t kMatButtonBit = 0x40;

  // The answer to a draw command (opcode 0x42 or 0x43).
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request, const DrawingConditions& conditions);
  // The machine cuts: up to `drainPerRequest` vectors leave the buffer at every request.
  void Drain();

  void SetCapacity(int slots);
  void SetDrainPerRequest(int vectors);
  void ScriptAnswers(std::vector<ScriptedDrawAnswer> answers);

  std::vector<DrawnVector> Drawn() const;
  // How many draw commands came, taken or not.
  int DrawCommands() const;
  int FreeSlots() const;
  int Queued() const;
  void ClearDrawn();

 private:
  std::vector<uint8_t> Refusal(uint8_t opcode, uint8_t status1, uint8_t error) const;

  mutable std::mutex mMutex;
  int mCapacity = 64;
  int mQueued = 0;
  int mDrainPerRequest = 64;
  int mDrawCommands = 0;
  std::deque<ScriptedDrawAnswer> mScripted;
  std::vector<DrawnVector> mDrawn;
};

}  // namespace fake_machine
