// Streams the path records of a plan into the machine's external memory (opcode 0x45),
// one 1024-byte block per run: 9-byte records of a draw-vector type and the point in
// inches as little-endian floats, the last block closed by an end record (type 255),
// each block zero-filled to its length. One object serves a whole plan: it keeps the
// block being filled between runs, and every reply empties it again.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "device/ICommand.h"

class TamselWriteToExternalMemoryCommand : public ICommand {
 public:
  static constexpr size_t kBlockLength = 1024;
  // Records are added while the block, less its opcode, holds fewer bytes than this.
  static constexpr size_t kBlockFull = 1009;

  explicit TamselWriteToExternalMemoryCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x45; }
  int TimeoutSeconds() const override { return 600; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  // Appends a vector's record (points become inches); false once the block is full
  // and must be sent.
  bool AddPoint(const NativeModel::Bridge::PBDrawVector& vector);
  // The record the machine starts a plan with: no motion, at 0,0.
  void AddNoneRecord();
  bool HasPayload() const { return mBlock.size() > 1; }
  // The next block sent is the plan's last.
  void SetLast() { mLast = true; }
  const std::vector<uint8_t>& Block() const { return mBlock; }

 private:
  void AppendRecord(uint8_t type, float x, float y);

  std::vector<uint8_t> mBlock{0x45};
  bool mLast = false;
};
