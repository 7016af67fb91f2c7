// The large-format machines (types 13 and 16): a tangential-tool machine with its own
// material handling, fans, machine modes and external memory.
//
// Answers (reply payloads), in front of the tangential-tool ones:
//   0xE1 E1, ten records of a zero byte and a big-endian 32-bit value (the sensor states)
//   0xC6 C6, four zeros, the two pinch-arm positions (big-endian 32), 16 zeros
//   0x89 keeps the fan values whose flags are set; 89
//   0x8A 8A, speed in percent, first and second time-out as hours, minutes, seconds
//   0xBE BE, 16, the four cut limits as floats
//   0xD7 D7, mode, 0, 1 (the mode kept)          0x2D keeps the border; 2D
//   0x2C 00, or 01 while refusing required states
//   0x84 load type 3: feeds a loaded mat out, 00 84; other types: 1 when material
//        is in (it loads), else 0; then 84
//   0xF0 homes an axis (kept)
//   0x45 takes a 1024-byte block of 9-byte path records up to the end record; 45
//   0x46 runs the memory; 46                    0x47 47, status, records taken (32)
#pragma once

#include <array>

#include "fake_machine/TangentialToolModel.h"

namespace fake_machine {

// One path record of the external memory: type and point in inches.
struct MemoryRecord {
  uint8_t type = 0;
  float x = 0.0f;
  float y = 0.0f;
};

class TamselModel : public TangentialToolModel {
 public:
  TamselModel(int machineType, BaseProtocolModel& base);

  bool Answers(uint8_t opcode) const override;
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request) override;

  void SetSensorValues(std::array<uint32_t, 10> values);
  void SetPinchArms(int32_t first, int32_t second);
  void SetRefuseRequiredStates(bool refuse);

  // Fan speed in percent and the two time-outs as sent (hours, minutes, seconds).
  struct FanSettings {
    uint8_t speed = 50;
    std::array<uint8_t, 3> materialAbsent{0, 5, 0};
    std::array<uint8_t, 3> inactivity{0, 30, 0};
  };
  FanSettings Fans() const;
  std::vector<int32_t> MachineModes() const;
  std::array<float, 8> Border() const;
  std::vector<uint8_t> HomedAxes() const;
  std::vector<MemoryRecord> MemoryRecords() const;
  int MemoryBlocks() const;
  bool MemoryClosed() const;
  bool MemoryRun() const;

 private:
  std::array<uint32_t, 10> mSensors{1, 1, 0, 0, 1, 0, 1, 812, 0, 1};
  int32_t mPinchFirst = 1200;
  int32_t mPinchSecond = 23800;
  bool mRefuseRequiredStates = false;
  FanSettings mFans;
  std::vector<int32_t> mModes;
  std::array<float, 8> mBorder{};
  std::vector<uint8_t> mHomedAxes;
  std::vector<MemoryRecord> mRecords;
  int mBlocks = 0;
  bool mClosed = false;
  bool mRun = false;
};

}  // namespace fake_machine
