// Choosing a failed command's code by name inside its error text.
#include "BvxGeoProtobuf/ErrorResponses.h"

#include <gtest/gtest.h>

#include "BvxGeoProtobuf/MessageHandling.h"
#include "ServiceTestSupport.h"

namespace bvx {
namespace {

using namespace BvxGeo;

// Words after the first are capitalised, but SVG keeps all its capitals: INVALID_SVG_DATA is
// searched as invalidSVGData, INVALID_M_NUMBER as invalidMNumber. These texts have to match the
// error names the commands print, or the code falls back to 0.
TEST(ErrorResponses, SearchTextsAreTheCodesInLowerCamelCase) {
  const std::pair<const google::protobuf::EnumDescriptor*, std::vector<std::string>> enums[] = {
      {ContourCurveResponse::ErrorCode_descriptor(), {"unknown", "indexOutOfRange"}},
      {CompositionLayoutResponse::ErrorCode_descriptor(), {"unknown", "couldNotPlace"}},
      {CanvasConvertPathResponse::ErrorCode_descriptor(), {"unknown", "invalidCanvas"}},
      {SVGConvertPathResponse::ErrorCode_descriptor(),
       {"unknown", "invalidSVGData", "noGraphicData"}},
      {CanvasImageDownloadResponse::ErrorCode_descriptor(),
       {"unknown", "keychain", "invalidUsername", "invalidPassword", "invalidMNumber",
        "invalidResponse", "decryption"}},
  };
  for (const auto& [codes, texts] : enums) {
    std::vector<std::string> actual;
    for (int i = 0; i < codes->value_count(); ++i)
      actual.push_back(errorSearchText(*codes->value(i)));
    EXPECT_EQ(actual, texts) << codes->full_name();
  }
}

// First means first in the enum's order, not in the text: "noGraphicData after invalidSVGData"
// gives 1, because code 1 is tried before code 2. The search respects case and finds a name
// anywhere in the text. A text naming no code gives 0, the same as one that names unknown.
TEST(ErrorResponses, TheFirstCodeNamedInTheTextWinsUnknownBeingFirst) {
  struct Case {
    const google::protobuf::EnumDescriptor* codes;
    std::string errorText;
    int code;
  };
  const Case cases[] = {
      {ContourCurveResponse::ErrorCode_descriptor(), "\nError: indexOutOfRange", 1},
      {ContourCurveResponse::ErrorCode_descriptor(), "unknown indexOutOfRange", 0},
      {ContourCurveResponse::ErrorCode_descriptor(), "IndexOutOfRange", 0},
      {ContourCurveResponse::ErrorCode_descriptor(), "", 0},
      {SVGConvertCanvasResponse::ErrorCode_descriptor(), "Error: invalidSVGData", 1},
      {SVGConvertCanvasResponse::ErrorCode_descriptor(), "Error: noGraphicData", 2},
      {SVGConvertCanvasResponse::ErrorCode_descriptor(), "noGraphicData after invalidSVGData", 1},
      // Only the name the parser's error carries stands for the code.
      {SVGConvertCanvasResponse::ErrorCode_descriptor(), "Error: invalidSvgData", 0},
      {CanvasImageDownloadResponse::ErrorCode_descriptor(), "x invalidMNumber", 4},
      {CanvasImageDownloadResponse::ErrorCode_descriptor(), "This command is disabled", 0},
      // An error of another command is no error of this one.
      {PathBoundsResponse::ErrorCode_descriptor(), "Error: indexOutOfRange", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorCodeFor(*c.codes, c.errorText), c.code)
        << c.codes->full_name() << " " << c.errorText;
  }
}

// The response type given as template argument selects both the enum to search and the field of
// ErrorResponse to set.
TEST(ErrorResponses, TheCodeGoesIntoTheCommandsOwnFieldAndTheDetailStaysAsCaptured) {
  const ErrorResponse indexError =
      commandErrorResponse<PathContourResponse>("warning\n\nError: indexOutOfRange  ");
  EXPECT_EQ(indexError.code_case(), ErrorResponse::kPathContourResponseErrorCode);
  EXPECT_EQ(indexError.path_contour_response_error_code(), PathContourResponse::INDEX_OUT_OF_RANGE);
  // The first line, the blank line and the trailing spaces all survive; searching for the code
  // does not trim or cut the detail.
  EXPECT_EQ(indexError.detail(), "warning\n\nError: indexOutOfRange  ");

  // UNKNOWN is written although it is 0: the field tells the host whose code it is.
  const ErrorResponse unknown = commandErrorResponse<PathBoundsResponse>("");
  EXPECT_EQ(unknown.code_case(), ErrorResponse::kPathBoundsResponseErrorCode);
  // 80 14 is the varint 20 * 128 = 2560, which is field 320 with wire type 0, and the last byte is
  // the code 0. Renumbering the command in the schema changes these bytes.
  EXPECT_EQ(serialized(unknown), std::string("\x80\x14\x00", 3));

  // Here the caller names the code itself and the text serves only as the detail. The code lands
  // in the generic field, so the host can tell it from a command's own.
  const ErrorResponse generic = genericErrorResponse(ErrorResponse::COMMAND_INVALID, "why");
  EXPECT_EQ(generic.code_case(), ErrorResponse::kGenericErrorCode);
  EXPECT_EQ(generic.detail(), "why");
}

}  // namespace
}  // namespace bvx
