// HID report exchange through hidapi's hidraw backend.
//
// hidapi gives no descriptor to wait on, so the connection opens the device node once
// more itself. That descriptor carries the exclusive lock, and because hidraw hands
// every input report to every open descriptor of a node, it also wakes the run loop
// whenever hidapi has a report to read; its own copies of the reports are dropped.
#include "platform/HidConnection.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "ExclusiveLock.h"
#include "Hidapi.h"

namespace platform {
namespace {

// hidraw reports are at most this long; a shorter read would still consume the report.
constexpr size_t kLargestHidrawReport = 16384;

class HidrawConnection final : public HidConnection {
 public:
  ~HidrawConnection() override { Close(); }

  OpenResult Open(const std::string& path, RunLoop& loop, ReportHandler onReport) override {
    Close();
    if (!hidapi::Ready()) return OpenResult::kFailed;
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return OpenResult::kFailed;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
      ::close(fd);
      return OpenResult::kFailed;
    }
    if (const ExclusiveLock lock = LockExclusively(fd); lock != ExclusiveLock::kTaken) {
      ::close(fd);
      return lock == ExclusiveLock::kHeldElsewhere ? OpenResult::kInUse : OpenResult::kFailed;
    }
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr || hid_set_nonblocking(device, 1) != 0) {
      if (device != nullptr) hid_close(device);
      ::close(fd);
      return OpenResult::kFailed;
    }
    mLockFd = fd;
    mDevice = device;
    mLoop = &loop;
    mOnReport = std::move(onReport);
    mSource = loop.AddSource(fd, POLLIN, [this](short revents) { OnReadable(revents); });
    mWatching = true;
    return OpenResult::kOpened;
  }

  bool WriteOutputReport(uint8_t reportId, const uint8_t* data, size_t length) override {
    if (mDevice == nullptr) return false;
    std::vector<uint8_t> report;
    report.reserve(length + 1);
    report.push_back(reportId);
    if (data != nullptr) report.insert(report.end(), data, data + length);
    return hid_write(mDevice, report.data(), report.size()) == static_cast<int>(report.size());
  }

  void Close() override {
    StopWatching();
    if (mDevice != nullptr) hid_close(mDevice);
    if (mLockFd >= 0) ::close(mLockFd);
    mDevice = nullptr;
    mLockFd = -1;
    mLoop = nullptr;
    mOnReport = nullptr;
  }

 private:
  void StopWatching() {
    if (mWatching && mLoop != nullptr) mLoop->RemoveSource(mSource);
    mWatching = false;
  }

  void OnReadable(short revents) {
    // Our copies go first, so a report that arrives after this wakes the loop again.
    std::vector<uint8_t> scratch(kLargestHidrawReport);
    while (::read(mLockFd, scratch.data(), scratch.size()) > 0) {
    }
    // An unplugged device stays readable for ever; nothing more will come from it.
    if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) StopWatching();
    uint8_t report[kInputReportLength];
    for (;;) {
      const int got = hid_read(mDevice, report, sizeof report);
      if (got <= 0) break;
      mOnReport(report, static_cast<size_t>(got));
    }
  }

  int mLockFd = -1;
  hid_device* mDevice = nullptr;
  RunLoop* mLoop = nullptr;
  RunLoop::SourceId mSource = 0;
  bool mWatching = false;
  ReportHandler mOnReport;
};

}  // namespace

std::unique_ptr<HidConnection> MakeHidrawConnection() { return std::make_unique<HidrawConnection>(); }

}  // namespace platform
