// The tangential-tool machines' own answers.
#include "fake_machine/TangentialToolModel.h"

#include <cmath>
#include <set>
#include <sstream>

#include "ReplyBytes.h"
#include "fake_machine/BaseProtocolModel.h"
#include "fake_machine/TamselModel.h"

namespace fake_machine {
namespace {

// The first machine type whose status carries the mat length.
constexpr int kFirstMatLengthType = 12;
// Moves arrive in radians and theta is kept in degrees, so 0xF1 multiplies by this and 0xBB
// divides by it.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// Offset of the theta angle in a 4D move: the sub-opcode and three axis floats.
constexpr size_t kThetaOffset = 2 + 12;
// The signature the holder reports for no tool: two measured values that match none.
const std::vector<uint8_t> kNoToolSignature{0xFF, 0x6C, 0x40};

// Used by Answers alone; Answer does not consult it. 0x11 is listed but has no case in the switch,
// so its reply is just the opcode echoed back. 0x0A gets the same echo after clearing the machine
// error.
const std::set<uint8_t>& TangentialOpcodes() {
  static const std::set<uint8_t> opcodes = {0x60, 0x73, 0xA4, 0x0B, 0x0A, 0xEA, 0xF1, 0xF0, 0xE2, 0xE7,
                                            0xBB, 0xE5, 0x68, 0x3F, 0x79, 0xED, 0x11, 0xE1, 0xEE};
  return opcodes;
}

}  // namespace

TangentialToolModel::TangentialToolModel(int machineType, BaseProtocolModel& base)
    : mBase(base), mMachineType(machineType) {}

bool TangentialToolModel::Answers(uint8_t opcode) const { return TangentialOpcodes().count(opcode) != 0; }

std::optional<std::vector<uint8_t>> TangentialToolModel::Answer(const std::vector<uint8_t>& request) {
  const uint8_t opcode = At(request, 0);
  if (opcode == 0x60) {
    // The dereference relies on the base model always answering 0x60. Its reply is then adjusted
    // in place, with the size checks guarding each byte that is touched.
    std::vector<uint8_t> status = *mBase.Answer({0x60});
    // Bit 1 of the first status byte says a cut runs here, where the base protocol says
    // that none does.
    if (status.size() > 1) status[1] ^= 0x02;
    std::lock_guard<std::mutex> lock(mMutex);
    if (mMachineType >= kFirstMatLengthType && status.size() >= 5) {
      // The mat length goes in high byte first: 300 becomes 01 2C in bytes 3 and 4.
      status[3] = static_cast<uint8_t>(mMatLength >> 8);
      status[4] = static_cast<uint8_t>(mMatLength);
    }
    // Taking the error also clears it, so a single status reply carries it. The feed locks its own
    // mutex inside this one; since the feed never calls back into this model, the order cannot
    // turn round.
    if (const std::optional<int32_t> error = mFeed.TakeStatusError(); error && status.size() >= 9) {
      status[1] |= 0x01;
      // Cutting to five bytes keeps the mat length and drops the rest, so the error lands in bytes
      // 5 to 8 and ends the reply: 116 is sent as 00 00 00 74.
      status.resize(5);
      Put32(status, static_cast<uint32_t>(*error));
    }
    return status;
  }
  // The calls into the base model are made before mMutex is taken, so the two models' locks are
  // not nested here. Lights and buttons are read for every opcode, although only 0x73 uses them.
  if (opcode == 0x0A) mBase.SetMachineError(0);
  const uint8_t lights = mBase.LightByte();
  const uint8_t buttons = mBase.ButtonByte();

  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<uint8_t> reply{opcode};
  switch (opcode) {
    case 0x73: reply.insert(reply.end(), {lights, 0x00, buttons, mHead, 0x00}); break;
    case 0xA4:
      // The count goes out low byte first, so Put32 would give the wrong order: 300 is sent as 2C
      // 01 00 00.
      for (int shift = 0; shift < 32; shift += 8) reply.push_back(static_cast<uint8_t>(mValueCount >> shift));
      break;
    case 0x0B: reply.push_back(mSeverity); break;
    case 0xEA: reply.insert(reply.end(), mToolReply.begin(), mToolReply.end()); break;
    // The angle is relative and adds up without wrapping: two moves of pi radians leave theta at
    // about 360 degrees. A request too short to hold the angle reads as 0 and leaves theta
    // unchanged.
    case 0xF1: mThetaDegrees += FloatOfBits(BigEndian32At(request, kThetaOffset)) * kDegreesPerRadian; break;
    case 0xF0:
      // Each home request is recorded and resets theta whatever its mode byte, so later moves add
      // up from zero.
      mHomeModes.push_back(At(request, 1));
      mThetaDegrees = 0.0;
      break;
    case 0xE2:
      // The count is one byte, so it can state at most 255 edges. Each edge adds two floats: two
      // edges give 4 + 16 = 20 bytes.
      reply.insert(reply.end(), {0x00, static_cast<uint8_t>(mEdges.size()), 0x00});
      for (const auto& [x, y] : mEdges) {
        PutFloat(reply, x);
        PutFloat(reply, y);
      }
      break;
    case 0xE7: PutFloat(reply, mBacklash); break;
    case 0xBB:
      // Theta is the third of the four floats and goes back to radians here; the other three are
      // fixed at zero.
      for (const float value : {0.0f, 0.0f, static_cast<float>(mThetaDegrees / kDegreesPerRadian), 0.0f}) {
        PutFloat(reply, value);
      }
      break;
    case 0xE5:
      // Answered from the application firmware.
      reply.push_back('h');
      // The size counts the opcode and the letter, so 60 zeros follow them.
      reply.resize(62, 0x00);
      break;
    // This reply is replaced whole, because its opcode stands second, after the leading 0x01.
    case 0x68: reply = {0x01, 0x68, 0x00, 0x00, 0x00}; break;
    case 0x3F: mTangentialMode = At(request, 1) != 0; break;
    case 0x79: mAnimations.push_back(At(request, 1)); break;
    case 0xED: mSensorSwitches.push_back(At(request, 1)); break;
    case 0xE1:
      // Front left, front right and rear: material under the front sensors.
      for (const auto& [state, value] : {std::pair<uint8_t, uint32_t>{1, 812}, {1, 790}, {0, 12}}) {
        reply.push_back(state);
        Put32(reply, value);
      }
      break;
    // The feed's reply replaces the echoed opcode; its first byte is the feed's own state byte.
    case 0xEE: reply = mFeed.Answer(request); break;
    default: break;
  }
  return reply;
}

// Only the first two words count, and anything after them is ignored. The result is false for an
// unknown verb or a word that verb does not accept. No lock is held here, since SetToolReply and
// the feed take their own.
bool TangentialToolModel::HandleControlLine(const std::string& line) {
  std::istringstream words(line);
  std::string verb, what;
  words >> verb >> what;
  if (verb == "material") return mFeed.HandleControlWord(what);
  if (verb != "tool") return false;
  if (what == "none") {
    SetToolReply(kNoToolSignature);
  } else if (what == "tangential") {
    // Without the third byte of kNoToolSignature, the 0xEA reply becomes EA FF 6C.
    SetToolReply({0xFF, 0x6C});
  } else {
    return false;
  }
  return true;
}

void TangentialToolModel::SetValueCount(uint32_t count) {
  std::lock_guard<std::mutex> lock(mMutex);
  mValueCount = count;
}

void TangentialToolModel::SetSeverity(uint8_t severity) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSeverity = severity;
}

