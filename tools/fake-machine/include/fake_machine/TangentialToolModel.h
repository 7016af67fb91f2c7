// The tangential-tool machines (types 11 and up) on top of the base protocol: their
// status with the mat length (types 12 and up), interface state, persistent value
// count, error severity and error clearing, the tool in the holder answered by its
// signature, theta moves and homing, head position, edge scan, theta backlash, the
// Bluetooth alert, abort and tangential mode; and the single-clamp machines' light
// animations, material sensor, material size, edge sensors and measurement.
//
// Answers (reply payloads):
//   0x60 60, status 1 (bit 1: a cut runs), status 2, mat length (big-endian 16, types
//        12 and up), error word
//   0x73 73, lights, 0, buttons, head byte, commands in buffer
//   0xA4 A4, value count (little-endian 32)      0x0B 0B, severity
//   0x0A clears the machine error; 0A           0xEA EA, tool code, signature bytes
//   0xF1 turns theta by the request's radians     0xF0 homes theta (mode byte kept)
//   0xE2 E2, 0, edges, 0, x and y floats          0xE7 E7, backlash radians (float)
//   0xBB BB, x, y, theta (radians), 0 as floats   0xE5 E5, 'h' (application), zeros
//   0x68 01 68 00 00 00                           0x3F 3F (tangential flag kept)
//   0x79, 0xED, 0x11: echo (animation, sensor switch and material size kept)
//   0xE1 E1, three edge-sensor records             0xEE 00, busy, measured (float)
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "fake_machine/FamilyModel.h"
#include "fake_machine/MaterialFeed.h"

namespace fake_machine {

class TangentialToolModel : public FamilyModel {
 public:
  TangentialToolModel(int machineType, BaseProtocolModel& base);

  bool Answers(uint8_t opcode) const override;
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request) override;
  bool HandleControlLine(const std::string& line) override;

  int MachineType() const { return mMachineType; }

  // Settings.
  void SetValueCount(uint32_t count);
  void SetSeverity(uint8_t severity);
  void SetMatLength(uint16_t length);
  void SetHeadByte(uint8_t head);
  // The tool code and signature bytes the holder answers with (after 0xEA).
  void SetToolReply(std::vector<uint8_t> bytes);
  void SetEdges(std::vector<std::pair<float, float>> edges);
  void SetBacklashRadians(float radians);
  void SetMeasuredLength(float inches);
  // The material under the measurement command (MaterialFeed.h).
  MaterialFeed& Feed() { return mFeed; }

  // Observations.
  double ThetaDegrees() const;
  std::vector<uint8_t> HomeModes() const;
  std::vector<uint8_t> Animations() const;
  // The material-sensor switch requests in order (2 on, 1 off).
  std::vector<uint8_t> SensorSwitches() const;
  bool TangentialMode() const;

 protected:
  mutable std::mutex mMutex;
  BaseProtocolModel& mBase;

 private:
  int mMachineType;
  uint32_t mValueCount = 528;
  uint8_t mSeverity = 0;
  uint16_t mMatLength = 0;
  uint8_t mHead = 0;
  std::vector<uint8_t> mToolReply{0xFF, 0x6C};
  std::vector<std::pair<float, float>> mEdges;
  float mBacklash = 0.0f;
  MaterialFeed mFeed;
  double mThetaDegrees = 0.0;
  std::vector<uint8_t> mHomeModes;
  std::vector<uint8_t> mAnimations;
  std::vector<uint8_t> mSensorSwitches;
  bool mTangentialMode = false;
};

}  // namespace fake_machine
