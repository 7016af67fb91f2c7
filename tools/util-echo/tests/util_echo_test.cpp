// util-echo as a separate process, fed and read exactly as the host does.
#include <gtest/gtest.h>

#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "util_echo.pb.h"

namespace {

using testkit::Frame;
using testkit::ProgramRun;
using testkit::RunProgram;

// Only prepares the run; the caller passes it to RunProgram. With the default empty input the
// program meets end of input at once.
ProgramRun Echo(std::vector<std::string> arguments, std::string input = {}) {
  ProgramRun run;
  run.path = testkit::ProgramPath("util-echo");
  run.arguments = std::move(arguments);
  run.input = std::move(input);
  return run;
}

TEST(UtilEcho, VersionSwitchAnywhereAnswersSevenBytes) {
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"--version"}, {"-v"}, {"x", "--version"}, {"-x", "-v", "y"}}) {
    // The frame is there to show that the switch wins over echoing: output must hold the version
    // alone.
    const auto result = RunProgram(Echo(arguments, Frame("ignored")));
    EXPECT_EQ(result.exitStatus, 0);
    // The explicit length keeps the final zero byte: six characters plus the terminator make 7.
    EXPECT_EQ(result.out, std::string("v3.0.0\0", 7)) << arguments.back();
  }
}

TEST(UtilEcho, LookalikeSwitchesDoNotCount) {
  for (const char* argument : {"--Version", "-version", "-V", "--version=1"}) {
    const auto result = RunProgram(Echo({argument}));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "") << argument;
  }
}

TEST(UtilEcho, EchoesFramesBackByteForByte) {
  brivex::tools::EchoMessage message;
  message.set_text("grüße");
  message.set_data(std::string("\0\1\2", 3));
  // The same message goes twice because the program reuses one message object, so leftovers from
  // an earlier frame would show.
  const std::string input = Frame("") + Frame(message.SerializeAsString()) + Frame(message.SerializeAsString());
  const auto result = RunProgram(Echo({}, input));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, input);
  EXPECT_EQ(RunProgram(Echo({}, Frame(""))).out, std::string(4, '\0'));
}

TEST(UtilEcho, UnknownFieldsSurviveTheRoundTrip) {
  // The tag 0x78 is 120 = 15 * 8 + 0, wire type 0.
  const std::string body = std::string("\x78\x2a", 2);  // field 15, varint 42
  EXPECT_EQ(RunProgram(Echo({}, Frame(body))).out, Frame(body));
}

TEST(UtilEcho, EndOfInputEndsQuietly) {
  // No bytes, half a length prefix, then a prefix announcing 3 bytes followed by just one.
  for (const std::string& input : {std::string(), std::string("\x05\0", 2), Frame("abc").substr(0, 5)}) {
    const auto result = RunProgram(Echo({}, input));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
  }
}

TEST(UtilEcho, NegativeLengthIsRefusedWithoutAnswer) {
  const auto result = RunProgram(Echo({}, testkit::LengthPrefix(-1) + "abcd"));
  // 5 is what main returns after catching a CommonError.
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("frame length out of range"), std::string::npos);
}

}  // namespace
