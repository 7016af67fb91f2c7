// Recording of machine replies under the keys of the requests that led to them, and
// their playback to simulated unit devices.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BridgeTestHooks.h"
#include "ScriptedTransport.h"
#include "TestDevices.h"
#include "device/channel/CommandChannel.h"
#include "device/channel/UnitDeviceRecording.h"

namespace {

using NativeModel::Bridge::UDS_ENABLE;
using NativeModel::Bridge::UDS_RECORD;

// Each pair is a window key and a reply in Base64. Order and repeated keys are kept as given,
// which the tests of the lookup rely on.
NativeModel::PBDataRepo Repo(const std::vector<std::pair<std::string, std::string>>& entries) {
  NativeModel::PBDataRepo repo;
  for (const auto& [id, reply] : entries) {
    auto* transmission = repo.add_transmissions();
    transmission->set_id(id);
    transmission->set_emission_id(reply);
  }
  return repo;
}

// Without a payload the key is the opcode alone in hex, so Request(0xa) counts as "a".
void Request(CommandType opcode) { RecordCommandRequest(opcode, nullptr, 0, 7); }

// The buffer is cut to the number of bytes handed out: a short result means the reply ended, an
// empty one that there was nothing to read.
std::vector<uint8_t> PlayedBack(int count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  bytes.resize(static_cast<size_t>(ReadUnitDeviceBytes({}, bytes.data(), count)));
  return bytes;
}

// Recording state is shared by the whole process, so it is reset on both sides of a test.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUnitDeviceRecording();
    InstallRunningFlag(true);
    InstallNoticeRecorder();
  }
  void TearDown() override { ResetUnitDeviceRecording(); }
};

