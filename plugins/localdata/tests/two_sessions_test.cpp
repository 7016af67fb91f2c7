// Two sessions of one user at once, as a host runs them from two windows or while an
// old process is still ending: two real programs on one user folder. Whatever the
// other session does, a write answered with success is there afterwards, whole; and
// writers that overlap wait for each other instead of being refused. The sessions that
// must meet at a given moment run the program with test seams: one pauses inside its
// change and says so, the other says when it starts to wait for it, and only then is
// the first let go.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "LocalDataSession.h"
#include "SeamSignalPipes.h"
#include "StreamingChild.h"
#include "TestSeams.h"
#include "testkit/ProgramRun.h"
#include "testkit/TestTime.h"

namespace localdata_test::two_sessions {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUser = 5;
const std::string kBusyText = "Another session of this user kept the store busy for 5000 ms";
// The step of a canvas write between moving its files into place and committing its
// rows: the moment at which another session must not take the change for one cut short.
const std::string kAfterMovesStep = "sync folder after moves";
const std::string kWaitingEvent = "waiting for another session";

std::string SeamedProgram() { return testkit::ProgramPath("BrivexPluginLocalDataWithSeams"); }

// The environment of a session that pauses at kAfterMovesStep of its first request.
std::map<std::string, std::string> PausingInItsFirstWrite(const SeamSignalPipes& signals) {
  std::map<std::string, std::string> environment = signals.Environment();
  environment[kPauseVariable] = "1." + kAfterMovesStep;
  return environment;
}

// The environment of a session that waits for the other as long as a test allows
// instead of the store's bound: the other session's change then takes what time it
// takes on a slow machine.
std::map<std::string, std::string> WaitingWithoutBound() {
  return {{kLockWaitVariable, std::to_string(testkit::Scaled(std::chrono::seconds(60)).count())}};
}

// The same, telling through `signals` when it starts to wait.
std::map<std::string, std::string> WaitingWithoutBound(const SeamSignalPipes& signals) {
  std::map<std::string, std::string> environment = signals.Environment();
  environment.merge(WaitingWithoutBound());
  return environment;
}

std::string LockPath(const Sandbox& sandbox) {
  return sandbox.appData() + "/LocalData/" + std::to_string(kUser) + ".lock";
}

// Canvases of a few kilobytes: a whole write takes a little while, so overlaps happen.
std::string Json(int32_t id, int version) { return CanvasJson(id, version, 5000); }
Envelope SetCanvas(int32_t id, int version) { return SetCanvasRequest(id, Json(id, version)); }

Envelope Receive(StreamingChild& child) {
  const std::optional<std::string> frame = child.ReceiveFrame(testkit::Scaled(std::chrono::seconds(60)));
  Envelope envelope;
  if (!frame || !envelope.ParseFromString(*frame)) ADD_FAILURE() << "no answer from the program";
  return envelope;
}

Envelope Ask(StreamingChild& child, const Envelope& request) {
  child.SendFrame(request.SerializeAsString());
  return Receive(child);
}

void Start(StreamingChild& child, const Sandbox& sandbox) {
  child.SendFrame(StartRequest(sandbox.appData(), kUser, kSharedKey).SerializeAsString());
}

// The stop request's reply, the start response once more, and a clean exit.
void Stop(StreamingChild& child) {
  EXPECT_EQ(Ask(child, StopRequest()).request_id(), "stop");
  EXPECT_TRUE(Receive(child).has_response_start_interaction());
  EXPECT_EQ(child.WaitForExit(), 0);
}

// Every canvas the store lists, with its three files, each of one write.
struct StoredCanvas {
  std::string json;
  std::string details;
  std::string preview;
};

std::map<int32_t, StoredCanvas> ReadBack(const Sandbox& sandbox) {
  Envelope all;
  all.mutable_request_get_all_canvas_ids();
  const Session listing = RunSession(sandbox, kUser, {all});
  std::map<int32_t, StoredCanvas> stored;
  if (listing.replies.size() != 1) return stored;
  Envelope get;
  get.mutable_request_get_canvas_data();
  for (const int64_t id : listing.replies[0].response_get_all_canvas_ids().canvas_ids()) {
    get.mutable_request_get_canvas_data()->add_canvas_ids(id);
  }
  const Session reading = RunSession(sandbox, kUser, {get});
  if (reading.replies.size() != 1) return stored;
  const auto& canvases = reading.replies[0].response_get_canvas_data().canvases();
  EXPECT_EQ(canvases.size(), listing.replies[0].response_get_all_canvas_ids().canvas_ids_size())
      << "a listed canvas has no folder";
  for (const auto& canvas : canvases) {
    stored[static_cast<int32_t>(canvas.canvas_id())] = {canvas.canvas_json(), canvas.canvas_details(),
                                                        ReadFile(canvas.preview_image_url())};
  }
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(kUser) + "/.Staging")) << "files left staged";
  return stored;
}

