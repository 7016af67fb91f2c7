// The schema and the dispatch against each other, read from the descriptors: every case of
// Command has its subcommand name, its adapter on the right messages, its response case and
// its error-code case at its number, in the schema's order; and the wire forms the host
// relies on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BvxGeoCommands/Commands.h"
#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "ServiceTestSupport.h"

namespace bvx {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Splits the name at underscores and joins the words without a separator. A listed word goes to
// capitals as a whole, any other gets only its first letter raised: svg_convert_path gives
// SVGConvertPath, curve_bounds gives CurveBounds. A new message name with a further all-capital
// word needs that word added to the list, or the name checks below fail for it.
std::string upperCamelCase(const std::string& caseName) {
  // Rule 1 of the schema's names: these words are written in capitals.
  static const std::vector<std::string> capitalWords = {"svg", "xml", "mlqcz", "mlcz", "ml"};
  std::string name;
  std::size_t start = 0;
  // The last word ends at size(), which moves start to size() + 1 and ends the loop. For
  // curve_bounds, 12 characters long, start runs 0, 6, 13. An empty name makes one pass with an
  // empty word.
  while (start <= caseName.size()) {
    std::size_t end = caseName.find('_', start);
    if (end == std::string::npos) end = caseName.size();
    std::string word = caseName.substr(start, end - start);
    if (std::find(capitalWords.begin(), capitalWords.end(), word) != capitalWords.end()) {
      for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF, which a plain char may hold.
      word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
    name += word;
    start = end + 1;
  }
  return name;
}

// One index walks the schema's oneof, the dispatch table and the subcommand list together, so a
// command has to be added at the same position in all three. The response and the error code are
// then looked up by the command's field number.
TEST(CommandSchema, EveryCaseIsServedInTheSchemasOrderWithItsNamesAndMessages) {
  const Descriptor& command = *BvxGeo::Command::descriptor();
  const Descriptor& answer = *BvxGeo::CommandResponse::descriptor();
  const Descriptor& error = *BvxGeo::ErrorResponse::descriptor();
  // A proto3 optional field would count here too, as a oneof of its own, so this also keeps such
  // fields out of Command.
  ASSERT_EQ(command.oneof_decl_count(), 1);
  const google::protobuf::OneofDescriptor& cases = *command.oneof_decl(0);
  // These counts are asserted, not merely expected: the loop indexes the table and the subcommands
  // up to field_count(), and a shorter one would be read past its end. Adding a command means
  // raising all four numbers.
  ASSERT_EQ(cases.field_count(), 93);
  ASSERT_EQ(commandCases().size(), 93u);
  ASSERT_EQ(commandNames().size(), 93u);
  // The command line lists its subcommands in the same order.
  const auto& subcommands = Commands::configuration().subcommands;
  ASSERT_EQ(subcommands.size(), 93u);

  for (int i = 0; i < cases.field_count(); ++i) {
    const FieldDescriptor& field = *cases.field(i);
    const CommandCase& served = commandCases()[static_cast<std::size_t>(i)];
    SCOPED_TRACE(field.name());
    std::string subcommandName = field.name();
    std::replace(subcommandName.begin(), subcommandName.end(), '_', '-');

    EXPECT_EQ(served.number, field.number());
    // The map's key is the lowerCamelCase form, its value the hyphenated one: curveBounds leads to
    // curve-bounds. A missing key makes at() throw, which fails the test.
    EXPECT_EQ(commandNames().at(field.camelcase_name()), subcommandName);
    EXPECT_EQ(served.commandName, subcommandName);
    EXPECT_EQ(subcommands[static_cast<std::size_t>(i)]->commandName, subcommandName);

    const std::string requestName = upperCamelCase(field.name());
    EXPECT_EQ(field.message_type()->name(), requestName);
    // Comparing pointers is enough, since a descriptor pool holds one descriptor for each message
    // type.
    EXPECT_EQ(served.request, field.message_type());

    // Looked up by number, not by name: a command and its response must share their field number.
    const FieldDescriptor* response = answer.FindFieldByNumber(field.number());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->name(), field.name() + "_response");
    EXPECT_EQ(response->message_type()->name(), requestName + "Response");
    EXPECT_EQ(response->containing_oneof(), answer.oneof_decl(0));
    EXPECT_EQ(served.response, response->message_type());

    const FieldDescriptor* code = error.FindFieldByNumber(field.number());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->name(), field.name() + "_response_error_code");
    EXPECT_EQ(code->containing_oneof(), error.FindOneofByName("code"));
    ASSERT_NE(code->enum_type(), nullptr);
    // Each command's enum has the same short name, ErrorCode, so only the message it is nested in
    // shows that the field uses this command's codes and not another's.
    EXPECT_EQ(code->enum_type()->containing_type(), response->message_type());
    EXPECT_EQ(code->enum_type()->name(), "ErrorCode");
    EXPECT_EQ(code->enum_type()->value(0)->name(), "UNKNOWN");
    EXPECT_EQ(code->enum_type()->value(0)->number(), 0);
  }
  EXPECT_EQ(answer.FindFieldByName("error_response")->number(), 10);
  EXPECT_EQ(error.FindFieldByName("generic_error_code")->number(), 10);
  EXPECT_EQ(error.FindFieldByName("detail")->number(), 2);
}

