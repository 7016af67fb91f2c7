// Crash safety of the store: the program is killed with SIGKILL at random moments
// (fixed seed) while it stores and deletes canvases. Every restart must open the store
// (its integrity check passes), every answered write must be there, and rows and files
// must agree: no row without its three files, no files without their row, and never
// the files of two different writes mixed in one canvas.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "LocalDataSession.h"
#include "PathChecks.h"
#include "StreamingChild.h"
#include "testkit/ProgramRun.h"

namespace localdata_test {
namespace {

constexpr uint32_t kUser = 5;
constexpr int kRounds = 4;
constexpr int kMaxAnsweredWritesPerRound = 4;
constexpr int kCanvasIdRange = 8;
// Long enough for the kill to land anywhere from the read of a request to its reply.
constexpr int kMaxKillDelayMicroseconds = 60000;

Envelope Answer(StreamingChild& child) {
  const std::optional<std::string> frame = child.ReceiveFrame();
  Envelope envelope;
  if (!frame || !envelope.ParseFromString(*frame)) ADD_FAILURE() << "no answer from the program";
  return envelope;
}

std::string Details(const std::string& json) { return "details of " + json; }

// A write the host sent: store `json` under `id`, or delete `id` when json is empty.
struct Write {
  int32_t id;
  std::string json;
};

Envelope RequestFor(const Write& write) {
  Envelope envelope;
  if (write.json.empty()) {
    envelope.mutable_request_delete_canvases_by_ids()->add_canvas_ids(write.id);
  } else {
    auto* canvas = envelope.mutable_request_set_canvas_data()->mutable_canvas_data();
    canvas->set_canvas_id(write.id);
    canvas->set_canvas_json(write.json);
    canvas->set_canvas_details(Details(write.json));
    canvas->set_preview_image(write.json.substr(0, 64));
    canvas->add_entity_ids(static_cast<uint32_t>(write.id));
  }
  return envelope;
}

// What the store holds after a restart, read through the program, checked against the
// files on disk.
std::map<int32_t, std::string> ReadBack(StreamingChild& child, const std::string& userFolder) {
  Envelope all;
  all.mutable_request_get_all_canvas_ids();
  child.SendFrame(all.SerializeAsString());
  const Envelope ids = Answer(child);
  Envelope get;
  for (const int64_t id : ids.response_get_all_canvas_ids().canvas_ids()) {
    get.mutable_request_get_canvas_data()->add_canvas_ids(id);
  }
  get.mutable_request_get_canvas_data();
  child.SendFrame(get.SerializeAsString());
  const Envelope canvases = Answer(child);
  EXPECT_FALSE(canvases.has_response_error()) << canvases.response_error().error();

  std::map<int32_t, std::string> state;
  for (const auto& canvas : canvases.response_get_canvas_data().canvases()) {
    const int32_t id = static_cast<int32_t>(canvas.canvas_id());
    EXPECT_EQ(canvas.canvas_details(), Details(canvas.canvas_json())) << "canvas " << id << " mixes two writes";
    EXPECT_EQ(ReadFile(canvas.preview_image_url()), canvas.canvas_json().substr(0, 64));
    EXPECT_EQ(canvas.entity_ids_size(), 1);
    state[id] = canvas.canvas_json();
  }
  // Every row answered; and every canvas folder on disk has its row.
  EXPECT_EQ(state.size(), static_cast<size_t>(ids.response_get_all_canvas_ids().canvas_ids_size()));
  for (const std::string& name : path_checks::ListEntryNames(userFolder + "/Canvases")) {
    int32_t id = 0;
    EXPECT_TRUE(path_checks::ParseCanonicalInt32(name, id) && state.count(id)) << "folder without a row: " << name;
  }
  return state;
}

TEST(LocalDataCrash, KilledMidWriteLosesNoAnsweredWriteAndKeepsRowsAndFilesTogether) {
  Sandbox sandbox;
  const std::string program = testkit::ProgramPath("BrivexPluginLocalData");
  std::mt19937 random(20240517u);
  std::map<int32_t, std::string> expected;
  std::optional<Write> inFlight;
  int writeNumber = 0;

  for (int round = 0; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    StreamingChild child(program);
    child.SendFrame(StartRequest(sandbox.appData(), kUser, kSharedKey).SerializeAsString());
    const Envelope start = Answer(child);
    ASSERT_TRUE(start.has_response_start_interaction()) << start.response_error().error();

    std::map<int32_t, std::string> state = ReadBack(child, sandbox.userFolder(kUser));
    // The write the kill interrupted either happened whole or not at all.
    if (inFlight) {
      std::map<int32_t, std::string> applied = expected;
      if (inFlight->json.empty()) {
        applied.erase(inFlight->id);
      } else {
        applied[inFlight->id] = inFlight->json;
      }
      EXPECT_TRUE(state == expected || state == applied);
      expected = state;
      inFlight.reset();
    } else {
      EXPECT_EQ(state, expected);
    }
    if (round == kRounds) break;

    const int answered = static_cast<int>(random() % (kMaxAnsweredWritesPerRound + 1));
    for (int i = 0; i <= answered; ++i) {
      const int32_t id = static_cast<int32_t>(random() % kCanvasIdRange) + 1;
      const bool remove = random() % 5 == 0;
      const size_t size = 1 + random() % 20000;
      Write write{id, remove ? std::string()
                             : std::string(size, static_cast<char>('a' + writeNumber % 26)) + " #" +
                                   std::to_string(writeNumber)};
      ++writeNumber;
      child.SendFrame(RequestFor(write).SerializeAsString());
      if (i == answered) {
        // The last write of the round is cut short at a random moment.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % kMaxKillDelayMicroseconds));
        child.Kill();
        inFlight = write;
        break;
      }
      const Envelope reply = Answer(child);
      ASSERT_FALSE(reply.has_response_error()) << reply.response_error().error();
      if (remove) {
        expected.erase(id);
      } else {
        expected[id] = write.json;
      }
    }
  }

  // After all the kills the database still passes its own integrity check.
  const NativeLocalData::PBUserReturnPacket packet = ReadUserPacket(sandbox.userFolder(kUser));
  SQLite::Database db(sandbox.userFolder(kUser) + "/metadata.db", SQLite::OPEN_READONLY);
  db.key(packet.user_key());
  EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM PendingFileMoves").getInt(), 0);
}

TEST(LocalDataCrash, NextStartFinishesCommittedMovesAndDropsUncommittedStagedFiles) {
  Sandbox sandbox;
  ASSERT_EQ(RunSession(sandbox, kUser, {}).raw.exitStatus, 0);
  const std::string user = sandbox.userFolder(kUser);
  // The state a kill leaves between a commit and its renames: the row and the journal
  // committed, the files still staged; beside them a file of a transaction that never
  // committed.
  WriteFile(user + "/.Staging/committed-json", "staged json");
  WriteFile(user + "/.Staging/never-committed", "orphan");
  {
    SQLite::Database db(user + "/metadata.db", SQLite::OPEN_READWRITE);
    db.key(ReadUserPacket(user).user_key());
    db.exec("INSERT INTO Canvases VALUES (3, 'LocalData/5/Canvases/3')");
    db.exec(
        "INSERT INTO PendingFileMoves (StagedPath, FinalPath) VALUES ('.Staging/committed-json', "
        "'Canvases/3/JSON'), ('', 'Canvases/4')");
  }
  WriteFile(user + "/Canvases/4/JSON", "removed by the committed transaction");

  Envelope get;
  get.mutable_request_get_canvas_data()->add_canvas_ids(3);
  const Session session = RunSession(sandbox, kUser, {get});
  ASSERT_EQ(session.replies.size(), 1u);
  ASSERT_EQ(session.replies[0].response_get_canvas_data().canvases_size(), 1);
  EXPECT_EQ(session.replies[0].response_get_canvas_data().canvases(0).canvas_json(), "staged json");
  EXPECT_FALSE(std::filesystem::exists(user + "/Canvases/4"));
  EXPECT_FALSE(std::filesystem::exists(user + "/.Staging"));
}

}  // namespace
}  // namespace localdata_test
