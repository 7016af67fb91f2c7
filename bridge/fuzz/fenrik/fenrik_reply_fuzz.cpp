// Feeds arbitrary reply frames to the Fenrik family's alert readers and to the reader
// of the Bluetooth module's text answers. The first input byte picks the reader, the
// rest is the frame as the channel would deliver it. A reader may refuse a reply with
// its CommandError; anything else (a crash, a read outside the frame) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/CommandError.h"
#include "device/fenrik_/Fenrik2BluetoothAlertCommand.h"
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"
#include "device/fenrik_/FenrikDevice.h"
#include "device/ulmar_/UlmarBluetoothUARTCommand.h"

namespace {

std::unique_ptr<ICommand> MakeReader(FenrikDevice& device, int choice) {
  switch (choice % 3) {
    case 0: return std::make_unique<FenrikBluetoothAlertCommand>(&device);
    case 1: return std::make_unique<Fenrik2BluetoothAlertCommand>(&device);
    default: return std::make_unique<UlmarBluetoothUARTCommand>(&device);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static FenrikDevice device;
  std::unique_ptr<ICommand> reader = MakeReader(device, data[0]);
  const std::vector<uint8_t> reply(data + 1, data + size);
  (void)reader->BuildRequest();
  try {
    reader->ProcessResponse(reply);
    if (auto* alert = dynamic_cast<IBluetoothAlert*>(reader.get())) (void)alert->Answer();
    if (auto* text = dynamic_cast<UlmarBluetoothUARTCommand*>(reader.get())) (void)text->replyText.size();
  } catch (const CommandError&) {
  }
  return 0;
}
