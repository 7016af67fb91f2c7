// A test device talking to a fake machine over a pty through the tty transport, with
// the running flag set and the channel's notices recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "BridgeTestHooks.h"
#include "TestDevices.h"
#include "TtyTransport.h"
#include "device/channel/ChannelState.h"
#include "fake_machine/FakeMachine.h"
#include "testkit/TestTime.h"

template <typename Device, int HeaderBytes>
class ChannelFixtureOf : public ::testing::Test {
 protected:
  ChannelFixtureOf() : machine(Options()), transport(machine.DevicePath()) {}

  void SetUp() override {
    PrepareChannelTest();
    ASSERT_TRUE(transport.Open());
    transport.Install();
  }

  void TearDown() override { UninstallTransport(); }

  // The requests the machine received whose opcode is `opcode`.
  size_t RequestsWithOpcode(uint8_t opcode) const {
    const auto requests = machine.PlainRequests();
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [opcode](const auto& payload) {
      return !payload.empty() && payload[0] == opcode;
    }));
  }

  // Waits until the machine has received `count` bytes, for exchanges that end without
  // waiting for the machine (the deadline only ends a hang).
  std::vector<uint8_t> ReceivedBytesOnceThere(size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(std::chrono::seconds(30));
    while (machine.ReceivedBytes().size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return machine.ReceivedBytes();
  }

  static fake_machine::FakeMachineOptions Options() {
    fake_machine::FakeMachineOptions options;
    options.headerBytes = HeaderBytes;
    return options;
  }

  fake_machine::FakeMachine machine;
  TtyTransport transport;
  Device device;
};

using ChannelFixture = ChannelFixtureOf<TestDevice, 1>;
using LongFrameChannelFixture = ChannelFixtureOf<TestLongFrameDevice, 2>;
