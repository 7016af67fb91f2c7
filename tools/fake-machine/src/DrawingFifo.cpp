/*
 * Models the machine's drawing buffer as a count of occupied slots plus a record of the vectors
 * accepted so far. Answer decodes a drawing request and either takes all its vectors or refuses
 * it, and both replies report the free slots. Drain lowers the count as requests arrive, while the
 * record keeps growing until ClearDrawn. Scripted answers replace the normal decision, one per
 * drawing command.
 */
#include "fake_machine/DrawingFifo.h"

#include <algorithm>
#include <cstring>

namespace fake_machine {
namespace {

constexpr uint8_t kSingleVector = 0x42;
constexpr size_t kBytesPerPackedVector = 9;

uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  // Bytes past the end count as zero, so a short request still decodes without reading out of
  // range.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at + i < bytes.size() ? bytes[at + i] : 0) << (8 * i);
  return value;
}

float LittleEndianFloat(const std::vector<uint8_t>& bytes, size_t at) {
  const uint32_t bits = LittleEndian32(bytes, at);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// A 0x42 request holds one vector with a four-byte kind; other requests pack nine-byte records
// with a one-byte kind. An incomplete last record is dropped: 23 bytes give two vectors and four
// unused bytes.
std::vector<DrawnVector> VectorsOf(const std::vector<uint8_t>& request) {
  std::vector<DrawnVector> vectors;
  if (request.empty()) return vectors;
  if (request[0] == kSingleVector) {
    vectors.push_back(
        {static_cast<int>(LittleEndian32(request, 1)), LittleEndianFloat(request, 5), LittleEndianFloat(request, 9)});
    return vectors;
  }
  for (size_t at = 1; at + kBytesPerPackedVector <= request.size(); at += kBytesPerPackedVector) {
    vectors.push_back({request[at], LittleEndianFloat(request, at + 1), LittleEndianFloat(request, at + 5)});
  }
  return vectors;
}

}  // namespace

std::vector<uint8_t> DrawingFifo::Answer(const std::vector<uint8_t>& request, const DrawingConditions& conditions) {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mDrawCommands;
  const uint8_t opcode = request.empty() ? 0 : request[0];
  // Scripted answers come before the checks below, and the vectors of a request answered this way
  // are neither queued nor recorded.
  if (!mScripted.empty()) {
    const ScriptedDrawAnswer answer = mScripted.front();
    mScripted.pop_front();
    const uint8_t status1 =
        static_cast<uint8_t>((answer.pausePressed ? kPauseBit : 0) | (answer.matButtonPressed ? kMatButtonBit : 0));
    return Refusal(opcode, status1, answer.errorCode);
  }
  if (conditions.paused) return Refusal(opcode, kPauseBit, kDroppedCode);
  if (!conditions.matLoaded) return Refusal(opcode, 0, kDroppedCode);
  if (conditions.machineError != 0) return Refusal(opcode, 0, static_cast<uint8_t>(conditions.machineError));
  const std::vector<DrawnVector> vectors = VectorsOf(request);
  // All or nothing: with 10 slots and 8 queued, a request of 3 vectors is refused whole, while 2
  // just fit.
  if (static_cast<int>(vectors.size()) > mCapacity - mQueued) return Refusal(opcode, 0, kDroppedCode);
  mQueued += static_cast<int>(vectors.size());
  mDrawn.insert(mDrawn.end(), vectors.begin(), vectors.end());
  // The free count travels in one byte, so 300 free slots are reported as 255.
  return {0x00, opcode, 0x00, 0x00, static_cast<uint8_t>(std::min(mCapacity - mQueued, 255))};
}

std::vector<uint8_t> DrawingFifo::Refusal(uint8_t opcode, uint8_t status1, uint8_t error) const {
  return {0x01, opcode, status1, 0x00, static_cast<uint8_t>(std::min(mCapacity - mQueued, 255)), error, 0x00};
}

void DrawingFifo::Drain() {
  std::lock_guard<std::mutex> lock(mMutex);
  // Stops at zero: 3 queued with a drain of 5 leaves 0, not -2, which would inflate the free
  // count.
  mQueued = std::max(0, mQueued - mDrainPerRequest);
}

void DrawingFifo::SetCapacity(int slots) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCapacity = slots;
}

void DrawingFifo::SetDrainPerRequest(int vectors) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDrainPerRequest = vectors;
}

void DrawingFifo::ScriptAnswers(std::vector<ScriptedDrawAnswer> answers) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Appends to answers still waiting, so several calls play out in order.
  mScripted.insert(mScripted.end(), answers.begin(), answers.end());
}

std::vector<DrawnVector> DrawingFifo::Drawn() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDrawn;
}

int DrawingFifo::DrawCommands() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDrawCommands;
}

int DrawingFifo::FreeSlots() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCapacity - mQueued;
}

int DrawingFifo::Queued() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mQueued;
}

// Leaves the queued count and scripted answers alone. FakeMachine takes the last drawn vector as
// the head position, so clearing the record also puts the head back to its default point.
void DrawingFifo::ClearDrawn() {
  std::lock_guard<std::mutex> lock(mMutex);
  mDrawn.clear();
  mDrawCommands = 0;
}

}  // namespace fake_machine