void ExpectCanvas(const std::map<int32_t, StoredCanvas>& stored, int32_t id, int version) {
  SCOPED_TRACE("canvas " + std::to_string(id) + ", version " + std::to_string(version));
  const auto found = stored.find(id);
  ASSERT_NE(found, stored.end());
  const std::string json = Json(id, version);
  // The head names the write; the whole text is compared without printing it.
  EXPECT_EQ(found->second.json.substr(0, 40), json.substr(0, 40));
  EXPECT_TRUE(found->second.json == json) << "JSON of " << found->second.json.size() << " bytes differs";
  EXPECT_EQ(found->second.details, CanvasDetails(json));
  EXPECT_EQ(found->second.preview, CanvasPreview(json));
}

// What the other session does while the paused one is about to commit.
enum class OtherSession { Starts, Writes, Ends };

TEST(LocalDataTwoSessions, AnAnsweredWriteSurvivesWhatTheOtherSessionDoes) {
  const struct Case {
    const char* name;
    OtherSession other;
  } cases[] = {
      {"the other session starts", OtherSession::Starts},
      {"the other session writes another canvas", OtherSession::Writes},
      {"the other session ends", OtherSession::Ends},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const Session seed = RunSession(sandbox, kUser, {SetCanvas(1, 0), SetCanvas(2, 0)});
    ASSERT_EQ(seed.raw.exitStatus, 0);

    const std::string pausedErrors = sandbox.root() + "/paused.err";
    const std::string otherErrors = sandbox.root() + "/other.err";
    SeamSignalPipes pausedSignals(sandbox.root() + "/paused-signals");
    SeamSignalPipes otherSignals(sandbox.root() + "/other-signals");
    StreamingChild paused(SeamedProgram(), PausingInItsFirstWrite(pausedSignals), pausedErrors);
    Start(paused, sandbox);
    ASSERT_TRUE(Receive(paused).has_response_start_interaction());
    std::optional<StreamingChild> other;
    auto startOther = [&] {
      other.emplace(SeamedProgram(), WaitingWithoutBound(otherSignals), otherErrors);
      Start(*other, sandbox);
    };
    if (c.other != OtherSession::Starts) {
      startOther();
      ASSERT_TRUE(Receive(*other).has_response_start_interaction());
    }

    paused.SendFrame(SetCanvas(1, 1).SerializeAsString());
    ASSERT_NE(pausedSignals.WaitForEvent("paused at " + kAfterMovesStep), "");
    switch (c.other) {
      case OtherSession::Starts: startOther(); break;
      case OtherSession::Writes: other->SendFrame(SetCanvas(2, 1).SerializeAsString()); break;
      case OtherSession::Ends: other->SendFrame(StopRequest().SerializeAsString()); break;
    }
    // The other session's start, write or tidying at its end waits for the paused change.
    ASSERT_NE(otherSignals.WaitForEvent(kWaitingEvent), "");
    pausedSignals.Resume();

    const Envelope written = Receive(paused);
    EXPECT_FALSE(written.has_response_error()) << written.response_error().error();
    EXPECT_EQ(written.response_set_canvas_data().canvas_id(), 1);
    const Envelope otherAnswer = Receive(*other);
    EXPECT_FALSE(otherAnswer.has_response_error()) << otherAnswer.response_error().error();
    if (c.other == OtherSession::Ends) {
      EXPECT_EQ(otherAnswer.request_id(), "stop");
      EXPECT_TRUE(Receive(*other).has_response_start_interaction());
      EXPECT_EQ(other->WaitForExit(), 0);
    } else {
      Stop(*other);
    }
    Stop(paused);
    EXPECT_EQ(ReadFile(pausedErrors), "");
    EXPECT_EQ(ReadFile(otherErrors), "");

    const std::map<int32_t, StoredCanvas> stored = ReadBack(sandbox);
    EXPECT_EQ(stored.size(), 2u);
    ExpectCanvas(stored, 1, 1);
    ExpectCanvas(stored, 2, c.other == OtherSession::Writes ? 1 : 0);
  }
}

