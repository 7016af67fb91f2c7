// The fake machine's base-protocol state and answers.
#include "fake_machine/BaseProtocolModel.h"

#include <sstream>

#include "ReplyBytes.h"

namespace fake_machine {
namespace {

// Persistent indexes of the Z gear ratios, which a machine leaves the factory with.
constexpr uint16_t kZBSideGearRatioIndex = 155;
constexpr uint16_t kZASideGearRatioIndex = 163;
// The serial fills four consecutive indexes, 81 to 84, with three characters in each.
constexpr uint16_t kFirstSerialIndex = 81;
// Stands in for the value of an index that has no entry in the store. A written word may hold the
// same bits, so the 0xA0 reply also carries a flag that tells the two apart.
constexpr uint32_t kNeverWritten = 0xFFFFFFFF;

// Button bits of the panel byte.
uint8_t ButtonBit(PanelButton button) {
  switch (button) {
    case PanelButton::kPower: return 0x08;
    case PanelButton::kLoad: return 0x04;
    case PanelButton::kGo: return 0x02;
    case PanelButton::kPause: return 0x01;
  }
  return 0;
}

}  // namespace

BaseProtocolModel::BaseProtocolModel(MachineIdentity identity) : mIdentity(std::move(identity)) {
  mStore[kZBSideGearRatioIndex] = FloatBits(1.0f);
  mStore[kZASideGearRatioIndex] = FloatBits(1.0f);
  // An empty serial leaves indexes 81 to 84 without entries, so they read back as never written.
  if (!mIdentity.serial.empty()) {
    std::string serial = mIdentity.serial;
    // Pads a short serial with zero bytes and cuts a long one, so the highest position read below,
    // 3 * 3 + 2 = 11, exists.
    serial.resize(12, '\0');
    for (uint16_t k = 0; k < 4; ++k) {
      uint32_t value = 0;
      // The first character lands in the lowest byte: "ABC" becomes 0x00434241. Going through
      // uint8_t keeps a character above 0x7F from being sign-extended over its neighbours.
      for (int c = 0; c < 3; ++c) value |= static_cast<uint32_t>(static_cast<uint8_t>(serial[3 * k + c])) << (8 * c);
      mStore[static_cast<uint16_t>(kFirstSerialIndex + k)] = value;
    }
  }
  // Working and committed stores start out equal; from here on they differ only by 0xA1 writes
  // that no 0xA3 has followed.
  mCommitted = mStore;
}

// FakeMachine::Answer calls this before it looks for a reply, so the drawing buffer empties a
// little with each request, status polls included, and a drawing request finds the slots already
// freed.
void BaseProtocolModel::NoteRequest() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCommandCount;
  }
  mDrawing.Drain();
}

