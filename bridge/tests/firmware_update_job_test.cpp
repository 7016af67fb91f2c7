// The firmware-update job run by the interaction manager as the host starts it, on a
// machine behind a scripted transport and on the injected clock: the stages the host
// sees in their order, the host's answers and refusals, the blocks and reports that
// reach the machine, and the host closing the job while it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestHooks.h"
#include "ScriptedTransport.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/HidPacketBuilder.h"
#include "device/TransportAccess.h"
#include "device/operations/RegistryOpenClose.h"
#include "device/ulmar_/UlmarDevice.h"
#include "interaction/FirmwareTransfer.h"
#include "interaction/InteractionManager.h"
#include "testkit/TestTime.h"
#include "util/Base64.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Statuses = std::vector<int>;

namespace {

// Wall-clock limit for one job. The injected clock moves only when the code under test pauses, so
// it cannot bound a job that is stuck; real time has to.
constexpr auto kRealDeadline = 20s;

std::string Base64Of(const std::string& text) {
  std::string encoded;
  Encoding::Base64::ToBase64(reinterpret_cast<const uint8_t*>(text.data()), text.size(), encoded);
  return encoded;
}

// Byte i is i * 7 + 1 cut to eight bits, so a file starts 1, 8, 15, 22 and repeats only after 256
// bytes. Neighbouring blocks therefore differ, and a swapped or shifted block shows up in the
// comparisons.
std::string FileOf(size_t size) {
  std::string file(size, '\0');
  for (size_t i = 0; i < size; ++i) file[i] = static_cast<char>(i * 7 + 1);
  return file;
}

// Messages to a running job name it in the handle's current interaction. The start message in
// RunJob sets the interaction field instead.
nb::PBCommonBridge Update(nb::PBInteractionStatus status) {
  nb::PBCommonBridge update;
  update.mutable_handle()->set_current_interaction(nb::riFWUP);
  update.set_status(status);
  return update;
}

// The file name chosen here comes back as the last part of the download address that the job asks
// the host to fetch.
nb::PBCommonBridge ChooseOption() {
  nb::PBCommonBridge update = Update(nb::riFWUPSetUpdateOption);
  update.mutable_selected_option()->set_type("Required");
  update.mutable_selected_option()->mutable_value()->set_file("new.bin");
  update.mutable_selected_option()->mutable_value()->set_version("9.9");
  return update;
}

// The file may be empty. The job takes that as a failed download or as a file that is too short,
// depending on the machine.
nb::PBCommonBridge Deliver(const std::string& file) {
  nb::PBCommonBridge update = Update(nb::riFWUPSetDownloadedFirmware);
  update.set_firmware_file(file);
  return update;
}

nb::PBCommonBridge CloseRequest() { return Update(nb::riCloseInteraction); }

// What the host answers to a status the first time it sees it.
using HostAnswers = std::map<int, nb::PBCommonBridge>;

// Runs real jobs through the manager while the test thread plays the host by polling the messages
// sent. The send and clock hooks share mMutex with the test's accessors. Messages, written packets
// and elapsed time add up over all runs in one test, so looped cases note where each run begins.
class FirmwareUpdateJob : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareChannelTest();
    transport.Install();
    // Device-level pauses cost nothing and are not counted, so Elapsed() reflects the interaction
    // clock alone.
    SetDevicePauser([](std::chrono::milliseconds) {});
    // A pause adds its length to the fake time and returns at once, so a wait of thirty seconds
    // costs almost no real time, yet every deadline read from this clock still passes.
    SetInteractionTime({[this] { return Now(); },
                        [this](std::chrono::milliseconds pause) {
                          {
                            std::lock_guard<std::mutex> lock(mMutex);
                            mElapsed += pause;
                          }
                          // Yields after the lock is released, so that a waiting job gives the
                          // test thread a chance to read the messages and answer.
                          std::this_thread::yield();
                        }});
    manager.SetHostSend([this](const nb::PBCommonBridge& message) {
      std::lock_guard<std::mutex> lock(mMutex);
      mSent.push_back(message);
    });
    InteractionManager::SetInstance(&manager);
  }
  // The clock and send hooks refer to this fixture and the instance pointer refers to its member,
  // so the global ones are cleared before the fixture is destroyed. The running flag is set again
  // for the next test.
  void TearDown() override {
    InteractionManager::SetInstance(nullptr);
    SetInteractionTime({});
    SetDevicePauser(nullptr);
    ShutdownDeviceRegistry();
    SetBridgeTransport(BridgeTransport{});
    InstallRunningFlag(true);
  }

  // Time starts at the clock's epoch and stands still between pauses, which makes the stage
  // timings repeatable.
  InteractionClockType::time_point Now() {
    std::lock_guard<std::mutex> lock(mMutex);
    return InteractionClockType::time_point(mElapsed);
  }

  // The key is fixed, so a machine registered later in the same test replaces the earlier one. The
  // type goes into both the general and the Bluetooth field, and the name built from it, such as
  // "Model10", turns up in the download address.
  static std::shared_ptr<UlmarDevice> Machine(int machineType, nb::PBConnectionType connection) {
    auto device = std::make_shared<UlmarDevice>();
    device->Record().set_key("machine");
    device->Record().set_device_type("Model" + std::to_string(machineType));
    device->Record().set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
    device->Record().set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
    device->Record().set_connection_type(connection);
    return device;
  }
  // Both the AMBRIX and the CLV types are built with this one machine class; the machine type is
  // what sets them apart in the tests.
  static std::shared_ptr<UlmarDevice> Press(int machineType) {
    auto press = Machine(machineType, nb::HID_CT);
    press->Record().set_machine_class(nm::MC_CALVEX);
    return press;
  }
  void MakeCurrent(const std::shared_ptr<BrivexDevice>& device) {
    ChangeRegisteredDevices(
        [&](DeviceMap& devices, const std::shared_ptr<BrivexDevice>&) { devices[device->Record().key()] = device; });
    SetCurrentDevice(device);
  }

  // Starts the job as the host does and answers each status of `answers` the first
  // time it comes, until the job's last message (6). The statuses the host saw of this
  // job.
  Statuses RunJob(const HostAnswers& answers, bool forceModuleUpdate = false) {
    nb::PBCommonBridge start;
    start.set_interaction(nb::riFWUP);
    start.set_force_bt_update(forceModuleUpdate);
    // The server address travels in Base64. The job decodes it and puts it in front of the
    // firmware path it sends to the host.
    start.mutable_auth_data()->set_settings9(Base64Of("https://firmware.test/"));
    // Taken before the start message goes out, so the start reply belongs to this run's statuses.
    const size_t first = Sent().size();
    manager.OnInteractionUpdate(start);
    // Holds the statuses already answered. A status that the job repeats gets no second answer,
    // which could otherwise reach a later stage.
    std::map<int, bool> answered;
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(kRealDeadline);
    for (size_t seen = first;;) {
      // Works on a copy without holding the lock. The answer below goes into the manager, and a
      // message sent back from that call would lock the same non-recursive mutex. Messages that
      // arrive meanwhile are picked up on the next pass, because `seen` keeps its place.
      const std::vector<nb::PBCommonBridge> sent = Sent();
      for (; seen < sent.size(); ++seen) {
        const int status = sent[seen].status();
        // Returns the whole snapshot, so a message already recorded after the closing one would
        // also appear and fail an exact comparison.
        if (status == nb::riCloseInteractionSuccess) return StatusesOf(sent, first);
        const auto answer = answers.find(status);
        if (answer != answers.end() && !answered[status]) {
          answered[status] = true;
          manager.OnInteractionUpdate(answer->second);
        }
      }
      // A stuck job is recorded as a failure, then closed and waited for, so that it does not run
      // on into the next case or the teardown. The printed list covers the whole test, the
      // returned one just this run.
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the job did not end: " << testing::PrintToString(StatusesOf(sent));
        manager.OnInteractionUpdate(CloseRequest());
        while (manager.IsInteractionRunning()) std::this_thread::sleep_for(1ms);
        return StatusesOf(sent, first);
      }
      std::this_thread::sleep_for(1ms);
    }
  }

  // Returns a copy, so the caller can walk it while the job goes on sending.
  std::vector<nb::PBCommonBridge> Sent() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSent;
  }
  static Statuses StatusesOf(const std::vector<nb::PBCommonBridge>& sent, size_t first = 0) {
    Statuses statuses;
    for (size_t i = first; i < sent.size(); ++i) statuses.push_back(sent[i].status());
    return statuses;
  }
  // The messages with `status`, in order, from the `since`th message sent on.
  std::vector<nb::PBCommonBridge> SentWith(int status, size_t since = 0) {
    std::vector<nb::PBCommonBridge> found;
    const std::vector<nb::PBCommonBridge> sent = Sent();
    for (size_t i = since; i < sent.size(); ++i) {
      if (sent[i].status() == status) found.push_back(sent[i]);
    }
    return found;
  }
  // Fake time since the fixture was made, not since the last job started; looped cases subtract
  // their own start.
  std::chrono::milliseconds Elapsed() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mElapsed;
  }

  InteractionManager manager;
  ScriptedTransport transport;

 private:
  std::mutex mMutex;
  // Guarded by mMutex and not cleared between runs, so that indexes noted earlier stay valid.
  std::vector<nb::PBCommonBridge> mSent;
  std::chrono::milliseconds mElapsed{0};
};

