/*
 * Collects path records in a block that always starts with the opcode. Callers add records until
 * told the block is full, run the command, and continue with the block that the reply has emptied;
 * SetLast must come before the final run.
 */
#include "device/tamsel_/TamselWriteToExternalMemoryCommand.h"

#include "base/PointsPerInch.h"
#include "device/RequestBytes.h"

namespace {

constexpr uint8_t kEndRecordType = 255;

}  // namespace

// One type byte and two four-byte floats: 9 bytes a record.
void TamselWriteToExternalMemoryCommand::AppendRecord(uint8_t type, float x, float y) {
  mBlock.push_back(type);
  AppendLittleEndianFloat(mBlock, x);
  AppendLittleEndianFloat(mBlock, y);
}

// The record is stored before the test, so on false the vector is already in the block and must
// not be added again. The 113th record brings the count to 1017 and gives false.
bool TamselWriteToExternalMemoryCommand::AddPoint(const NativeModel::Bridge::PBDrawVector& vector) {
  AppendRecord(static_cast<uint8_t>(vector.cut_type()), static_cast<float>(vector.point().x() / kPointsPerInch),
               static_cast<float>(vector.point().y() / kPointsPerInch));
  return mBlock.size() - 1 < kBlockFull;
}

void TamselWriteToExternalMemoryCommand::AddNoneRecord() {
  AppendRecord(static_cast<uint8_t>(NativeModel::Bridge::DVT_NONE), 0.0f, 0.0f);
}

std::vector<uint8_t> TamselWriteToExternalMemoryCommand::BuildRequest() {
  // Built from a copy: a retried run sends the same block again.
  std::vector<uint8_t> block = mBlock;
  if (mLast) {
    block.push_back(kEndRecordType);
    block.insert(block.end(), 8, 0x00);
  }
  if (block.size() < kBlockLength) block.resize(kBlockLength, 0x00);
  return FrameRequest(block);
}

void TamselWriteToExternalMemoryCommand::ProcessResponse(const std::vector<uint8_t>& /*reply*/) {
  // Keeps the opcode as the only byte, which HasPayload() counts as empty. The reply's content
  // plays no part.
  mBlock.assign(1, 0x45);
}
