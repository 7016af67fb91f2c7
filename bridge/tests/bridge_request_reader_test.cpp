// Restoring a deciphered request whose own last bytes are zeros, which the cipher's
// zero padding hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "bridge/BridgeRequestReader.h"

namespace nb = NativeModel::Bridge;

namespace {

// The body as the host pads it before enciphering.
std::vector<uint8_t> Padded(const nb::PBCommonBridge& request) {
  const std::string bytes = request.SerializeAsString();
  std::vector<uint8_t> body(bytes.begin(), bytes.end());
  // Rounds the size up to the next multiple of 16: 17 bytes become 32, while 16 stay 16 and an
  // empty message stays empty, so a full block is never added.
  body.resize((body.size() + 15) / 16 * 16, 0);
  return body;
}

int LengthWithoutTrailingZeros(const std::vector<uint8_t>& body) {
  // Searches from the back, so the distance to `rend()` counts everything up to and including the
  // last nonzero byte. A body of nothing but zeros gives 0.
  const auto last = std::find_if(body.rbegin(), body.rend(), [](uint8_t byte) { return byte != 0; });
  return static_cast<int>(body.rend() - last);
}

}  // namespace

TEST(PaddedRequest, ParsesBackTheMessageWhateverItsOwnTrailingZeros) {
  struct Case {
    const char* name;
    std::string earlierText;  // a field that comes before the zero-ending one
    size_t ownZeros;          // zero bytes that end the message itself
  };
  const std::vector<Case> cases = {
      {"no zeros of its own", "", 0},
      {"one zero", "", 1},
      {"fifteen zeros", "", 15},
      {"more zeros than a block", "", 40},
      {"a large field before the zeros", std::string(1 << 20, 'x'), 23},
  };
  for (const Case& c : cases) {
    for (size_t text = 0; text < 16; ++text) {  // every amount of padding
      nb::PBCommonBridge request;
      request.set_method_action(nb::GET_PLUGIN_VERSION_MA);
      if (!c.earlierText.empty()) request.set_exception(c.earlierText);
      // At least one 'd' precedes the zeros, and sixteen consecutive lengths take the message size
      // through every remainder modulo 16.
      std::string data(text + 1, 'd');
      data.append(c.ownZeros, '\0');
      request.set_bluetooth_read_data(data);

      const std::vector<uint8_t> body = Padded(request);
      nb::PBCommonBridge parsed;
      // The true length lies somewhere between the two lengths passed. With 40 zeros of its own
      // the message ends more than two blocks past the stripped length, so looking back over one
      // block would not find it.
      ASSERT_TRUE(
          ParsePaddedRequest(body.data(), LengthWithoutTrailingZeros(body), static_cast<int>(body.size()), parsed))
          << c.name << ", " << text;
      EXPECT_EQ(parsed.bluetooth_read_data(), data) << c.name << ", " << text;
      EXPECT_EQ(parsed.exception().size(), c.earlierText.size()) << c.name;
    }
  }
}

TEST(PaddedRequest, ABodyThatParsesAtNoLengthLeavesTheRequestEmpty) {
  // A byte of 0xFF says that its varint continues, so the first tag is already malformed whichever
  // length from 32 to 48 is tried.
  std::vector<uint8_t> body(32, 0xFF);
  body.resize(48, 0);
  nb::PBCommonBridge request;
  request.set_message("left from before");
  EXPECT_FALSE(ParsePaddedRequest(body.data(), 32, 48, request));
  EXPECT_EQ(request.ByteSizeLong(), 0u);
}

TEST(PaddedRequest, AnEmptyMessageSentAsOneBlockOfZerosParses) {
  // Written out by hand because `Padded` would turn an empty message into no bytes at all.
  const std::vector<uint8_t> body(16, 0);
  nb::PBCommonBridge request;
  request.set_message("left from before");
  EXPECT_TRUE(ParsePaddedRequest(body.data(), 0, 16, request));
  EXPECT_EQ(request.ByteSizeLong(), 0u);
}