// The parentheses matter: they build `count` copies of `status`, while braces would make a list of
// two numbers.
Statuses Repeated(int status, size_t count) { return Statuses(count, status); }

Statuses Concat(std::initializer_list<Statuses> parts) {
  Statuses all;
  for (const Statuses& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The full path for a machine already in its bootloader: erase, wait for the file, program, reset.
// The file is requested after the erase has succeeded, so a host that fails at the download leaves
// an erased machine.
TEST_F(FirmwareUpdateJob, UpdatesAMachineInItsBootloaderStageByStage) {
  MakeCurrent(Machine(10, nb::HID_CT));
  const std::string file = FileOf(100);
  const Statuses statuses =
      RunJob({{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, Deliver(file)}});
  EXPECT_EQ(statuses, Concat({{nb::riStartSuccess, nb::riFWUPNeedUpdateOption, nb::riFWUPUpdatingBTModuleComplete,
                               nb::riFWUPErasingFirmware},
                              Repeated(nb::riFWUPErasingFirmwareProgress, 12),
                              {nb::riFWUPErasingFirmwareSuccess, nb::riFWUPWaitingOnDownloadFirmware,
                               nb::riFWUPDownloadingFirmwareComplete, nb::riFWUPUpdatingFirmware},
                              Repeated(nb::riFWUPUpdatingFirmwareProgress, 7),
                              {nb::riFWUPUpdatingFirmwareSuccess, nb::riComplete, nb::riDeviceCloseSuccess,
                               nb::riCloseInteractionSuccess}}));

  std::vector<int> erasing;
  for (const auto& message : SentWith(nb::riFWUPErasingFirmwareProgress)) erasing.push_back(message.message_progress());
  // Twelve reports whose values equal i * 100 / 12 rounded up: i = 1 gives 8.33, shown as 9, and i
  // = 4 gives 33.3, shown as 34. The value 100 is not sent; the success status stands for it.
  EXPECT_EQ(erasing, (std::vector<int>{0, 9, 17, 25, 34, 42, 50, 59, 67, 75, 84, 92}));
  std::vector<int> programming;
  for (const auto& message : SentWith(nb::riFWUPUpdatingFirmwareProgress)) {
    programming.push_back(message.message_progress());
    EXPECT_EQ(message.progress().total_bytes_to_write(), 100);
  }
  // The share of the file sent before each block. With 100 bytes in blocks of 16 the offsets are
  // also the percentages, and the last block starts at 96.
  EXPECT_EQ(programming, (std::vector<int>{0, 16, 32, 48, 64, 80, 96}));
  EXPECT_EQ(SentWith(nb::riFWUPWaitingOnDownloadFirmware).at(0).web_request().action(),
            "https://firmware.test/Firmware/Model10/new.bin");
  EXPECT_EQ(SentWith(nb::riFWUPNeedUpdateOption).at(0).device().key(), "machine");

  // Erase, six 16-byte blocks and a 4-byte one in file order, the empty closing block,
  // then the reset out of the bootloader.
  std::vector<Bytes> programmed;
  // Byte 1 of a packet tells its kind: 5 marks a block of file data, while the checks below expect
  // 4 in the first packet and 8 in the last. The size is tested first, so shorter packets are not
  // indexed.
  for (const Bytes& packet : transport.Written()) {
    if (packet.size() == 65 && packet[1] == 5) programmed.push_back(packet);
  }
  // 100 bytes make six blocks of 16 and one of 4. This is an assertion because the loop below
  // indexes seven packets.
  ASSERT_EQ(programmed.size(), 7u) << "a HID bootloader needs no closing block";
  size_t offset = 0;
  for (size_t i = 0; i < 7; ++i) {
    const size_t length = i < 6 ? 16 : 4;
    // Byte 6 holds the number of file bytes and the bytes themselves start at 7. The short last
    // block is told by this count, as the packet keeps its 65 bytes.
    EXPECT_EQ(programmed[i][6], length);
    EXPECT_EQ(Bytes(programmed[i].begin() + 7, programmed[i].begin() + 7 + length),
              Bytes(file.begin() + offset, file.begin() + offset + length));
    offset += length;
  }
  EXPECT_EQ(transport.Written().front()[1], 4) << "erased first";
  EXPECT_EQ(transport.Written().back()[1], 8) << "reset last";
  // The job gives up the current device when it ends, so a further job needs MakeCurrent again.
  EXPECT_EQ(GetCurrentDevice(), nullptr);
  // The bootloader gets its 2.5 s and the reset 1 s, on the injected clock.
  EXPECT_GE(Elapsed(), 3500ms);
}

struct EndingCase {
  const char* name;
  HostAnswers answers;
  // Compared with the end of the list, so a case may name the option question again to show that
  // nothing came between it and the close.
  Statuses tail;  // after the start reply and the option question
  // Zero skips the error check for this case.
  int bridgeError;
};

TEST_F(FirmwareUpdateJob, EndsCleanlyWhenTheHostRefusesClosesOrSendsNothing) {
  const std::vector<EndingCase> cases = {
      // clang-format off
      {"no option chosen", {{nb::riFWUPNeedUpdateOption, Update(nb::riFWUPSetUpdateOption)}},
       {nb::riDeviceCloseSuccess, nb::riCloseInteractionSuccess}, 0},
      // Once the host closed the job the manager lets only the last message through.
      {"closed at the option question", {{nb::riFWUPNeedUpdateOption, CloseRequest()}},
       {nb::riFWUPNeedUpdateOption, nb::riCloseInteractionSuccess}, 0},
      // clang-format on
      {"closed at the download",
       {{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, CloseRequest()}},
       {nb::riFWUPWaitingOnDownloadFirmware, nb::riCloseInteractionSuccess},
       0},
      {"an empty download",
       {{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, Deliver("")}},
       {nb::riError, nb::riDeviceCloseSuccess, nb::riCloseInteractionSuccess},
       nb::kInvalidHTTP},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(Machine(10, nb::HID_CT));
    const size_t before = Sent().size();
    const Statuses statuses = RunJob(c.answers);
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], nb::riStartSuccess);
    EXPECT_EQ(statuses[1], nb::riFWUPNeedUpdateOption);
    const Statuses tail(statuses.end() - static_cast<std::ptrdiff_t>(c.tail.size()), statuses.end());
    EXPECT_EQ(tail, c.tail) << testing::PrintToString(statuses);
    if (c.bridgeError != 0) {
      // Looks from this run's first message on, so an error from an earlier case cannot satisfy
      // the check.
      EXPECT_EQ(SentWith(nb::riError, before).at(0).bridge_error(), c.bridgeError);
    }
    for (const Bytes& packet : transport.Written()) {
      // Only data blocks are ruled out. In the cases that reach the download the erase has already
      // been written, so an empty list would be the wrong thing to expect.
      EXPECT_NE(packet.size() == 65 && packet[1] == 5, true) << "no block may reach the machine";
    }
    EXPECT_FALSE(manager.IsInteractionRunning());
    // The cases share one fixture, so the running flag is set again here, before the next job, and
    // not just in TearDown.
    InstallRunningFlag(true);
  }
}