void TangentialToolModel::SetMatLength(uint16_t length) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMatLength = length;
}

void TangentialToolModel::SetHeadByte(uint8_t head) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHead = head;
}

void TangentialToolModel::SetToolReply(std::vector<uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(mMutex);
  mToolReply = std::move(bytes);
}

void TangentialToolModel::SetEdges(std::vector<std::pair<float, float>> edges) {
  std::lock_guard<std::mutex> lock(mMutex);
  mEdges = std::move(edges);
}

void TangentialToolModel::SetBacklashRadians(float radians) {
  std::lock_guard<std::mutex> lock(mMutex);
  mBacklash = radians;
}

// The feed guards this value with its own mutex, so mMutex is not needed.
void TangentialToolModel::SetMeasuredLength(float inches) { mFeed.SetMeasured(inches); }

double TangentialToolModel::ThetaDegrees() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mThetaDegrees;
}

std::vector<uint8_t> TangentialToolModel::HomeModes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHomeModes;
}

std::vector<uint8_t> TangentialToolModel::Animations() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mAnimations;
}

std::vector<uint8_t> TangentialToolModel::SensorSwitches() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSensorSwitches;
}

bool TangentialToolModel::TangentialMode() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mTangentialMode;
}

// A null result means the family has no model of its own, as for kBase. The base model passed in
// is the one the new model works with for status, lights, buttons and material.
std::unique_ptr<FamilyModel> MakeFamilyModel(MachineFamily family, int machineType, BaseProtocolModel& base) {
  switch (family) {
    case MachineFamily::kTangential: return std::make_unique<TangentialToolModel>(machineType, base);
    case MachineFamily::kTamsel: return std::make_unique<TamselModel>(machineType, base);
    case MachineFamily::kBase: break;
  }
  return nullptr;
}

}  // namespace fake_machine
