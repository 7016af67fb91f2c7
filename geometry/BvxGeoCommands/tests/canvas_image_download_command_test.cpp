// canvas-image-download: parsed like any command, disabled when run, and silent about the
// hidden arguments it is given.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::run;

TEST(CanvasImageDownloadCommand, FailsAsDisabledWhateverItIsGiven) {
  for (const std::vector<std::string>& arguments : {
           std::vector<std::string>{"canvas-image-download", "M123"},
           std::vector<std::string>{"canvas-image-download", "--", "\"M1 M2\" ", "someone",
                                    "s3cret"},
           std::vector<std::string>{"canvas-image-download", "--reset-keychain", "--delimiter", ";",
                                    "M1", "someone"},
       }) {
    EXPECT_EQ(errorOf(arguments), "\nError: disabled");
  }
  // Without a value, or with more than three, the parser refuses it before the run, and
  // repeats none of the words.
  for (const std::vector<std::string>& arguments : {
           std::vector<std::string>{"canvas-image-download"},
           std::vector<std::string>{"canvas-image-download", "--", "M1", "someone", "s3cret", " "},
           std::vector<std::string>{"canvas-image-download", "--delimiter"},
       }) {
    const std::string error = errorOf(arguments);
    EXPECT_NE(error.find("Usage: bvxgeo-cli canvas-image-download"), std::string::npos) << error;
    EXPECT_EQ(error.find("someone"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
}

TEST(CanvasImageDownloadCommand, ShowsNoneOfItsFieldsInHelp) {
  const std::string help = run({"canvas-image-download", "--help"}).error;
  EXPECT_TRUE(help.starts_with("\nOVERVIEW: This command is disabled on this platform")) << help;
  for (const char* field : {"reset-keychain", "delimiter", "mNumbers", "username", "password"}) {
    EXPECT_EQ(help.find(field), std::string::npos) << help;
  }
  EXPECT_NE(run({"--help"}).error.find("canvas-image-download   This command is disabled"),
            std::string::npos);
}

}  // namespace
}  // namespace bvx
