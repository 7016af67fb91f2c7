// A transport for tests that talks to a tty path (the fake machine's pty) through the
// platform's serial port, as the serial worker does (a read ends when the bridge stops),
// but without the worker's port listing check. Install() makes it the bridge's transport; it records the time-outs it
// was given.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SerialPort;
}

class TtyTransport {
 public:
  explicit TtyTransport(std::string path);
  ~TtyTransport();
  TtyTransport(const TtyTransport&) = delete;
  TtyTransport& operator=(const TtyTransport&) = delete;

  bool Open();
  void Close();
  bool IsOpen() const;
  // Drops up to 4096 waiting bytes.
  void FlushInput();
  // Waits up to the time-out for `count` bytes; the number that came.
  int Read(uint8_t* buffer, int count, int timeoutSeconds);
  // Writes everything within the time-out; the count written, or -38 when closed.
  int Write(const uint8_t* buffer, int count, int timeoutSeconds);

  // Makes this object the bridge's flush, read, write, open and close entries.
  void Install();

  // Waits for input at most this long, whatever time-out a read asks for, so that tests of
  // missing replies need not sit out the commands' own time-outs.
  void SetReadWaitCap(std::chrono::milliseconds cap);

  std::vector<int> ReadTimeouts() const;
  // The reads given time to wait that waited it out in full and still missed bytes: each
  // sat out its time-out (or the cap). Read without the lock that a waiting read holds.
  int ReadsRunOut() const { return mReadsRunOut.load(); }
  std::vector<int> WriteTimeouts() const;
  int OpenCount() const;
  int CloseCount() const;
  void ClearRecords();

 private:
  std::string mPath;
  mutable std::mutex mMutex;
  std::unique_ptr<platform::SerialPort> mPort;
  std::optional<std::chrono::milliseconds> mReadWaitCap;
  std::vector<int> mReadTimeouts;
  std::atomic<int> mReadsRunOut{0};
  std::vector<int> mWriteTimeouts;
  int mOpens = 0;
  int mCloses = 0;
};

// Removes every transport entry from the bridge.
void UninstallTransport();
