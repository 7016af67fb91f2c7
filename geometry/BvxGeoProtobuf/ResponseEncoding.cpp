// The answers' bytes, the pairs of path-overlapping-pairs written field by field as the
// protocol-buffer runtime writes a CommandResponse: its id, then the one case set, each
// IndexPair with its fields of value 0 left out.
#include "BvxGeoProtobuf/ResponseEncoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "BvxGeoProtobuf/Adapters.h"
#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "BvxGeoProtobuf/OutputReading.h"

namespace bvx {

namespace {

using IndexPairValues = std::pair<std::int32_t, std::int32_t>;

// The two wire types needed here; their values are the low three bits of a tag.
enum class WireType : std::uint32_t { varint = 0, lengthDelimited = 2 };

std::uint64_t tagOf(int field, WireType type) {
  // The field number sits above the three type bits: field 1 as a varint is 8, field 2
  // length-delimited is (2 << 3) | 2 = 18.
  return (static_cast<std::uint64_t>(field) << 3) | static_cast<std::uint64_t>(type);
}

std::size_t varintSize(std::uint64_t value) {
  // Seven bits go into each byte, and 0 still takes one byte: 127 needs 1, 128 needs 2. It must
  // count exactly what appendVarint writes.
  std::size_t bytes = 1;
  for (; value >= 0x80; value >>= 7) ++bytes;
  return bytes;
}

void appendVarint(std::string& bytes, std::uint64_t value) {
  // Low bits go first, and the high bit marks that more follow. 300 is written as 0xAC 0x02: 300 &
  // 0x7F = 44, with the mark 0xAC, then 300 >> 7 = 2.
  for (; value >= 0x80; value >>= 7) bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
  bytes.push_back(static_cast<char>(value));
}

// An int32 as it goes on the wire: a negative one sign-extended to 64 bits.
std::uint64_t wireValue(std::int32_t value) {
  // Going through int64 first is what extends the sign: -1 becomes 64 one bits and takes ten
  // bytes.
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

std::size_t int32FieldSize(int field, std::int32_t value) {
  // The same rule for 0 as in appendInt32Field. If the two ever differed, the length prefixes
  // would be wrong and the message unreadable.
  return value == 0 ? 0 : varintSize(tagOf(field, WireType::varint)) + varintSize(wireValue(value));
}

void appendInt32Field(std::string& bytes, int field, std::int32_t value) {
  if (value == 0) return;
  appendVarint(bytes, tagOf(field, WireType::varint));
  appendVarint(bytes, wireValue(value));
}

std::size_t indexPairSize(const IndexPairValues& pair) {
  // The pair 0,0 has size 0. It still appears in the answer, as a head with length 0, so the
  // number of pairs is kept.
  return int32FieldSize(BvxGeo::IndexPair::kFirstFieldNumber, pair.first) +
         int32FieldSize(BvxGeo::IndexPair::kSecondFieldNumber, pair.second);
}

std::size_t lengthDelimitedSize(int field, std::size_t length) {
  return varintSize(tagOf(field, WireType::lengthDelimited)) + varintSize(length) + length;
}

// Writes the tag and the length only; the caller must append exactly that many bytes next.
void appendLengthDelimitedHead(std::string& bytes, int field, std::size_t length) {
  appendVarint(bytes, tagOf(field, WireType::lengthDelimited));
  appendVarint(bytes, length);
}

const CommandCase* servedCaseOf(const BvxGeo::Command& command) {
  const std::span<const CommandCase> cases = commandCases();
  const auto found = std::find_if(cases.begin(), cases.end(), [&](const CommandCase& served) {
    return served.number == static_cast<int>(command.type_case());
  });
  // Null when the table holds no entry for the command's case, which includes a command with no
  // case set.
  return found == cases.end() ? nullptr : &*found;
}

std::string encodedError(const BvxGeo::Command& command, BvxGeo::ErrorResponse error) {
  BvxGeo::CommandResponse answer;
  // The id is copied from the request so that the client can match the error to it.
  answer.set_id(command.id());
  *answer.mutable_error_response() = std::move(error);
  return serialized(answer);
}

// The command's own error for an answer longer than may be carried.
std::string encodedOversizedAnswer(const BvxGeo::Command& command, const CommandCase& served,
                                   std::size_t size, std::size_t mostBytes) {
  // Worded like the errors the commands print, with the leading line feed and "Error: ".
  std::string text = "\nError: the answer takes " + std::to_string(size) +
                     " bytes, more than the " + std::to_string(mostBytes) +
                     " bytes one answer may carry";
  // Each response message nests its own ErrorCode enum, found by name through the descriptor
  // because the type is not known at compile time here. Without one, the generic UNKNOWN error is
  // used.
  const google::protobuf::EnumDescriptor* codes =
      served.response != nullptr ? served.response->FindEnumTypeByName("ErrorCode") : nullptr;
  if (codes == nullptr) {
    return encodedError(command,
                        genericErrorResponse(BvxGeo::ErrorResponse::UNKNOWN, std::move(text)));
  }
  return encodedError(command, commandErrorResponse(*codes, std::move(text)));
}

// The answer the dispatch gives, from the printed lines: the same bytes, without a message
// for each pair, measured before they are written.
std::string encodedOverlappingPairs(const BvxGeo::Command& command, const CommandCase& served,
                                    const CommandLineRunner& run, std::size_t mostBytes) {
  using Response = BvxGeo::PathOverlappingPairsResponse;
  const Commands::Result printed =
      run(pathOverlappingPairsArguments(served.commandName, command.path_overlapping_pairs()));
  // An error text decides the answer, whatever lines were printed beside it.
  if (!printed.error.empty()) {
    return encodedError(command, commandErrorResponse<Response>(printed.error));
  }
  // The lengths first: every line is read, and the bytes are allocated once.
  std::size_t pairsBytes = 0;
  // First pass: it adds up the sizes and checks each line, keeping no pairs. One unreadable line
  // stops it and fails the whole answer.
  const bool readable = forEachResultLine(printed.output, [&pairsBytes](std::string_view line) {
    const std::optional<IndexPairValues> pair = readIndexPair(line);
    if (!pair) return false;
    pairsBytes += lengthDelimitedSize(Response::kPairsFieldNumber, indexPairSize(*pair));
    return true;
  });
  if (!readable) return encodedError(command, commandErrorResponse<Response>({}));

  const std::string& id = command.id();
  constexpr int responseField = BvxGeo::CommandResponse::kPathOverlappingPairsResponseFieldNumber;
  // An empty id is left out, as the runtime does. The response field is counted even with no
  // pairs, since a case that is set is written with length 0.
  const std::size_t size =
      (id.empty() ? 0 : lengthDelimitedSize(BvxGeo::CommandResponse::kIdFieldNumber, id.size())) +
      lengthDelimitedSize(responseField, pairsBytes);
  // The printed text is already in memory, but the answer's bytes are not; a size equal to the
  // limit still passes.
  if (size > mostBytes) return encodedOversizedAnswer(command, served, size, mostBytes);
  std::string bytes;
  bytes.reserve(size);
  if (!id.empty()) {
    appendLengthDelimitedHead(bytes, BvxGeo::CommandResponse::kIdFieldNumber, id.size());
    bytes += id;
  }
  appendLengthDelimitedHead(bytes, responseField, pairsBytes);
  // Second pass over the same text. The reader's result is used unchecked because the first pass
  // accepted each of these lines; the order and the sizes must match that pass.
  forEachResultLine(printed.output, [&bytes](std::string_view line) {
    const IndexPairValues pair = *readIndexPair(line);
    appendLengthDelimitedHead(bytes, Response::kPairsFieldNumber, indexPairSize(pair));
    appendInt32Field(bytes, BvxGeo::IndexPair::kFirstFieldNumber, pair.first);
    appendInt32Field(bytes, BvxGeo::IndexPair::kSecondFieldNumber, pair.second);
    return true;
  });
  return bytes;
}

}  // namespace

std::string encodedResponse(const BvxGeo::Command& command, const CommandLineRunner& run,
                            std::size_t mostBytes) {
  const CommandCase* served = servedCaseOf(command);
  if (served == nullptr) return serialized(executeCommand(command, run));
  // This path needs the served entry for its command name and its error codes, so it comes after
  // the lookup.
  if (command.type_case() == BvxGeo::Command::kPathOverlappingPairs) {
    return encodedOverlappingPairs(command, *served, run, mostBytes);
  }
  const BvxGeo::CommandResponse answer = executeCommand(command, run);
  // Measured before it is encoded: an answer past the limit is never written out whole.
  const std::size_t size = answer.ByteSizeLong();
  if (size > mostBytes) return encodedOversizedAnswer(command, *served, size, mostBytes);
  return serialized(answer);
}

}  // namespace bvx