// An empty request gives the low byte of its opcode in hex: 0x1A3 becomes "a3". Otherwise the key
// is made of the request's bytes after its header, one byte for type 7 and 10, two for type 11.
// The same five bytes therefore give "a0089" on 11 and "3a0089" on 10.
TEST_F(RecordingTest, CommandKeys) {
  struct Case {
    CommandType opcode;
    std::vector<uint8_t> request;
    int machineType;
    std::string key;
  };
  // Bytes are written without a leading zero, so 01 23 and 12 03 share the key "123". A long
  // request is cut: after a0 come 1 to a, and the last two bytes are dropped. A request that is
  // all header gives an empty key.
  const Case cases[] = {
      {9, {}, 7, "9"},
      {64, {}, 11, "40"},
      {0x1A3, {}, 7, "a3"},
      {160, {0x03, 0xA0, 0x00, 0x89}, 7, "a0089"},
      {160, {0x00, 0x03, 0xA0, 0x00, 0x89}, 11, "a0089"},
      {160, {0x00, 0x03, 0xA0, 0x00, 0x89}, 10, "3a0089"},
      {160, {0x0d, 0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 7, "a0123456789a"},
      {160, {0x02, 0x01, 0x23}, 7, "123"},
      {160, {0x02, 0x12, 0x03}, 7, "123"},
      {160, {0x00, 0x00}, 11, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitDeviceCommandKey(c.opcode, c.request.data(), static_cast<int>(c.request.size()), c.machineType),
              c.key)
        << c.opcode << " on " << c.machineType;
  }
}

// Recording is switched on first, so that a refused call which still changed the state would show.
TEST_F(RecordingTest, AStateTheEnumDoesNotNameIsRefused) {
  ASSERT_TRUE(SetUnitDevicesState(UDS_RECORD));
  for (const int state : {-1, 4, 7}) {
    EXPECT_FALSE(SetUnitDevicesState(static_cast<NativeModel::Bridge::PBUnitDevicesState>(state))) << state;
    EXPECT_EQ(UnitDevicesState(), UDS_RECORD);
  }
}

// A window key joins the keys of the last five requests with underscores, and the reply is stored
// once for each window length, longest first. After a single request the four earlier places are
// empty, which leaves "____9" down to "9". "AQID" is Base64 for 1 2 3.
TEST_F(RecordingTest, FirstRecordedReplyIsStoredUnderFiveWindowKeys) {
  SetUnitDevicesState(UDS_RECORD);
  Request(9);
  const uint8_t reply[] = {1, 2, 3};
  RecordCommandResponse(reply, 3);
  const NativeModel::PBDataRepo repo = RecordingRepo();
  ASSERT_EQ(repo.transmissions_size(), 5);
  const char* ids[] = {"____9", "___9", "__9", "_9", "9"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(repo.transmissions(i).id(), ids[i]);
    EXPECT_EQ(repo.transmissions(i).emission_id(), "AQID");
    EXPECT_EQ(repo.transmissions(i).gram_type(), NativeModel::HMM_SINGLE);
  }
}

TEST_F(RecordingTest, OnlyRepliesOfOneToAThousandBytesAreRecorded) {
  SetUnitDevicesState(UDS_RECORD);
  Request(9);
  // One request serves all three replies: those of 1001 and 0 bytes are dropped without using it
  // up, and the one of 1000 is then stored under its five keys.
  const std::vector<uint8_t> reply(1001, 0x42);
  RecordCommandResponse(reply.data(), 1001);
  RecordCommandResponse(reply.data(), 0);
  EXPECT_EQ(RecordingRepo().transmissions_size(), 0);
  RecordCommandResponse(reply.data(), 1000);
  EXPECT_EQ(RecordingRepo().transmissions_size(), 5);

  // Recording again starts from nothing; enabling playback keeps the recording.
  SetUnitDevicesState(UDS_ENABLE);
  EXPECT_EQ(RecordingRepo().transmissions_size(), 5);
  SetUnitDevicesState(UDS_RECORD);
  EXPECT_EQ(RecordingRepo().transmissions_size(), 0);
}

TEST_F(RecordingTest, LongestWindowKeyWinsAndTheFirstReplyOfAnIdIsKept) {
  // The replies are the single bytes 1, 2 and 3. After a, b, c, d and 9 the full window matches
  // the first entry, although "9" would match too.
  LoadReplayTable(Repo({{"a_b_c_d_9", "AQ=="}, {"9", "Ag=="}, {"9", "Aw=="}}));
  SetUnitDevicesState(UDS_ENABLE);
  for (CommandType opcode : {0xa, 0xb, 0xc, 0xd}) Request(opcode);
  Request(9);
  EXPECT_EQ(PlayedBack(4), std::vector<uint8_t>{1});
  // The window has moved on to b_c_d_9_9, which no entry has, so the lookup falls back to "9" and
  // takes the earlier of its two replies.
  Request(9);
  EXPECT_EQ(PlayedBack(4), std::vector<uint8_t>{2});
  Request(0x77);  // no key matches: nothing to read
  EXPECT_TRUE(PlayedBack(4).empty());
}

// Reads go on where the last one stopped: of six bytes the first read takes three, the next asks
// for five and gets the remaining three.
TEST_F(RecordingTest, PlaybackHandsOutWhatIsLeft) {
  LoadReplayTable(Repo({{"9", "AQIDBAUG"}}));  // 1 2 3 4 5 6
  SetUnitDevicesState(UDS_ENABLE);
  Request(9);
  EXPECT_EQ(PlayedBack(3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(PlayedBack(5), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_TRUE(PlayedBack(5).empty());

  NativeModel::Bridge::PBCommonBridge envelope;
  // The size goes in as the number of bytes wanted and comes back as the number served. The new
  // request starts the reply from its first byte again.
  envelope.set_bluetooth_read_size(2);
  Request(9);
  ServeUnitDeviceBytes(envelope);
  EXPECT_EQ(envelope.bluetooth_read_size(), 2);
  EXPECT_EQ(envelope.bluetooth_read_data(), std::string("\x01\x02", 2));
}

// The loaded table does match the request, so only the recording state keeps the reply back.
TEST_F(RecordingTest, NothingIsPlayedBackWhileRecording) {
  LoadReplayTable(Repo({{"9", "AQID"}}));
  SetUnitDevicesState(UDS_RECORD);
  Request(9);
  EXPECT_TRUE(PlayedBack(3).empty());
}

TEST_F(RecordingTest, RecordedMachineRepliesArePlayedBackToAUnitDevice) {
  ScriptedTransport transport;
  transport.Install();
  TestDevice machine;
  SetUnitDevicesState(UDS_RECORD);
  // In the ack, 0x20 is the status byte and the final 0x09 the FIFO count; in the status reply,
  // 0x48 and 0x01 follow the opcode 0x60. The unit device must read these same values later.
  const std::vector<uint8_t> ack{0x05, 0x00, 0x21, 0x20, 0x00, 0x09};
  const std::vector<uint8_t> status{0x07, 0x60, 0x48, 0x01, 0x00, 0x00, 0x00, 0x00};
  transport.Queue(ack);
  transport.Queue(status);
  TestBeginDrawCommand beginDraw(&machine);
  TestMachineStatusCommand readStatus(&machine);
  ASSERT_TRUE(ExecuteCommand(&beginDraw, false, &machine));
  ASSERT_TRUE(ExecuteCommand(&readStatus, false, &machine));
  const NativeModel::PBDataRepo recording = RecordingRepo();
  // Two commands give five entries each. The second window already holds both requests, so entry 8
  // is "21_60", while the last of each five is the opcode alone.
  ASSERT_EQ(recording.transmissions_size(), 10);
  EXPECT_EQ(recording.transmissions(4).id(), "21");
  EXPECT_EQ(recording.transmissions(8).id(), "21_60");
  EXPECT_EQ(recording.transmissions(9).id(), "60");

  LoadReplayTable(recording);
  SetUnitDevicesState(UDS_ENABLE);
  TestDevice unit;
  unit.SetUnitDevice(true);
  // Counted after the recording, so any later write would come from the unit device.
  const size_t writes = transport.Written().size();
  TestBeginDrawCommand replayedDraw(&unit);
  TestMachineStatusCommand replayedStatus(&unit);
  ASSERT_TRUE(ExecuteCommand(&replayedDraw, false, &unit));
  ASSERT_TRUE(ExecuteCommand(&replayedStatus, false, &unit));
  EXPECT_TRUE(replayedDraw.AckReceived());
  EXPECT_EQ(replayedDraw.StatusByte1(), 0x20);
  EXPECT_EQ(replayedDraw.FifoCount(), 0x09);
  EXPECT_EQ(replayedStatus.GetStatus1(), 0x48);
  EXPECT_EQ(replayedStatus.GetStatus2(), 0x01);
  EXPECT_EQ(transport.Written().size(), writes);  // a unit device never reaches the transport
}

TEST_F(RecordingTest, UnitDeviceWithoutARecordedReplyCompletesUnanswered) {
  SetUnitDevicesState(UDS_ENABLE);
  TestDevice unit;
  unit.SetUnitDevice(true);
  TestBeginDrawCommand command(&unit);
  // The simulation must work without recordings: no failure and no notice, but the
  // command learnt nothing.
  EXPECT_TRUE(ExecuteCommand(&command, false, &unit));
  // Success alone does not mean an answer arrived; a caller has to ask the command.
  EXPECT_FALSE(command.AckReceived());
  EXPECT_TRUE(RecordedNotices().empty());
}

// Two unit devices exchanging on two threads at once (an interaction's command beside a
// host's method action): each exchange reads the reply it selected, never the other's.
TEST_F(RecordingTest, ConcurrentUnitDeviceExchangesKeepTheirOwnReplies) {
  // Only single-opcode keys are loaded, since the order in which the two threads' requests mix is
  // not fixed and longer windows could not be foreseen.
  LoadReplayTable(Repo({{"21", "BQAhIAAJ"}, {"60", "B2BIAQAAAAA="}}));  // the ack and status of the test above
  SetUnitDevicesState(UDS_ENABLE);
  constexpr int kExchanges = 100;
  std::atomic<int> wrongDraws{0};
  std::atomic<int> wrongStatuses{0};
  // Each thread has its own device and a new command every round, so what they share is the
  // playback. A swapped reply shows in the values: the status reply has 0x00 where the ack has its
  // 0x09, and the ack has 0x21 where the status has 0x48.
  std::thread drawing([&] {
    TestDevice unit;
    unit.SetUnitDevice(true);
    for (int i = 0; i < kExchanges; ++i) {
      TestBeginDrawCommand command(&unit);
      if (!ExecuteCommand(&command, false, &unit) || !command.AckReceived() || command.FifoCount() != 0x09) {
        ++wrongDraws;
      }
    }
  });
  std::thread polling([&] {
    TestDevice unit;
    unit.SetUnitDevice(true);
    for (int i = 0; i < kExchanges; ++i) {
      TestMachineStatusCommand command(&unit);
      if (!ExecuteCommand(&command, false, &unit) || command.GetStatus1() != 0x48) ++wrongStatuses;
    }
  });
  // Both threads hold references to the counters, so they must end before the counts are read and
  // the test returns.
  drawing.join();
  polling.join();
  EXPECT_EQ(wrongDraws, 0);
  EXPECT_EQ(wrongStatuses, 0);
}

}  // namespace
