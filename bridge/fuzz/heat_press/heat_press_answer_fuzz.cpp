// Feeds arbitrary answers to the heat-press exchange. The first input byte picks the
// operation and the press's machine type; the rest is a row of answers, each a length
// byte and that many bytes (cut at the end of the input), handed out one per read as a
// press would send them. Any answer must end in a code; a crash, a read outside an
// answer or a hang is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/HeatPressExchange.h"
#include "device/TransportAccess.h"
#include "device/operations/HeatPressInfoAndWrites.h"

namespace {

class FuzzedPress : public BrivexDevice {
 public:
  explicit FuzzedPress(int machineType) {
    Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(machineType));
    Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(machineType));
    Record().set_machine_class(NativeModel::MC_CALVEX);
  }
  void RefineIdentity() override {}
  std::unique_ptr<ICommand> CreateCommand(int) override { return nullptr; }
};

constexpr int kMachineTypes[] = {-101, -110, -112, -108};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::vector<std::vector<uint8_t>> answers;
  for (size_t at = 1; at < size;) {
    const size_t length = data[at++];
    const size_t taken = length < size - at ? length : size - at;
    answers.emplace_back(data + at, data + at + taken);
    at += taken;
  }
  size_t next = 0;
  BridgeTransport press;
  press.write = [](const uint8_t*, int, int& status, int) { status = 1; };
  press.read = [&](int count, uint8_t* buffer, int& received, int) {
    received = 0;
    if (next >= answers.size()) return;
    const std::vector<uint8_t>& answer = answers[next++];
    received = static_cast<int>(answer.size() < static_cast<size_t>(count) ? answer.size() : count);
    for (int i = 0; i < received; ++i) buffer[i] = answer[static_cast<size_t>(i)];
  };
  SetBridgeTransport(press);

  auto device = std::make_shared<FuzzedPress>(kMachineTypes[(choice >> 3) % 4]);
  SetCurrentDevice(device);
  switch (choice % 6) {
    case 0: ReadCalvexFirmwareVersion(device.get()); break;
    case 1: ReadCalvexSerial(device.get()); break;
    case 2: ReadAmbrixFirmwareVersion(device.get()); break;
    case 3: ReadAmbrixSerial(device.get()); break;
    case 4: ReadHeatPressInfo(device.get()); break;
    default: WriteAmbrixSerial("CMP123456I10987"); break;
  }
  SetCurrentDevice(nullptr);
  SetBridgeTransport(BridgeTransport{});
  return 0;
}
