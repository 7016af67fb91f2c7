// Asks the head which tool sits in the holder (opcode 0xEA). The reply echoes 0xEA,
// then a tool code and up to four signature bytes. Codes 1 to 8 name a tool; code 255
// means the machine only measured the tool, and the signature values (byte + 72) are
// matched against the table of known tools, each value within 3. Anything else, or no
// match, is no tool (NONE_TT).
#pragma once

#include <map>
#include <vector>

#include "NativeModel.Machines.pb.h"
#include "device/AckCommand.h"

class OrvidaToolDetectCommand : public ACKCommand {
 public:
  static constexpr const char* kUnexpectedReplyText = "Detect Tool - Unexpected response received from device!";

  explicit OrvidaToolDetectCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xEA}); }
  CommandType CommandId() const override { return 0xEA; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void DescribeResponse(std::ostream& out) const override;

  NativeModel::PBToolType DetectedTool() const { return mDetectedTool; }
  // The tool code and the four signature values as taken (0 for a zero byte).
  const std::vector<int32_t>& KeptReply() const { return mKeptReply; }
  const std::vector<int32_t>& Signatures() const { return mSignatures; }

  // The tool a set of signature values (byte + 72) stands for; NONE_TT without a match.
  static NativeModel::PBToolType MatchSignatures(const std::vector<int32_t>& signatures);

 private:
  uint8_t mToolCode = 0;
  uint8_t mSignatureBytes[4] = {0, 0, 0, 0};
  std::vector<int32_t> mKeptReply;
  std::vector<int32_t> mSignatures;
  NativeModel::PBToolType mDetectedTool = NativeModel::NONE_TT;
};
