// A heat press through this computer's real HID path: a virtual HID device made with
// the kernel's uhid interface (the machines' vendor id, a heat-press product id) plays
// the press, and the bridge writes a temperature and reads the firmware version
// through the HID worker, hidapi and hidraw, with the node's exclusive lock. Needs
// /dev/uhid (root, uhid module); elsewhere the test skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "BridgeTestHooks.h"
#include "TestDevices.h"
#include "bridge/BridgeCallbacks.h"
#include "bridge/BridgeSetup.h"
#include "device/DeviceRegistry.h"
#include "device/HeatPressExchange.h"
#include "device/operations/HeatPressInfoAndWrites.h"
#include "testkit/Eventually.h"
#include "transport/DeviceEnumeration.h"
#include "transport/TransportWorkers.h"
#include "transport/UsbIdTables.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kPressProductId = 513;
constexpr int32_t kPressLocation = 0x01450000;

// Vendor-defined reports of 64 bytes each way, without report ids.
const uint8_t kReportDescriptor[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                                     0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};

// The virtual press: answers opcode 2 with a firmware version and every other request
// with its echo, and keeps the output reports it was sent.
class VirtualPress {
 public:
  explicit VirtualPress(int fd) : mFd(fd), mName("brivex-test-press-" + std::to_string(::getpid())) {
    uhid_event create{};
    create.type = UHID_CREATE2;
    std::strncpy(reinterpret_cast<char*>(create.u.create2.name), mName.c_str(), sizeof create.u.create2.name - 1);
    create.u.create2.rd_size = sizeof kReportDescriptor;
    create.u.create2.bus = BUS_USB;
    create.u.create2.vendor = BrivexUsbVendorId;
    create.u.create2.product = kPressProductId;
    std::memcpy(create.u.create2.rd_data, kReportDescriptor, sizeof kReportDescriptor);
    mCreated = ::write(mFd, &create, sizeof create) == static_cast<ssize_t>(sizeof create);
    if (mCreated) mThread = std::thread([this] { Serve(); });
  }
  ~VirtualPress() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
    uhid_event destroy{};
    destroy.type = UHID_DESTROY;
    if (mCreated) (void)::write(mFd, &destroy, sizeof destroy);
  }

  bool Created() const { return mCreated; }
  // The hidraw node the kernel made for the press; empty when none came (the deadline,
  // 30 s stretched, only ends a hang).
  std::string Node() const {
    std::string node;
    testkit::Eventually([&] {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw", error)) {
        std::ifstream uevent(entry.path() / "device" / "uevent");
        std::string line;
        while (std::getline(uevent, line)) {
          if (line == "HID_NAME=" + mName) node = "/dev/" + entry.path().filename().string();
        }
      }
      return !node.empty();
    });
    return node;
  }
  std::vector<Bytes> Outputs() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOutputs;
  }

 private:
  void Serve() {
    while (!mStop) {
      pollfd watched{mFd, POLLIN, 0};
      if (::poll(&watched, 1, 50) <= 0) continue;
      uhid_event event{};
      if (::read(mFd, &event, sizeof event) <= 0) continue;
      if (event.type == UHID_OUTPUT) {
        const Bytes report(event.u.output.data, event.u.output.data + event.u.output.size);
        {
          std::lock_guard<std::mutex> lock(mMutex);
          mOutputs.push_back(report);
        }
        // The report id the bridge writes, then the press's 64 bytes.
        if (report.size() > 2) Answer(report[2] == 2 ? Bytes{0x02, 0x00, 0x01, 0x02, 0x03} : Bytes{report[2]});
      } else if (event.type == UHID_GET_REPORT) {
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        (void)::write(mFd, &reply, sizeof reply);
      }
    }
  }
  void Answer(Bytes answer) {
    answer.resize(64, 0);
    uhid_event input{};
    input.type = UHID_INPUT2;
    input.u.input2.size = static_cast<uint16_t>(answer.size());
    std::memcpy(input.u.input2.data, answer.data(), answer.size());
    (void)::write(mFd, &input, sizeof input);
  }

  int mFd;
  std::string mName;
  bool mCreated = false;
  std::atomic<bool> mStop{false};
  std::thread mThread;
  mutable std::mutex mMutex;
  std::vector<Bytes> mOutputs;
};

TEST(HeatPressOverHidraw, TemperatureAndFirmwareVersionThroughTheRealHidPath) {
  const int uhid = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (uhid < 0) GTEST_SKIP() << "the kernel's uhid interface is not usable here (needs root and the uhid module)";
  {
    VirtualPress press(uhid);
    ASSERT_TRUE(press.Created());
    const std::string node = press.Node();
    ASSERT_FALSE(node.empty()) << "no hidraw node for the virtual press";
    InstallRunningFlag(true);
    SetDeviceSources({[] { return std::vector<platform::UsbDeviceInfo>{}; },
                      [node](int vendorId) {
                        std::vector<platform::HidDeviceInfo> devices;
                        if (vendorId == BrivexUsbVendorId) devices.push_back({kPressProductId, kPressLocation, node});
                        return devices;
                      },
                      [] { return std::vector<std::string>{}; }});
    InstallBridgeTransport(ProgramBridgeCallbacks());

    IODeviceInfo info;
    info.key = "HID:" + std::to_string(kPressLocation);
    info.kind = kHidTransport;
    info.port = kPressLocation;
    info.vendorId = BrivexUsbVendorId;
    info.productId = kPressProductId;
    {
      // Another program holding the node keeps the bridge out.
      const int holder = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(holder, 0);
      ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
      IODeviceInfo refused = info;
      EXPECT_EQ(OpenTransportForDevice(refused), nb::kDeviceInUse);
      ::close(holder);
    }
    ASSERT_EQ(OpenTransportForDevice(info), nb::kSuccess);

    auto device = std::make_shared<TestDevice>();
    device->Record().set_device_type_enum(nm::AMBRIX_APP_MT);
    device->Record().set_device_type_bt(nm::AMBRIX_APP_MT);
    device->Record().set_machine_class(nm::MC_CALVEX);
    device->Record().set_connection_type(nb::HID_CT);
    SetCurrentDevice(device);

    EXPECT_EQ(HeatPressWriteTemperature(300), nb::kSuccess);
    EXPECT_EQ(ReadAmbrixFirmwareVersion(device.get()), nb::kSuccess);
    EXPECT_EQ(device->Record().firmware().version().firmware_hi(), 102);

    const std::vector<Bytes> outputs = press.Outputs();
    ASSERT_GE(outputs.size(), 2u);
    Bytes temperature = {0x01, 0x23, 0x29, 0x31, 0x32, 0x63, 0x0D, 0x0A};
    temperature.resize(65, 0);
    EXPECT_EQ(outputs[0], temperature) << "report id 1, then the 64-byte request";

    SetCurrentDevice(nullptr);
    CloseCurrentTransport();
    InstallBridgeTransport(BridgeCallbacks{});
    SetDeviceSources(SystemDeviceSources());
  }
  ::close(uhid);
}

}  // namespace
