// Reads how many persistent values the machine holds (opcode 0xA4, command id 47): the
// reply echoes 0xA4 with at least five bytes and carries the count little-endian, the
// one little-endian field among the family's replies.
#pragma once

#include "device/ICommand.h"

class OrvidaGetPersistentValueCountCommand : public ICommand {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "Get Persistent Value Count Command - Unexpected response received from device";

  explicit OrvidaGetPersistentValueCountCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xA4}); }
  CommandType CommandId() const override { return 0xA4; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int32_t Count() const { return mCount; }

 private:
  int32_t mCount = 0;
};
