// One USB HID device opened for report exchange: output reports go out with a report
// id, input reports come in on a run loop, one call per report.
//
// The device is held exclusively, with an advisory lock (flock) on its device node as
// the serial ports are, so two programs never talk to one machine at once. Every call
// is made on the thread of the run loop given to Open, which is also where the input
// reports are delivered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/RunLoop.h"

namespace platform {

class HidConnection {
 public:
  enum class OpenResult {
    kOpened,
    kInUse,   // another open description holds the lock
    kFailed,  // missing, not a HID device, or the system refused the open
  };
  // One input report, as long as the device sent it (at most kInputReportLength).
  using ReportHandler = std::function<void(const uint8_t* report, size_t length)>;

  // Input reports longer than this are cut: the machines' reports are 64 bytes.
  static constexpr size_t kInputReportLength = 64;

  virtual ~HidConnection() = default;

  // Opens the device node at `path`; until Close, every input report goes to
  // `onReport` on `loop`'s thread. Closes a device that is already open first.
  virtual OpenResult Open(const std::string& path, RunLoop& loop, ReportHandler onReport) = 0;
  // Sends `length` bytes as the data of output report `reportId`; true when the
  // system took the whole report.
  virtual bool WriteOutputReport(uint8_t reportId, const uint8_t* data, size_t length) = 0;
  // Harmless when nothing is open.
  virtual void Close() = 0;
};

// The connection of this computer: hidapi over hidraw.
std::unique_ptr<HidConnection> MakeHidrawConnection();

}  // namespace platform
