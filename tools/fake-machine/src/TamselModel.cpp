// The large-format machines' own answers.
#include "fake_machine/TamselModel.h"

#include <set>

#include "ReplyBytes.h"
#include "fake_machine/BaseProtocolModel.h"

namespace fake_machine {
namespace {

// Answers the opcodes specific to these machines and leaves the rest to TangentialToolModel.
// Answer first checks the opcode set, then handles material loading through the shared base model,
// and only then locks its own state for the remaining opcodes. Requests change that state or read
// it back, while the setters and getters let a test prepare answers and inspect what arrived.
// Memory records build up over several blocks and are not cleared here.
constexpr size_t kRecordLength = 9;
constexpr uint8_t kEndRecordType = 255;
// The cut limits the machine reports: x and y minimum, x and y maximum, in inches.
constexpr float kCutLimits[] = {0.25f, 0.5f, 23.75f, 120.0f};

constexpr uint8_t kUnloadType = 3;

// Opcodes in this set never reach the parent's Answer, so 0xE1 and 0xF0, which the parent also
// knows, get their own replies here. A new case in the switch below takes effect only once its
// opcode is listed.
const std::set<uint8_t>& TamselOpcodes() {
  static const std::set<uint8_t> opcodes = {0xE1, 0xC6, 0x89, 0x8A, 0xBE, 0xD7, 0x2D,
                                            0x2C, 0x84, 0xF0, 0x45, 0x46, 0x47};
  return opcodes;
}

std::array<uint8_t, 3> DurationAt(const std::vector<uint8_t>& request, size_t index) {
  return {At(request, index), At(request, index + 1), At(request, index + 2)};
}

}  // namespace

TamselModel::TamselModel(int machineType, BaseProtocolModel& base) : TangentialToolModel(machineType, base) {}

bool TamselModel::Answers(uint8_t opcode) const {
  return TamselOpcodes().count(opcode) != 0 || TangentialToolModel::Answers(opcode);
}

std::optional<std::vector<uint8_t>> TamselModel::Answer(const std::vector<uint8_t>& request) {
  const uint8_t opcode = At(request, 0);
  if (TamselOpcodes().count(opcode) == 0) return TangentialToolModel::Answer(request);
  if (opcode == 0x84) {
    // Load type 3 feeds loaded material out; any other type takes material at the
    // rollers in, and without any there is nothing to load.
    const bool present = mBase.MatLoaded();
    // Unloading reports success even when no material is present, and RemoveMat is called only if
    // there is some.
    if (At(request, 1) == kUnloadType) {
      if (present) mBase.RemoveMat();
      return std::vector<uint8_t>{0x00, 0x84};
    }
    return std::vector<uint8_t>{static_cast<uint8_t>(present ? 1 : 0), 0x84};
  }
  // Taken only at this point, so the lock is not held during the parent's Answer or the calls into
  // mBase above.
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<uint8_t> reply{opcode};
  switch (opcode) {
    case 0xE1:
      // Ten sensors of five bytes each, a zero and a big-endian value, make a reply of 51 bytes
      // with the opcode.
      for (const uint32_t value : mSensors) {
        reply.push_back(0x00);
        Put32(reply, value);
      }
      break;
    case 0xC6:
      // The fixed zeros place the two arm values at offsets 5 and 9 of a 29-byte reply.
      reply.insert(reply.end(), 4, 0x00);
      Put32(reply, static_cast<uint32_t>(mPinchFirst));
      Put32(reply, static_cast<uint32_t>(mPinchSecond));
      reply.insert(reply.end(), 16, 0x00);
      break;
    case 0x89:
      // Bytes 1 to 3 say which settings to change. The values keep their fixed places, speed at 4
      // and the durations at 5 and 8, even when a flag is zero and the old setting stays.
      if (At(request, 1) != 0) mFans.speed = At(request, 4);
      if (At(request, 2) != 0) mFans.materialAbsent = DurationAt(request, 5);
      if (At(request, 3) != 0) mFans.inactivity = DurationAt(request, 8);
      break;
    case 0x8A:
      reply.push_back(mFans.speed);
      reply.insert(reply.end(), mFans.materialAbsent.begin(), mFans.materialAbsent.end());
      reply.insert(reply.end(), mFans.inactivity.begin(), mFans.inactivity.end());
      break;
    case 0xBE:
      // The 16 equals the size of the four floats that follow.
      reply.push_back(16);
      for (const float limit : kCutLimits) PutFloat(reply, limit);
      break;
    case 0xD7:
      mModes.push_back(At(request, 1));
      reply.insert(reply.end(), {At(request, 1), 0x00, 0x01});
      break;
    case 0x2D:
      // The eight floats start at byte 2 and end at byte 33; a shorter request sets the remaining
      // ones to zero.
      for (size_t i = 0; i < mBorder.size(); ++i) mBorder[i] = FloatOfBits(BigEndian32At(request, 2 + 4 * i));
      break;
    // This reply is the single state byte, replacing the opcode put there above.
    case 0x2C: reply = {static_cast<uint8_t>(mRefuseRequiredStates ? 1 : 0)}; break;
    case 0xF0: mHomedAxes.push_back(At(request, 1)); break;
    case 0x45:
      ++mBlocks;
      // Each record is a type byte and two little-endian floats, unlike the big-endian fields of
      // the other requests. A trailing piece shorter than nine bytes is ignored: 20 bytes after
      // the opcode hold two records, and the last two bytes are dropped.
      for (size_t at = 1; at + kRecordLength <= request.size(); at += kRecordLength) {
        const uint8_t type = request[at];
        if (type == kEndRecordType) {
          // The end record is not stored itself, and the break leaves only the loop, so anything
          // after it in this block is skipped. Later blocks would still be added.
          mClosed = true;
          break;
        }
        const float x = FloatOfBits(LittleEndian32At(request, at + 1));
        const float y = FloatOfBits(LittleEndian32At(request, at + 5));
        // The zero fill after the last record reads as a record of type 0 at 0,0.
        if (type == 0 && x == 0.0f && y == 0.0f) break;
        mRecords.push_back({type, x, y});
      }
      break;
    case 0x46: mRun = true; break;
    case 0x47:
      reply.push_back(static_cast<uint8_t>(mRun ? 1 : 0));
      // The count covers the records kept from all blocks so far, without end records or zero
      // fill.
      Put32(reply, static_cast<uint32_t>(mRecords.size()));
      break;
    default: break;
  }
  return reply;
}

void TamselModel::SetSensorValues(std::array<uint32_t, 10> values) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSensors = values;
}

void TamselModel::SetPinchArms(int32_t first, int32_t second) {
  std::lock_guard<std::mutex> lock(mMutex);
  mPinchFirst = first;
  mPinchSecond = second;
}

void TamselModel::SetRefuseRequiredStates(bool refuse) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRefuseRequiredStates = refuse;
}

TamselModel::FanSettings TamselModel::Fans() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mFans;
}

std::vector<int32_t> TamselModel::MachineModes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mModes;
}

std::array<float, 8> TamselModel::Border() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mBorder;
}

std::vector<uint8_t> TamselModel::HomedAxes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHomedAxes;
}

std::vector<MemoryRecord> TamselModel::MemoryRecords() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRecords;
}

int TamselModel::MemoryBlocks() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mBlocks;
}

bool TamselModel::MemoryClosed() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mClosed;
}

bool TamselModel::MemoryRun() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRun;
}

}  // namespace fake_machine
