// Shared by the command service tests: messages written in text format, and a command line
// that only records what it was given and prints what the test says.
#pragma once

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxGeo.pb.h"
#include "BvxGeoProtobuf/AdapterPattern.h"

namespace bvx::testing {

template <class Message>
Message fromText(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// Equal messages, shown in text format when they differ.
template <class Message>
::testing::AssertionResult sameMessage(const Message& actual, const Message& expected) {
  if (google::protobuf::util::MessageDifferencer::Equals(actual, expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "\n  actual:   " << actual.ShortDebugString()
                                       << "\n  expected: " << expected.ShortDebugString();
}

// Stands for the command set: keeps every argument vector and answers with the printed
// texts it was given.
struct FakeCommandLine {
  Commands::Result printed;
  std::vector<std::vector<std::string>> calls;

  CommandLineRunner runner() {
    return [this](std::span<const std::string> arguments) {
      calls.emplace_back(arguments.begin(), arguments.end());
      return printed;
    };
  }
};

}  // namespace bvx::testing
