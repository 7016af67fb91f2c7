// The small codecs: Base64 both ways, message JSON text, packed flag words and file
// name stems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/Base64.h"
#include "util/BitField.h"
#include "util/FileName.h"
#include "util/JsonUtil.h"
#include "util_test_messages.pb.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Starts from "stale" so that every use also proves the encoder replaces the output, even for
// empty input, where the text must become "".
std::string Encoded(const std::string& bytes) {
  std::string text = "stale";
  EXPECT_TRUE(Encoding::Base64::ToBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text));
  return text;
}

// The 0xEE byte must be gone afterwards, including when the text decodes to nothing.
std::vector<uint8_t> Decoded(const std::string& text) {
  std::vector<uint8_t> bytes = {0xEE};
  EXPECT_TRUE(Encoding::Base64::FromBase64(text, bytes));
  return bytes;
}

// Three bytes become four characters, and a short last group is filled with "=": two bytes give
// one, one byte gives two. The binary case passes its length explicitly because its first byte is
// zero and would otherwise end the string.
TEST(Base64, EncodesWithPadding) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      // clang-format off
      {"Man", "TWFu"},
      {"Ma", "TWE="},
      {"M", "TQ=="},
      {"", ""},
      {std::string("\x00\xff\xfe\x01", 4), "AP/+AQ=="},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(Encoded(c.bytes), c.text) << c.text;

  // No line breaks however long the text grows.
  const std::string longText = Encoded(std::string(60, 'a'));
  // 60 bytes are 20 groups of three, each giving four characters, so 80.
  EXPECT_EQ(longText.size(), 80u);
  EXPECT_EQ(longText.find('\n'), std::string::npos);
}

