// A heat press behind the bridge's transport entries, for tests of the app-mode
// exchange: every request report is kept, and the answer scripted for its opcode
// (nothing when none is) is what the next read gets, at most the count asked for. A
// flush drops an answer not yet read. Opening the transport succeeds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "device/TransportAccess.h"

class ScriptedPress {
 public:
  ScriptedPress() {
    BridgeTransport entries;
    entries.flushInput = [this] { mPending.clear(); };
    entries.write = [this](const uint8_t* buffer, int count, int& status, int timeout) {
      EXPECT_EQ(timeout, 15);
      if (refuseWrites) {
        status = NativeModel::Bridge::kUnableToWriteData;
        return;
      }
      requests.emplace_back(buffer, buffer + count);
      const auto answer = answers.find(count > 1 ? buffer[1] : 0);
      mPending = answer == answers.end() ? std::vector<uint8_t>{} : answer->second;
      status = 1;
    };
    entries.read = [this](int count, uint8_t* buffer, int& received, int timeout) {
      EXPECT_EQ(timeout, 15);
      EXPECT_EQ(count, 34);
      received = std::min(count, static_cast<int>(mPending.size()));
      std::copy(mPending.begin(), mPending.begin() + received, buffer);
      mPending.clear();
    };
    entries.openTransport = [](NativeModel::Bridge::PBCommonBridge& envelope) {
      envelope.set_result(NativeModel::Bridge::kSuccess);
    };
    SetBridgeTransport(std::move(entries));
  }
  ~ScriptedPress() { SetBridgeTransport(BridgeTransport{}); }

  std::map<uint8_t, std::vector<uint8_t>> answers;
  std::vector<std::vector<uint8_t>> requests;
  bool refuseWrites = false;

 private:
  std::vector<uint8_t> mPending;
};