// A clean-up tool removes the lock file while a session is inside its change; a session
// started afterwards makes a new lock file and gets its lock at once. It must still
// wait for the change in progress instead of taking it, in its start-up recovery, for
// one cut short by a crash; and from then on the two sessions keep out of each other's
// way again, on the new lock file.
TEST(LocalDataTwoSessions, ALockFileRemovedDuringAChangeKeepsTheChangeLive) {
  Sandbox sandbox;
  ASSERT_EQ(RunSession(sandbox, kUser, {SetCanvas(1, 0), SetCanvas(2, 0)}).raw.exitStatus, 0);
  const std::string firstErrors = sandbox.root() + "/first.err";
  const std::string laterErrors = sandbox.root() + "/later.err";
  SeamSignalPipes firstSignals(sandbox.root() + "/first-signals");
  SeamSignalPipes laterSignals(sandbox.root() + "/later-signals");
  StreamingChild first(SeamedProgram(), PausingInItsFirstWrite(firstSignals), firstErrors);
  Start(first, sandbox);
  ASSERT_TRUE(Receive(first).has_response_start_interaction());
  first.SendFrame(SetCanvas(1, 1).SerializeAsString());
  ASSERT_NE(firstSignals.WaitForEvent("paused at " + kAfterMovesStep), "");

  ASSERT_TRUE(fs::remove(LockPath(sandbox)));
  StreamingChild later(SeamedProgram(), WaitingWithoutBound(laterSignals), laterErrors);
  Start(later, sandbox);
  // Should it not wait, the test goes on to show what its start did to the change.
  EXPECT_NE(laterSignals.WaitForEvent(kWaitingEvent), "");
  EXPECT_TRUE(fs::exists(LockPath(sandbox))) << "the later session made no lock file of its own";
  firstSignals.Resume();

  const Envelope written = Receive(first);
  EXPECT_FALSE(written.has_response_error()) << written.response_error().error();
  EXPECT_EQ(written.response_set_canvas_data().canvas_id(), 1);
  const Envelope started = Receive(later);
  ASSERT_TRUE(started.has_response_start_interaction()) << started.response_error().error();

  // The first session now holds the lock file it opened before the removal; its next
  // change must meet the later session on the file at the path.
  later.SendFrame(SetCanvas(2, 1).SerializeAsString());
  const Envelope laterWritten = Receive(later);
  EXPECT_FALSE(laterWritten.has_response_error()) << laterWritten.response_error().error();
  const Envelope firstAgain = Ask(first, SetCanvas(3, 1));
  EXPECT_FALSE(firstAgain.has_response_error()) << firstAgain.response_error().error();
  Stop(later);
  Stop(first);
  EXPECT_EQ(ReadFile(firstErrors), "");
  EXPECT_EQ(ReadFile(laterErrors), "");

  const std::map<int32_t, StoredCanvas> stored = ReadBack(sandbox);
  EXPECT_EQ(stored.size(), 3u);
  ExpectCanvas(stored, 1, 1);
  ExpectCanvas(stored, 2, 1);
  ExpectCanvas(stored, 3, 1);
}

