// A serial port (a USB serial interface or any terminal device) used as a raw byte
// pipe: no echo, no line editing, no character translation.
//
// Opening never creates or truncates anything: a path that is not a terminal device
// is refused before and after it is opened. The port is held with an exclusive
// advisory lock (flock), so two programs never talk to one machine at once. Reads and
// writes wait in poll() up to a deadline, in slices short enough to notice a
// `keepGoing` that turns false.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class SerialPort {
 public:
  using Clock = std::chrono::steady_clock;
  using KeepGoing = std::function<bool()>;

  enum class OpenResult {
    kOpened,
    kInUse,         // another open description holds the lock
    kNotATerminal,  // missing, not a character device, or not a terminal
    kBusy,          // the device is held exclusively or still being set up; try again
    kFailed,        // the system refused the open (permissions, device gone)
  };

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens read-write, non-blocking, close-on-exec, without becoming the controlling
  // terminal; takes the lock and switches the line to raw mode. Closes a port that is
  // already open first.
  OpenResult Open(const std::string& path);
  bool IsOpen() const { return mFd >= 0; }
  void Close();

  // Reads until `count` bytes are in `buffer`, the deadline passes, `keepGoing` turns
  // false or the port fails; the number of bytes read.
  int Read(uint8_t* buffer, int count, Clock::time_point deadline, const KeepGoing& keepGoing);
  // Writes until all `count` bytes are written or the same limits; the number written,
  // or -1 when the port failed.
  int Write(const uint8_t* buffer, int count, Clock::time_point deadline, const KeepGoing& keepGoing);
  // Drops up to `limit` bytes that are waiting, without waiting for more.
  void DropWaitingInput(int limit);

 private:
  // Waits for `events` until the deadline, at most one slice; false when the port
  // failed (hang-up, error) or nothing came before the deadline.
  enum class Wait { kReady, kNotYet, kFailed };
  Wait WaitFor(short events, Clock::time_point deadline) const;

  int mFd = -1;
};

}  // namespace platform