TEST_F(FirmwareUpdateJob, RefusesABluetoothLinkThatCannotCarryFirmware) {
  struct Case {
    const char* name;
    int machineType;
    // The version in thousandths: 2093 is 2.093 and 2094 is 2.094, the two sides of the limit.
    int firmwareHi;
    bool bootloader;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"any Ulmar", 7, 9000, false, true},
      {"a Dastro before 2.094", 9, 2093, false, true},
      {"a Dastro from 2.094 on", 9, 2094, false, false},
      {"an old Dastro already in its bootloader", 9, 1000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto machine = Machine(c.machineType, nb::BLUETOOTH_CT);
    machine->Record().mutable_firmware()->mutable_version()->set_firmware_hi(c.firmwareHi);
    machine->Record().set_bootloader(c.bootloader);
    MakeCurrent(machine);
    const size_t before = Sent().size();
    // Answers without an option, so a link that is accepted ends at the question and needs no
    // transfer. A refused link never gets as far as the question.
    const Statuses statuses = RunJob({{nb::riFWUPNeedUpdateOption, Update(nb::riFWUPSetUpdateOption)}});
    if (c.refused) {
      EXPECT_EQ(statuses,
                (Statuses{nb::riStartSuccess, nb::riError, nb::riDeviceCloseSuccess, nb::riCloseInteractionSuccess}));
      EXPECT_EQ(SentWith(nb::riError, before).at(0).bridge_error(), nb::kConnectionNotSupported);
    } else {
      EXPECT_EQ(statuses, (Statuses{nb::riStartSuccess, nb::riFWUPNeedUpdateOption, nb::riDeviceCloseSuccess,
                                    nb::riCloseInteractionSuccess}));
    }
  }
  // Covers all four cases: neither a refusal nor an unanswered choice writes to the machine.
  EXPECT_TRUE(transport.Written().empty());
}

