// The padding helpers and the repeating-key XOR beside the AES primitives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "util/EncryptionUtil.h"

namespace {

// Each pair is a size and its rounded-up size: 20 bytes need two 16-byte blocks, so 32, while 32
// and 0 stay as they are. Size 0 must still give a non-null buffer. Only the bytes from `size` on
// are checked for zero, and the caller releases the buffer with std::free.
TEST(Aes, NullPaddedBufferRoundsUpToWholeBlocks) {
  for (const auto& [size, padded] : {std::pair{20, 32}, {32, 32}, {1, 16}, {0, 0}}) {
    int outSize = -1;
    unsigned char* buffer = EncryptionUtil::CreateNullPaddedBuffer(size, outSize);
    ASSERT_NE(buffer, nullptr) << size;
    EXPECT_EQ(outSize, padded) << size;
    for (int i = size; i < padded; ++i) EXPECT_EQ(buffer[i], 0) << size << " at " << i;
    std::free(buffer);
  }
  int outSize = -1;
  EXPECT_EQ(EncryptionUtil::CreateNullPaddedBuffer(-1, outSize), nullptr);
  EXPECT_EQ(outSize, -1);
}

// Zeros count as padding only at the end, so {0, 1, 0, 2} keeps length 4. Data that is zero
// throughout keeps its full length instead of shrinking to 0.
TEST(Aes, LengthExcludingNullPaddingDropsTrailingZerosOnly) {
  const struct {
    std::vector<unsigned char> bytes;
    int length;
  } cases[] = {
      {{1, 2, 0, 0}, 2}, {{0, 0, 0, 0}, 4}, {{0, 1, 0, 2}, 4}, {{0, 1}, 2}, {{}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncryptionUtil::DataLengthExcludingNullPadding(c.bytes.data(), static_cast<int>(c.bytes.size())),
              c.length);
  }
  // A negative length is handed back unchanged, and the null pointer beside it is not read.
  EXPECT_EQ(EncryptionUtil::DataLengthExcludingNullPadding(nullptr, -3), -3);
}

TEST(Aes, XorRepeatsTheKey) {
  // The seventh byte meets the first key byte again, since 6 % 3 is 0: 0xFF ^ 0x01 gives 0xFE.
  const std::vector<uint8_t> data = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
  const std::vector<uint8_t> key = {0x01, 0x02, 0x03};
  const std::vector<uint8_t> expected = {0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0xFE};

  // Starts with two unrelated bytes to show that the output is replaced and resized to the data's
  // length.
  std::vector<uint8_t> out = {9, 9};
  EXPECT_TRUE(EncryptionUtil::XorApply(data, key, out));
  EXPECT_EQ(out, expected);

  std::vector<uint8_t> inPlace = data;
  EXPECT_TRUE(EncryptionUtil::XorApply(inPlace, key));
  EXPECT_EQ(inPlace, expected);
  EXPECT_TRUE(EncryptionUtil::XorApply(inPlace, key));
  EXPECT_EQ(inPlace, data) << "applying twice restores the data";
}

TEST(Aes, XorRefusesEmptyDataOrKeyAndChangesNothing) {
  std::vector<uint8_t> out = {9};
  EXPECT_FALSE(EncryptionUtil::XorApply({}, {1}, out));
  EXPECT_FALSE(EncryptionUtil::XorApply({1}, {}, out));
  EXPECT_EQ(out, std::vector<uint8_t>{9});

  std::vector<uint8_t> data = {5, 6};
  EXPECT_FALSE(EncryptionUtil::XorApply(data, std::vector<uint8_t>{}));
  EXPECT_EQ(data, (std::vector<uint8_t>{5, 6}));
}

}  // namespace