// The other session throws the store away and makes a new one, or deletes it; a session
// that goes on writing afterwards must write to the store that is there now, not into
// the database file that has gone.
TEST(LocalDataTwoSessions, WritesAfterTheOtherSessionRebuiltOrDeletedTheStoreAreKept) {
  const std::string program = testkit::ProgramPath("BrivexPluginLocalData");
  Envelope rebuild;
  rebuild.mutable_request_refresh_database();
  Envelope deleteUser;
  deleteUser.mutable_request_delete_user_info();
  Envelope allIds;
  allIds.mutable_request_get_all_canvas_ids();
  const struct Case {
    const char* name;
    Envelope request;
    std::vector<int64_t> idsAfter;  // what the writing session lists after its write
  } cases[] = {
      {"rebuilt", rebuild, {1, 2, 3}},
      {"deleted", deleteUser, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    ASSERT_EQ(RunSession(sandbox, kUser, {SetCanvas(1, 0), SetCanvas(2, 0)}).raw.exitStatus, 0);
    StreamingChild writer(program);
    StreamingChild other(program);
    for (StreamingChild* child : {&writer, &other}) {
      Start(*child, sandbox);
      ASSERT_TRUE(Receive(*child).has_response_start_interaction());
    }
    const Envelope thrownAway = Ask(other, c.request);
    EXPECT_FALSE(thrownAway.has_response_error()) << thrownAway.response_error().error();
    Stop(other);

    const Envelope written = Ask(writer, SetCanvas(3, 1));
    EXPECT_FALSE(written.has_response_error()) << written.response_error().error();
    const Envelope listed = Ask(writer, allIds);
    const auto& ids = listed.response_get_all_canvas_ids().canvas_ids();
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), c.idsAfter);
    Stop(writer);

    const std::map<int32_t, StoredCanvas> stored = ReadBack(sandbox);
    EXPECT_EQ(stored.size(), c.idsAfter.size());
    ExpectCanvas(stored, 3, 1);
  }
}

// A session that keeps the store locked (wedged, or stopped in a debugger) holds the
// other back for a bounded time only: the write is refused with a clear error and
// nothing of it done, and the next one, once the lock is free, goes through. That holds
// as well when the lock file was removed and made again after the waiting session had
// opened it: the lock that counts is the one on the file at the path.
TEST(LocalDataTwoSessions, AWedgedSessionIsReportedAfterTheBoundedWait) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "the lock file made again since the session opened it" : "the lock file as it was");
    Sandbox sandbox;
    ASSERT_EQ(RunSession(sandbox, kUser, {SetCanvas(1, 0)}).raw.exitStatus, 0);
    StreamingChild writer(testkit::ProgramPath("BrivexPluginLocalData"));
    Start(writer, sandbox);
    ASSERT_TRUE(Receive(writer).has_response_start_interaction());

    if (replaced) ASSERT_TRUE(fs::remove(LockPath(sandbox)));
    const int wedged = ::open(LockPath(sandbox).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(wedged, 0) << LockPath(sandbox);
    ASSERT_EQ(::flock(wedged, LOCK_EX), 0);
    const Envelope refused = Ask(writer, SetCanvas(1, 1));
    EXPECT_EQ(refused.response_error().error(), kBusyText);
    EXPECT_EQ(refused.response_error().error_num(), ETIMEDOUT);
    ::close(wedged);

    const Envelope written = Ask(writer, SetCanvas(2, 1));
    EXPECT_FALSE(written.has_response_error()) << written.response_error().error();
    Stop(writer);
    const std::map<int32_t, StoredCanvas> stored = ReadBack(sandbox);
    EXPECT_EQ(stored.size(), 2u);
    ExpectCanvas(stored, 1, 0);
    ExpectCanvas(stored, 2, 1);
  }
}

// A symbolic link put at the lock file's path is not followed: nothing is made where it
// points, and the session refuses to change a store it cannot lock.
TEST(LocalDataTwoSessions, ASymbolicLinkInPlaceOfTheLockFileIsNotFollowed) {
  Sandbox sandbox;
  ASSERT_EQ(RunSession(sandbox, kUser, {SetCanvas(1, 0)}).raw.exitStatus, 0);
  const std::string target = sandbox.root() + "/elsewhere";
  ASSERT_TRUE(fs::remove(LockPath(sandbox)));
  fs::create_symlink(target, LockPath(sandbox));

  const SessionResult refused = RunRequests({StartRequest(sandbox.appData(), kUser, kSharedKey), StopRequest()});
  ASSERT_EQ(refused.answers.size(), 1u);
  EXPECT_EQ(refused.answers[0].response_error().error(), "Unable To Open Store Lock '" + LockPath(sandbox) + "'");
  EXPECT_EQ(refused.answers[0].response_error().error_num(), ELOOP);
  EXPECT_EQ(refused.exitStatus, ELOOP);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(LockPath(sandbox)));
}