TEST_F(FirmwareUpdateJob, AForcedModuleRepairRebootsWithoutAskingTheHost) {
  MakeCurrent(Machine(10, nb::USB_CT));
  // No answers are given, so a job that asked for an option or a file would hang until the
  // deadline.
  const Statuses statuses = RunJob({}, true);
  // Nothing comes back as a bootloader here, so the job ends there: the machine never
  // reached its bootloader.
  EXPECT_EQ(statuses,
            (Statuses{nb::riStartSuccess, nb::riFWUPRebootingToBootLoader, nb::riFWUPRebootingToBootLoaderSuccess,
                      nb::riError, nb::riError, nb::riDeviceCloseSuccess, nb::riCloseInteractionSuccess}));
  // Two errors are sent; the last one is the one checked.
  EXPECT_EQ(SentWith(nb::riError).back().bridge_error(), nb::kInvalidCommand);
  ASSERT_FALSE(transport.Written().empty());
  const Bytes& reboot = transport.Written().back();
  // Compares just the last four bytes, which leaves whatever precedes them in the packet open.
  EXPECT_EQ(Bytes(reboot.end() - 4, reboot.end()), (Bytes{0x63, 0x0D, 0x0E, 0x0A})) << "the reboot request";
  EXPECT_GE(Elapsed(), 5s) << "the machine gets its time to reboot";
}