// The map lists what follows UNKNOWN. A command without an entry must have no further code, so
// giving one to a new command fails here until it is listed.
TEST(CommandSchema, ErrorCodesBeyondUnknownAreTheTenCommandsOwnInTheirOrder) {
  const std::map<std::string, std::vector<std::string>> further = {
      {"contour_curve", {"INDEX_OUT_OF_RANGE"}},
      {"path_contour", {"INDEX_OUT_OF_RANGE"}},
      {"composition_layout", {"COULD_NOT_PLACE"}},
      {"canvas_convert_svg", {"INVALID_CANVAS"}},
      {"canvas_convert_path", {"INVALID_CANVAS"}},
      {"canvas_convert_multi_path", {"INVALID_CANVAS"}},
      {"svg_convert_canvas", {"INVALID_SVG_DATA", "NO_GRAPHIC_DATA"}},
      {"svg_convert_path", {"INVALID_SVG_DATA", "NO_GRAPHIC_DATA"}},
      {"svg_convert_multi_path", {"INVALID_SVG_DATA", "NO_GRAPHIC_DATA"}},
      {"canvas_image_download",
       {"KEYCHAIN", "INVALID_USERNAME", "INVALID_PASSWORD", "INVALID_M_NUMBER", "INVALID_RESPONSE",
        "DECRYPTION"}},
  };
  const google::protobuf::OneofDescriptor& cases = *BvxGeo::Command::descriptor()->oneof_decl(0);
  for (int i = 0; i < cases.field_count(); ++i) {
    const FieldDescriptor& field = *cases.field(i);
    const auto* codes =
        BvxGeo::ErrorResponse::descriptor()->FindFieldByNumber(field.number())->enum_type();
    std::vector<std::string> names;
    // Starts at 1 to skip UNKNOWN. Index and number must agree, so the codes run without gaps:
    // KEYCHAIN is 1 and DECRYPTION is 6.
    for (int v = 1; v < codes->value_count(); ++v) {
      EXPECT_EQ(codes->value(v)->number(), v) << field.name();
      names.push_back(codes->value(v)->name());
    }
    const auto expected = further.find(field.name());
    EXPECT_EQ(names, expected == further.end() ? std::vector<std::string>{} : expected->second)
        << field.name();
  }
  EXPECT_EQ(BvxGeo::ErrorResponse::COMMAND_INVALID, 1);
}

// In a run of capitals the last one starts the next word if a small letter follows, so
// SVGConvertPath splits before Convert while ABC stays whole. An existing separator is not
// doubled, and letters outside ASCII are lowered and split too.
TEST(CommandSchema, NamesConvertByTheSnakeCaseRule) {
  const std::pair<std::string, std::string> names[] = {
      {"curveBounds", "curve-bounds"},
      {"pathClassificationViolatingContours", "path-classification-violating-contours"},
      {"svgEmitXmlSchema", "svg-emit-xml-schema"},
      {"pathCommandConvertMlqcz", "path-command-convert-mlqcz"},
      {"SVGConvertPath", "svg-convert-path"},
      {"ProtobufShell", "protobuf-shell"},
      {"URLSession", "url-session"},
      {"ABC", "abc"},
      {"already-Split", "already-split"},
      {"", ""},
      {"ÉtéÀVenir", "été-à-venir"},
  };
  for (const auto& [text, converted] : names) {
    EXPECT_EQ(convertedToSnakeCase(text, '-'), converted) << text;
  }
  // The key has the same lowerCamelCase form that commandNames() is indexed with; no case set
  // gives an empty key.
  EXPECT_EQ(nameKey(BvxGeo::Command::kPathCommandConvertMlqcz), "pathCommandConvertMlqcz");
  EXPECT_EQ(nameKey(BvxGeo::Command::TYPE_NOT_SET), "");
}

TEST(CommandSchema, WireFormsTheHostReliesOn) {
  // No id and no case: zero bytes, the empty frame's body.
  EXPECT_EQ(serialized(BvxGeo::CommandResponse()), "");
  // A case is written even when its message is empty or its code is 0; the per-command and
  // the generic UNKNOWN differ in their field numbers (110 and 10).
  BvxGeo::CommandResponse success;
  success.mutable_curve_bounds_response();
  // The tag is 110 * 8 + 2 = 882, as a varint f2 06, followed by length 0. The explicit size 3
  // matters: without it the string would stop at the zero byte.
  EXPECT_EQ(serialized(success), std::string("\xf2\x06\x00", 3));
  BvxGeo::ErrorResponse own;
  own.set_curve_bounds_response_error_code(BvxGeo::CurveBoundsResponse::UNKNOWN);
  // The same field number with wire type 0 for an enum: 110 * 8 = 880, written f0 06, then the
  // value 0.
  EXPECT_EQ(serialized(own), std::string("\xf0\x06\x00", 3));
  BvxGeo::ErrorResponse generic;
  generic.set_generic_error_code(BvxGeo::ErrorResponse::UNKNOWN);
  EXPECT_EQ(serialized(generic), std::string("\x50\x00", 2));

  // A case number the schema does not know stays an unknown field; no case is set.
  BvxGeo::Command command;
  // 0a 01 x is the id; ba 3e is the tag 999 * 8 + 2 = 7994, and 00 its empty length.
  ASSERT_TRUE(command.ParseFromString(std::string("\x0a\x01x\xba\x3e\x00", 6)));  // 999: empty
  EXPECT_EQ(command.id(), "x");
  EXPECT_EQ(command.type_case(), BvxGeo::Command::TYPE_NOT_SET);
  // The comparison covers the id as well: with no case set, the answer does not carry "x" back.
  EXPECT_TRUE(testing::sameMessage(executeCommand(command), BvxGeo::CommandResponse()));
}

}  // namespace
}  // namespace bvx
