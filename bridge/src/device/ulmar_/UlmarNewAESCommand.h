// Asks the machine for a new session key (command 6). The request is a 50-byte frame of
// its own: length 49, opcode 199, a selector from 2 to 13, and random bytes; it always
// goes plain. The reply frame (length 48 and 48 enciphered bytes) is kept whole for the
// session-key negotiation, which derives the key from it.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarNewAESCommand : public INewAES {
 public:
  static constexpr const char* kUnexpectedReplyText = "New AES - Unexpected response received from device!";
  static constexpr size_t kRequestLength = 50;
  static constexpr int kReplyBodyLength = 48;

  explicit UlmarNewAESCommand(BrivexDevice* device) : INewAES(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xC7; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  const std::vector<uint8_t>& GetReply() const override { return mReply; }
  int GetReplyLength() const override { return mReplyLength; }
  int GetHeaderSize() const override { return 1; }

 protected:
  // Keeps the reply frame for the negotiation.
  void KeepReply(std::vector<uint8_t> frame, int length) {
    mReply = std::move(frame);
    mReplyLength = length;
  }

 private:
  std::vector<uint8_t> mReply;
  int mReplyLength = 0;
};