// One session's part in the overlapping writers below: its own canvases, one canvas
// both write, entity links and event appends, every answer checked.
struct WriterPlan {
  std::string name;
  int32_t firstOwnId;
};

constexpr int kWriterRounds = 40;
constexpr int kOwnCanvases = 4;
constexpr int32_t kSharedCanvas = 50;

Envelope AppendEvent(const std::string& text) {
  Envelope envelope;
  envelope.mutable_request_append_event_data()->set_base64_event_data(text);
  return envelope;
}

Envelope LinkEntity(int32_t canvasId, uint32_t entityId) {
  Envelope envelope;
  auto* link = envelope.mutable_request_set_canvas_entity_ids()->add_entity_id_to_canvas_data();
  link->set_canvas_id(canvasId);
  link->add_entity_ids(entityId);
  return envelope;
}

void RunWriter(StreamingChild& child, const WriterPlan& plan) {
  for (int round = 0; round < kWriterRounds; ++round) {
    const int32_t own = plan.firstOwnId + round % kOwnCanvases;
    for (const Envelope& request : {SetCanvas(own, round), SetCanvas(kSharedCanvas, round), LinkEntity(own, 1000),
                                    AppendEvent(plan.name + std::to_string(round) + ";")}) {
      const Envelope answer = Ask(child, request);
      EXPECT_FALSE(answer.has_response_error())
          << plan.name << " round " << round << ": " << answer.response_error().error();
    }
  }
}

TEST(LocalDataTwoSessions, OverlappingWritersWaitForEachOtherInsteadOfFailing) {
  Sandbox sandbox;
  const WriterPlan plans[] = {{"A", 10}, {"B", 20}};
  std::optional<StreamingChild> children[2];
  // Both start a user that has no store yet, at the same moment: one key, one database.
  for (auto& child : children) {
    child.emplace(SeamedProgram(), WaitingWithoutBound());
    Start(*child, sandbox);
  }
  for (auto& child : children) {
    const Envelope started = Receive(*child);
    ASSERT_TRUE(started.has_response_start_interaction()) << started.response_error().error();
  }
  std::thread second([&] { RunWriter(*children[1], plans[1]); });
  RunWriter(*children[0], plans[0]);
  second.join();
  for (auto& child : children) Stop(*child);

  const std::map<int32_t, StoredCanvas> stored = ReadBack(sandbox);
  EXPECT_EQ(stored.size(), 2u * kOwnCanvases + 1);
  for (const WriterPlan& plan : plans) {
    for (int own = 0; own < kOwnCanvases; ++own) {
      const int lastRound = kWriterRounds - kOwnCanvases + own;
      ExpectCanvas(stored, plan.firstOwnId + own, lastRound);
    }
  }
  ExpectCanvas(stored, kSharedCanvas, kWriterRounds - 1);

  Envelope events;
  events.mutable_request_get_event_data();
  const Session reading = RunSession(sandbox, kUser, {events});
  ASSERT_EQ(reading.replies.size(), 1u);
  const std::string text = reading.replies[0].response_get_event_data().base64_event_data();
  size_t appended = 0;
  for (const WriterPlan& plan : plans) {
    for (int round = 0; round < kWriterRounds; ++round) {
      const std::string token = plan.name + std::to_string(round) + ";";
      appended += token.size();
      const size_t at = text.find(token);
      EXPECT_NE(at, std::string::npos) << token << " lost";
      EXPECT_EQ(text.find(token, at + 1), std::string::npos) << token << " twice";
    }
  }
  EXPECT_EQ(text.size(), appended) << "events hold only what was appended";
}

}  // namespace
}  // namespace localdata_test::two_sessions