// Holds the lock for the whole request. Cases that return build their own reply, cases that break
// end in the common acknowledgement at the bottom, and nullopt means that nothing is sent back.
std::optional<std::vector<uint8_t>> BaseProtocolModel::Answer(const std::vector<uint8_t>& request) {
  std::lock_guard<std::mutex> lock(mMutex);
  const uint8_t opcode = At(request, 0);
  std::vector<uint8_t> reply;
  switch (opcode) {
    case 0x12:
      if (mIdentity.longFirmwareForm) {
        for (int shift = 0; shift < 32; shift += 8)
          reply.push_back(static_cast<uint8_t>(mIdentity.hardwareWord >> shift));
        Put16(reply, static_cast<uint16_t>(mIdentity.firmwareHi));
        Put16(reply, static_cast<uint16_t>(mIdentity.firmwareLo));
      } else {
        Put16(reply, static_cast<uint16_t>(mIdentity.hardware));
        Put16(reply, static_cast<uint16_t>(mIdentity.firmwareLo));
        Put16(reply, static_cast<uint16_t>(mIdentity.firmwareHi));
      }
      return reply;
    case 0x60: return StatusReply();
    case 0x73: return std::vector<uint8_t>{0x73, mLights, mButtons, 0x00, 0x00, mDial};
    // Button presses stay latched until the host clears them here, and byte 1 names the bits to
    // clear: 0x0C with mask 0x04 leaves 0x08.
    case 0x71: mButtons = static_cast<uint8_t>(mButtons & ~At(request, 1)); break;
    case 0x72:
    case 0x78: SetLights(At(request, 1), At(request, 2)); break;
    // Latches a press as if the button had been pushed. Power has no number here, and an unlisted
    // number changes nothing but is still acknowledged.
    case 0x85:
      switch (At(request, 1)) {
        case 1: mButtons |= ButtonBit(PanelButton::kLoad); break;
        case 2: mButtons |= ButtonBit(PanelButton::kGo); break;
        case 3: mButtons |= ButtonBit(PanelButton::kPause); break;
        default: break;
      }
      break;
    case 0x84:
      // A toggle: unloading keeps mMatPresent set, so the next 0x84 loads the same mat again. With
      // no mat present the reply starts with 0x01 instead of 0x00.
      if (mMatLoaded) {
        mMatLoaded = false;
      } else if (mMatPresent) {
        mMatLoaded = true;
      } else {
        return std::vector<uint8_t>{0x01, 0x84};
      }
      return std::vector<uint8_t>{0x00, 0x84};
    case 0xA0: {
      // The index comes high byte first: 0x00 0x9B is 155.
      const uint16_t index = static_cast<uint16_t>(At(request, 1) << 8 | At(request, 2));
      const auto found = mStore.find(index);
      reply = {0xA0};
      Put16(reply, index);
      Put32(reply, found != mStore.end() ? 1 : 0);
      Put32(reply, found != mStore.end() ? found->second : kNeverWritten);
      return reply;
    }
    case 0xA1: {
      const uint16_t index = static_cast<uint16_t>(At(request, 1) << 8 | At(request, 2));
      // Changes the working store only; CommittedValue shows the old value until 0xA3 copies the
      // whole store.
      mStore[index] = BigEndian32At(request, 3);
      break;
    }
    case 0xA3: mCommitted = mStore; break;
    case 0x77:
      reply = {0x77, 0x00, 0x00};
      Put16(reply, mCommandCount);
      return reply;
    case 0x03:
      reply = {0x03};
      Put32(reply, mCutCommandCount);
      return reply;
    case 0xB9:
      reply = {0xB9};
      PutFloat(reply, mX);
      PutFloat(reply, mY);
      return reply;
    case 0x35:
      reply = {0x35};
      for (const uint16_t value : mZValues) Put16(reply, value);
      return reply;
    case 0x42:
    // The count rises before the buffer decides, so refused drawing requests are counted too. The
    // buffer takes its own lock inside this one and never calls back into the model, so the two
    // cannot deadlock.
    case 0x43: ++mCutCommandCount; return mDrawing.Answer(request, DrawingConditions{mPaused, mMatLoaded, mErrorWord});
    case 0x62:
    case 0x63: return std::nullopt;
    default: break;
  }
  // Acknowledges commands handled above and unknown opcodes alike.
  return std::vector<uint8_t>{0x00, opcode, 0x00, 0x00, 0x10};
}

// Takes no lock, so the caller must hold mMutex; Answer does, and locking the same mutex again
// here would hang it.
std::vector<uint8_t> BaseProtocolModel::StatusReply() const {
  // Initialised; both FIFOs empty once the drawing buffer is (bits 5 and 6), bit 4
  // while it is full; bit 1 set while no cut runs.
  uint8_t status1 = 0x08;
  // An idle machine with an empty buffer, no pause and no error reports 0x08 + 0x60 + 0x02 = 0x6A,
  // provided the buffer has any capacity.
  if (mDrawing.Queued() == 0) status1 |= 0x20 | 0x40;
  if (mDrawing.FreeSlots() == 0) status1 |= 0x10;
  if (!mCutting) status1 |= 0x02;
  if (mPaused) status1 |= 0x04;
  if (mErrorWord != 0) status1 |= 0x01;
  const uint8_t status2 = mMatLoaded ? 0x01 : 0x00;
  std::vector<uint8_t> reply{0x60, status1, status2, 0x00, 0x00};
  Put32(reply, static_cast<uint32_t>(mErrorWord));
  return reply;
}