// Whitespace is skipped wherever it stands, and leftover characters that do not fill a group of
// four are dropped without failing. In "*AAA" the 255 is shifted left by two and cut to a byte,
// giving 0xfc, while the three "A" characters add zeros.
TEST(Base64, DecodesLenientlyAndReplacesTheOutput) {
  const struct {
    std::string text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"TWFu", Bytes("Man")},
      {"TW Fu", Bytes("Man")},
      {"TWFu\n", Bytes("Man")},
      {" \t\r\n\v\fTWFu", Bytes("Man")},
      {"TWE=", Bytes("Ma")},
      {"TQ==", Bytes("M")},
      {"", {}},
      {"TWFuTQ", Bytes("Man")},  // a trailing group of two adds nothing
      {"AP/+AQ==", {0x00, 0xff, 0xfe, 0x01}},
      // Outside the alphabet: "*" enters the arithmetic as 255 rather than failing.
      {"*AAA", {0xfc, 0x00, 0x00}},
      // Three characters ending in "=": no group, and no wrap-around of the size.
      {"a==", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The lengths cover each remainder by three at both ends of the range: 254 leaves 2, 255 leaves
  // 0 and 256 leaves 1. Only the last includes all byte values.
  for (size_t length : {0u, 1u, 2u, 3u, 254u, 255u, 256u}) {
    const std::string bytes = all.substr(0, length);
    EXPECT_EQ(Decoded(Encoded(bytes)), Bytes(bytes)) << length;
  }
}

// Nesting is indented by one space per level, bytes fields are printed as Base64 (00 01 becomes
// "AAE="), and earlier text in the output is replaced.
TEST(JsonUtil, PrintsIndentedWithJsonNamesAndWithoutDefaults) {
  brivex::utiltest::Sample sample;
  sample.set_name("ab");
  sample.set_count(3);
  sample.add_values(1.5);
  sample.add_values(-2);
  sample.set_blob(std::string("\x00\x01", 2));
  sample.mutable_child()->set_name("c");
  std::string json = "left over";
  ASSERT_TRUE(JsonUtil::ToString(sample, json));
  EXPECT_EQ(json,
            "{\n"
            " \"name\": \"ab\",\n"
            " \"count\": 3,\n"
            " \"values\": [\n"
            "  1.5,\n"
            "  -2\n"
            " ],\n"
            " \"blob\": \"AAE=\",\n"
            " \"child\": {\n"
            "  \"name\": \"c\"\n"
            " }\n"
            "}\n");

  // The field log_id is printed as "logId" and the enum by its name, while the unset code points
  // are omitted.
  brivex::utiltest::JsonFields fields;
  fields.set_log_id("7");
  fields.set_kind(brivex::utiltest::JsonFields::KIND_PATH);
  ASSERT_TRUE(JsonUtil::ToString(fields, json));
  EXPECT_EQ(json, "{\n \"logId\": \"7\",\n \"kind\": \"KIND_PATH\"\n}\n");

  ASSERT_TRUE(JsonUtil::ToString(brivex::utiltest::Sample(), json));
  EXPECT_EQ(json, "{}\n");
}

TEST(JsonUtil, ParsesWithDefaultOptions) {
  brivex::utiltest::JsonFields fields;
  EXPECT_TRUE(JsonUtil::FromString(R"({"logId": "7", "kind": "KIND_PATH", "codePoints": [65, 66]})", fields));
  EXPECT_EQ(fields.log_id(), "7");
  EXPECT_EQ(fields.kind(), brivex::utiltest::JsonFields::KIND_PATH);
  EXPECT_EQ(fields.code_points_size(), 2);
  EXPECT_TRUE(JsonUtil::FromString(R"({"log_id": "8"})", fields)) << "the proto name is accepted too";
  EXPECT_EQ(fields.log_id(), "8");

  // Refused in turn: an unknown field, an enum name in the wrong case, an object cut short and
  // text that is not JSON. Each gets its own message, so nothing carries over from one parse to
  // the next.
  for (const char* refused : {R"({"unknownField": 1})", R"({"kind": "kind_path"})", R"({"logId": )", "not json"}) {
    brivex::utiltest::JsonFields message;
    EXPECT_FALSE(JsonUtil::FromString(refused, message)) << refused;
  }
}

TEST(JsonUtil, CarriesWideTextAsCodePoints) {
  brivex::utiltest::JsonFields fields;
  fields.add_code_points(99);  // replaced, not appended to
  // The last character does not fit in 16 bits. It must come out as the single entry 0x1F600, not
  // as two surrogates.
  const std::wstring text = L"A\u00e9\U0001F600";
  JsonUtil::EncodeString(fields.mutable_code_points(), text);
  ASSERT_EQ(fields.code_points_size(), 3);
  EXPECT_EQ(fields.code_points(0), 0x41u);
  EXPECT_EQ(fields.code_points(1), 0xE9u);
  EXPECT_EQ(fields.code_points(2), 0x1F600u);

  std::wstring decoded = L"x";
  // Unlike EncodeString, which clears its target, DecodeString adds to what is there, so a caller
  // wanting only the decoded text must pass an empty string.
  JsonUtil::DecodeString(fields.code_points(), decoded);
  EXPECT_EQ(decoded, L"x" + text) << "decoding appends";
}

// Flag n sits in word n / 31 at bit n % 31, so a single word covers flags 0 to 30. Once the field
// has words, an index past them reads as clear.
TEST(BitField, ReadsThirtyOneFlagsPerWord) {
  BitField field;
  field.SetValues({1u});
  EXPECT_TRUE(field.GetAt(0));
  EXPECT_FALSE(field.GetAt(1));
  EXPECT_FALSE(field.GetAt(31)) << "beyond the words";
  EXPECT_EQ(field.GetRange(), 31u);

  // Bit 31 is stored and given back, never read as a flag.
  field.SetValues({0x80000000u, 0x1u});
  EXPECT_FALSE(field.GetAt(30));
  EXPECT_TRUE(field.GetAt(31)) << "flag 31 is bit 0 of the second word";
  EXPECT_EQ(field.GetValues(), (std::vector<uint32_t>{0x80000000u, 0x1u}));
  // Setting and clearing flag 30 must leave its neighbour, the unused top bit of the same word, as
  // it was.
  field.SetAt(30, true);
  field.SetAt(30, false);
  EXPECT_EQ(field.GetValues()[0], 0x80000000u);
}

// A field with no words reads every flag as set. The first write ends that: setting flag 31
// creates two words, and flag 0, never written, now reads as clear.
TEST(BitField, EmptyReadsAllSetAndGrowsOnWrite) {
  BitField field;
  EXPECT_EQ(field.GetRange(), 0u);
  for (size_t index : {0u, 30u, 31u, 1000u}) EXPECT_TRUE(field.GetAt(index)) << index;

  field.SetAt(31, true);
  EXPECT_EQ(field.GetValues(), (std::vector<uint32_t>{0u, 1u}));
  EXPECT_FALSE(field.GetAt(0));
  EXPECT_TRUE(field.GetAt(31));

  // Flag 67 is bit 5 of the third word (67 = 2 * 31 + 5), so a zero word is added and the range
  // becomes 3 * 31 = 93.
  field.SetAt(62 + 5, false);  // grows even to store a clear flag
  EXPECT_EQ(field.GetValues(), (std::vector<uint32_t>{0u, 1u, 0u}));
  EXPECT_EQ(field.GetRange(), 93u);
}

// Everything from the first dot on is dropped, so "a.b.c" gives "a" and a name starting with a dot
// gives an empty stem. A name without a dot comes back whole.
TEST(FileName, CutsAtTheFirstDot) {
  const struct {
    std::string name, stem;
  } cases[] = {{"font.ttf", "font"}, {"a.b.c", "a"}, {".hidden", ""}, {"README", "README"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(getFileFromFileName(c.name), c.stem) << c.name;
}

}  // namespace
