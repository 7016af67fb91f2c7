// The scripted transport of the reader tests.
#include "ScriptedTransport.h"

#include <algorithm>

#include "device/TransportAccess.h"

void ScriptedTransport::Install() {
  BridgeTransport entries;
  entries.read = [this](int count, uint8_t* buffer, int& received, int timeout) {
    readTimeouts.push_back(timeout);
    // The smallest limit wins: a count of 34, pieces of 10 and 4 queued bytes give 4. An empty
    // queue gives 0.
    const int take = std::min({count, mPieceSize, static_cast<int>(mPending.size())});
    for (int i = 0; i < take; ++i) {
      buffer[i] = mPending.front();
      mPending.pop_front();
    }
    received = take;
  };
  entries.write = [this](const uint8_t* buffer, int count, int& status, int timeout) {
    writeTimeouts.push_back(timeout);
    mWritten.emplace_back(buffer, buffer + count);
    // Every write is reported as complete, so the test sees the whole buffer as one entry.
    status = count;
  };
  entries.closeTransport = [this] { ++closes; };
  SetBridgeTransport(std::move(entries));
}

void ScriptedTransport::Queue(const std::vector<uint8_t>& bytes) {
  // New bytes go behind those not yet read.
  mPending.insert(mPending.end(), bytes.begin(), bytes.end());
}