void BaseProtocolModel::SetLights(uint8_t mask, uint8_t values) {
  // Mask bits 3 to 0 name the power, mat, go and pause lights; each takes its two bits.
  for (int light = 0; light < 4; ++light) {
    if ((mask & (1 << light)) == 0) continue;
    // Light 2 owns bits 4 and 5, so its field is 0x30. With mask 0x04 and values 0x20, lights 0xFF
    // become 0xEF, and the other three keep their state.
    const uint8_t field = static_cast<uint8_t>(0x03 << (2 * light));
    mLights = static_cast<uint8_t>((mLights & ~field) | (values & field));
  }
}

// Takes no lock itself because each method it calls does. Words after the second are ignored, and
// a missing word stays empty and matches nothing. False tells the caller that the line was not
// understood.
bool BaseProtocolModel::HandleControlLine(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  std::string what;
  words >> verb >> what;
  if (verb == "mat" && what == "in") {
    InsertMat();
  } else if (verb == "mat" && what == "out") {
    RemoveMat();
  } else if (verb == "button" && what == "power") {
    PressButton(PanelButton::kPower);
  } else if (verb == "button" && what == "load") {
    PressButton(PanelButton::kLoad);
  } else if (verb == "button" && what == "go") {
    PressButton(PanelButton::kGo);
  } else if (verb == "button" && what == "pause") {
    PressButton(PanelButton::kPause);
  } else {
    return false;
  }
  return true;
}

void BaseProtocolModel::PressButton(PanelButton button) {
  std::lock_guard<std::mutex> lock(mMutex);
  mButtons |= ButtonBit(button);
}

// An inserted mat counts as loaded at once, without waiting for 0x84.
void BaseProtocolModel::InsertMat() {
  std::lock_guard<std::mutex> lock(mMutex);
  mMatPresent = true;
  mMatLoaded = true;
}

void BaseProtocolModel::RemoveMat() {
  std::lock_guard<std::mutex> lock(mMutex);
  mMatPresent = false;
  mMatLoaded = false;
}

void BaseProtocolModel::SetPaused(bool paused) {
  std::lock_guard<std::mutex> lock(mMutex);
  mPaused = paused;
}

void BaseProtocolModel::SetCutting(bool cutting) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCutting = cutting;
}

void BaseProtocolModel::SetMachineError(int32_t code) {
  std::lock_guard<std::mutex> lock(mMutex);
  mErrorWord = code;
}

void BaseProtocolModel::SetCarriagePosition(float x, float y) {
  std::lock_guard<std::mutex> lock(mMutex);
  mX = x;
  mY = y;
}

void BaseProtocolModel::SetZParameters(uint16_t zaSpeed, uint16_t zbEncoder, uint16_t zbSpeed, uint16_t zaEncoder) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The array order is the order of the words in the 0x35 reply.
  mZValues[0] = zaSpeed;
  mZValues[1] = zbEncoder;
  mZValues[2] = zbSpeed;
  mZValues[3] = zaEncoder;
}

// Writes both stores, so the value looks committed without an 0xA3 and a later 0xA3 keeps it.
void BaseProtocolModel::SetStoredValue(uint16_t index, uint32_t value) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStore[index] = value;
  mCommitted[index] = value;
}

uint32_t BaseProtocolModel::StoredValue(uint16_t index) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mStore.find(index);
  return found != mStore.end() ? found->second : kNeverWritten;
}

// Returns nullopt for a missing index, whereas StoredValue returns 0xFFFFFFFF, which a written
// word could also hold.
std::optional<uint32_t> BaseProtocolModel::CommittedValue(uint16_t index) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mCommitted.find(index);
  if (found == mCommitted.end()) return std::nullopt;
  return found->second;
}

uint8_t BaseProtocolModel::LightByte() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLights;
}

uint8_t BaseProtocolModel::ButtonByte() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mButtons;
}

bool BaseProtocolModel::MatLoaded() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMatLoaded;
}

}  // namespace fake_machine