// The reports a press took, in order.
std::vector<Bytes> Reports(const ScriptedTransport& transport) {
  std::vector<Bytes> reports;
  for (const Bytes& written : transport.Written()) reports.push_back(written);
  return reports;
}

// The start packet takes the first 3 file bytes, each data packet up to 61 more, and an end packet
// closes. A 64-byte file thus fills one data packet, and 308 bytes fill five, giving steps of 20
// percent. A 3-byte file still gets one data packet, with a count of 0.
TEST_F(FirmwareUpdateJob, SendsAHeatPressItsFileInFramedReports) {
  struct Case {
    size_t fileSize;
    size_t dataPackets;
    std::vector<int> progress;  // the 510 percentages before the final 100
  };
  const std::vector<Case> cases = {
      {3, 1, {}},
      {64, 1, {}},
      {3 + 61 * 5, 5, {20, 40, 60, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileSize);
    auto press = Press(nm::AMBRIX_230_MT);
    MakeCurrent(press);
    // One 0x06 answer for each report: the data packets plus start and end.
    transport.Queue(Bytes(c.dataPackets + 2, 0x06));
    const size_t before = transport.Written().size();
    const size_t sentBefore = Sent().size();
    const std::string file = FileOf(c.fileSize);
    const Statuses statuses =
        RunJob({{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, Deliver(file)}});
    EXPECT_EQ(statuses, Concat({{nb::riStartSuccess, nb::riFWUPNeedUpdateOption, nb::riFWUPWaitingOnDownloadFirmware,
                                 nb::riFWUPDownloadingFirmwareComplete},
                                Repeated(nb::riFWUPUpdatingFirmwareProgress, c.progress.size() + 1),
                                {nb::riFWUPUpdatingFirmwareSuccess, nb::riComplete, nb::riCloseInteractionSuccess}}));
    std::vector<int> progress;
    for (const auto& message : SentWith(nb::riFWUPUpdatingFirmwareProgress, sentBefore)) {
      progress.push_back(message.message_progress());
    }
    std::vector<int> wanted = c.progress;
    wanted.push_back(100);
    EXPECT_EQ(progress, wanted);

    const std::vector<Bytes> reports = Reports(transport);
    ASSERT_EQ(reports.size() - before, c.dataPackets + 2);
    // These expected reports come from the project's own packet builder, so they show that the job
    // sends what it builds. The literal bytes below pin the layout independently.
    const std::vector<HeatPressReport> framed = HeatPressReports(file, true);
    for (size_t i = 0; i < framed.size(); ++i) {
      EXPECT_EQ(reports[before + i], Bytes(framed[i].begin(), framed[i].end())) << "report " << i;
    }
    // A marker, the packet number, the count of 3, the first three file bytes and a line ending.
    EXPECT_EQ(Bytes(reports[before].begin(), reports[before].begin() + 8),
              (Bytes{'$', '1', 3, static_cast<uint8_t>(file[0]), static_cast<uint8_t>(file[1]),
                     static_cast<uint8_t>(file[2]), '\r', '\n'}));
    EXPECT_EQ(reports[before + 1][2], c.fileSize == 3 ? 0 : 61) << "the first data packet's count";
    EXPECT_EQ(Bytes(reports.back().begin(), reports.back().begin() + 4), (Bytes{'$', '3', '\r', '\n'}));
  }
}

// The start packet needs three file bytes, so sizes 0 to 2 must fail before anything is written.
// An empty file gives kInvalidCommand here, unlike the kInvalidHTTP of the machine with a
// bootloader.
TEST_F(FirmwareUpdateJob, RefusesAHeatPressFileTooShortForItsStartPacket) {
  for (const size_t size : {0u, 1u, 2u}) {
    SCOPED_TRACE(size);
    MakeCurrent(Press(nm::AMBRIX_230_MT));
    const size_t sentBefore = Sent().size();
    const Statuses statuses = RunJob(
        {{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, Deliver(FileOf(size))}});
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(Statuses(statuses.end() - 3, statuses.end()),
              (Statuses{nb::riError, nb::riDeviceCloseSuccess, nb::riCloseInteractionSuccess}));
    EXPECT_EQ(SentWith(nb::riError, sentBefore).at(0).bridge_error(), nb::kInvalidCommand);
    EXPECT_TRUE(transport.Written().empty()) << "nothing reaches the press";
  }
}

TEST_F(FirmwareUpdateJob, AHeatPressThatStopsAnsweringEndsTheTransfer) {
  MakeCurrent(Press(nm::AMBRIX_230_MT));
  transport.Queue({0x06});  // the start packet's answer only
  const Statuses statuses = RunJob(
      {{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, Deliver(FileOf(200))}});
  // The 200 bytes need four data packets, (200 - 3) / 61 rounded up, so six reports in all. The
  // missing second answer must stop the transfer after two.
  EXPECT_EQ(
      Statuses(statuses.end() - 5, statuses.end()),
      (Statuses{nb::riError, nb::riComplete, nb::riError, nb::riDeviceCloseSuccess, nb::riCloseInteractionSuccess}));
  EXPECT_EQ(SentWith(nb::riError).back().bridge_error(), nb::kUnableToWriteData);
  EXPECT_EQ(transport.Written().size(), 2u) << "start and the first data packet, then nothing";
}

// Ten bytes make three reports, start, data and end, and all three are answered. The update still
// counts as failed, because success also requires the press to be found again afterwards. No
// progress status is expected for this press.
TEST_F(FirmwareUpdateJob, APressThatNeverComesBackFromItsUpdateModeIsNoFinishedUpdate) {
  MakeCurrent(Press(nm::CLV_CV6_120_MT));
  transport.Queue(Bytes(3, 0x06));
  const Statuses statuses = RunJob(
      {{nb::riFWUPNeedUpdateOption, ChooseOption()}, {nb::riFWUPWaitingOnDownloadFirmware, Deliver(FileOf(10))}});
  EXPECT_EQ(statuses, (Statuses{nb::riStartSuccess, nb::riFWUPNeedUpdateOption, nb::riFWUPWaitingOnDownloadFirmware,
                                nb::riFWUPDownloadingFirmwareComplete, nb::riError, nb::riDeviceCloseSuccess,
                                nb::riCloseInteractionSuccess}));
  EXPECT_EQ(SentWith(nb::riError).at(0).bridge_error(), nb::kInvalidFirmware);
  // Calvex presses take their reports without a line ending.
  ASSERT_EQ(transport.Written().size(), 3u);
  // The first three file bytes follow the count, and zeros stand where the other press has its
  // line ending.
  EXPECT_EQ(Bytes(transport.Written()[0].begin(), transport.Written()[0].begin() + 8),
            (Bytes{'$', '1', 3, 1, 8, 15, 0, 0}));
  // Thirty listings a second apart, on the injected clock.
  EXPECT_GE(Elapsed(), 30s);
}

TEST_F(FirmwareUpdateJob, APressInAppModeIsSwitchedToItsUpdateModeAndTheUserAskedToHelp) {
  struct Case {
    int appType;
    Bytes request;
  };
  const std::vector<Case> cases = {
      {nm::AMBRIX_APP_230_MT, {'#', '$', '\r', '\n'}},
      {nm::CLV_APP_MODE_MT, {'#', 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appType);
    MakeCurrent(Press(c.appType));
    const size_t written = transport.Written().size();
    const auto start = Elapsed();
    // The press never shows up in its update mode: from the fifth listing on the user
    // is asked to switch it by hand, until the host gives up.
    const Statuses statuses = RunJob({{nb::riFWUPNeedUpdateOption, ChooseOption()},
                                      {nb::riFWUPCalvexNeedUserToPutMachineInHIDMode, CloseRequest()}});
    // The CLV app mode goes straight to the switch without asking for an option, so its prepared
    // answer stays unused.
    const bool asksOption = c.appType != nm::CLV_APP_MODE_MT;
    Statuses expected = {nb::riStartSuccess};
    if (asksOption) expected.push_back(nb::riFWUPNeedUpdateOption);
    expected.insert(expected.end(), {nb::riFWUPCalvexNeedUserToPutMachineInHIDMode, nb::riCloseInteractionSuccess});
    EXPECT_EQ(statuses, expected);
    // Exactly one new report: the switch request is not repeated while the job keeps listing
    // devices.
    ASSERT_EQ(transport.Written().size(), written + 1);
    Bytes report = c.request;
    // Requests are padded with zeros to the full 64-byte report.
    report.resize(64, 0);
    EXPECT_EQ(transport.Written().back(), report);
    EXPECT_GE(Elapsed() - start, 5s) << "five listings a second apart";
    InstallRunningFlag(true);
  }
}

// Uses the type that skips the option question on a real press, yet a simulated one does ask it.
// No download is requested, so one answer carries the job to its end, and nothing is written to
// the transport.
TEST_F(FirmwareUpdateJob, ASimulatedPressOnlyPretends) {
  auto press = Press(nm::CLV_APP_MODE_MT);
  press->SetUnitDevice(true);
  MakeCurrent(press);
  const Statuses statuses = RunJob({{nb::riFWUPNeedUpdateOption, ChooseOption()}});
  EXPECT_EQ(statuses, Concat({{nb::riStartSuccess, nb::riFWUPNeedUpdateOption},
                              Repeated(nb::riFWUPUpdatingFirmwareProgress, 6),
                              {nb::riFWUPUpdatingFirmwareSuccess, nb::riComplete, nb::riCloseInteractionSuccess}}));
  std::vector<int> progress;
  for (const auto& message : SentWith(nb::riFWUPUpdatingFirmwareProgress))
    progress.push_back(message.message_progress());
  EXPECT_EQ(progress, (std::vector<int>{0, 20, 40, 60, 80, 100}));
  EXPECT_TRUE(transport.Written().empty());
  // The pretended progress still takes its time on the injected clock, at least 2.5 s over the
  // five steps from 0 to 100.
  EXPECT_GE(Elapsed(), 2500ms);
}

}  // namespace
