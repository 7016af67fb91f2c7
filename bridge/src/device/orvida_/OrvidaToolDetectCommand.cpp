/*
 * Decodes the head's answer into a tool type. ProcessResponse keeps the tool code and signature
 * bytes, then either looks the code up or, for code 255, compares the offset signatures with the
 * table. The results stay in members that the getters and DescribeResponse read, so those have
 * something to tell once a reply has been processed.
 */
#include "device/orvida_/OrvidaToolDetectCommand.h"

#include <cstdlib>

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

namespace nm = NativeModel;

namespace {

constexpr uint8_t kOrvidaToolDetectOpcode = 0xEA;
constexpr uint8_t kMeasuredToolCode = 255;
// A signature byte is sent 72 below the value the table holds.
constexpr int32_t kSignatureOffset = 72;
// The closest table values, 140 and 150, accept 137 to 143 and 147 to 153, so no reading fits two
// tools.
constexpr int32_t kSignatureTolerance = 3;

// The measured signatures of the tools a holder can carry, in ascending tool order.
const std::map<nm::PBToolType, std::vector<int32_t>>& SignatureTable() {
  static const std::map<nm::PBToolType, std::vector<int32_t>> table = {
      {nm::TANGENTIAL_BLADE_TT, {180}}, {nm::SCORING_WHEEL_TT, {230}}, {nm::PERFORATION_WHEEL_TT, {140}},
      {nm::DEBOSSING_TOOL_TT, {110}},   {nm::WAVE_TOOL_TT, {150}},     {nm::ENGRAVE_TOOL_TT, {250}},
  };
  return table;
}

nm::PBToolType ToolOfCode(uint8_t code) {
  switch (code) {
    case 1: return nm::ROLLING_BLADE_TT;
    case 2: return nm::DRAG_KNIFE_TT;
    case 3: return nm::TANGENTIAL_BLADE_TT;
    case 4: return nm::SCORING_WHEEL_TT;
    case 5: return nm::PERFORATION_WHEEL_TT;
    case 6: return nm::DEBOSSING_TOOL_TT;
    case 7: return nm::ENGRAVE_TOOL_TT;
    case 8: return nm::WAVE_TOOL_TT;
    default: return nm::NONE_TT;
  }
}

}  // namespace

// ICommand is a virtual base, so the most derived class has to construct it itself.
OrvidaToolDetectCommand::OrvidaToolDetectCommand(BrivexDevice* device) : ICommand(device), ACKCommand(device) {}

nm::PBToolType OrvidaToolDetectCommand::MatchSignatures(const std::vector<int32_t>& signatures) {
  for (const auto& [tool, known] : SignatureTable()) {
    // Each known tool has one signature, so an empty list or two or more readings match nothing.
    if (known.size() != signatures.size()) continue;
    bool matches = true;
    for (size_t i = 0; i < known.size() && matches; ++i) {
      // A reading of 182 is 2 away from 180 and fits; 176 is 4 away and does not.
      matches = std::abs(signatures[i] - known[i]) <= kSignatureTolerance;
    }
    if (matches) return tool;
  }
  return nm::NONE_TT;
}

void OrvidaToolDetectCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  // Cleared before the opcode check, so a reused command that throws holds no old lists, though
  // its tool code and detected tool stay as they were.
  mKeptReply.clear();
  mSignatures.clear();
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != kOrvidaToolDetectOpcode) throw CommandError(kUnexpectedReplyText);
  mToolCode = reader.Byte();
  mKeptReply.push_back(mToolCode);
  for (uint8_t& byte : mSignatureBytes) {
    byte = reader.Byte();
    // A byte of 108 becomes 180. A zero byte counts as no reading: it goes into mKeptReply as 0,
    // which keeps five entries there, but is left out of mSignatures.
    const int32_t value = byte != 0 ? byte + kSignatureOffset : 0;
    if (byte != 0) mSignatures.push_back(value);
    mKeptReply.push_back(value);
  }
  mDetectedTool = mToolCode == kMeasuredToolCode ? MatchSignatures(mSignatures) : ToolOfCode(mToolCode);
}

void OrvidaToolDetectCommand::DescribeResponse(std::ostream& out) const {
  out << "\nDETECT TOOL, 0:" << static_cast<int>(mToolCode);
  // These are the bytes as received, without the 72 added.
  for (int i = 0; i < 4; ++i) out << " " << (i + 1) << ":" << static_cast<int>(mSignatureBytes[i]);
  out << " tool:" << mDetectedTool << "\n\n";
}
