// A transport for tests of the reply readers: the test queues the bytes the "machine"
// sends; reads hand them out (at most `pieceSize` per read, to exercise piecewise
// reads) and an empty queue reads as a time-out at once. Writes are recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

class ScriptedTransport {
 public:
  // Installs this object as the bridge's transport.
  void Install();
  void Queue(const std::vector<uint8_t>& bytes);
  void SetPieceSize(int size) { mPieceSize = size; }

  const std::vector<std::vector<uint8_t>>& Written() const { return mWritten; }
  std::vector<int> readTimeouts;
  std::vector<int> writeTimeouts;
  int closes = 0;

 private:
  std::deque<uint8_t> mPending;
  std::vector<std::vector<uint8_t>> mWritten;
  int mPieceSize = 1 << 20;
};
