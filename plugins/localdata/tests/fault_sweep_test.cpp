// Every step of the store's disk work, failed and cut short in turn. For one request of
// each kind that changes the store, and for every k, the program is run with its disk
// fault setting at the request's k-th step: the k-th step that changes disk either
// fails (as on a full or broken disk) or ends the program there (as a crash would).
// After a crash the next start is cut short too, in its own recovery, and the start
// after that must run through. Each time:
//   - the faulted program answered an error or ended, never success for a failed step,
//     and a store that failed a step reads back, still running, as before the request;
//   - the next start that runs through opens the store;
//   - the store holds either the state before the request or the state after it, whole:
//     after it when its success was answered, before it when its failure was;
//   - every canvas folder has its row and every row its three files, all of one write,
//     and nothing is left staged.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "LocalDataSession.h"
#include "PathChecks.h"
#include "StreamingChild.h"
#include "TestSeams.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

// A namespace of its own: the test files are compiled together as one unit.
namespace localdata_test::fault_sweep {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUser = 5;
// Ends a sweep that never runs out of steps; no request here has a tenth as many.
constexpr int kStepLimit = 400;
// Workers trying steps at once: each waits on its programs most of the time.
constexpr int kWorkers = 4;
// The one step whose failure a write does not report: the folder sync after a whole-
// file write's rename, as the database library treats its own folder syncs.
const std::string kAdvisoryStep = "sync folder after rename";
const std::string kNotesFolder = "Notes";
const std::string kNotesName = "today.txt";

// Larger than one write call moves at once in some systems, so a torn file shows.
std::string CanvasJson(int32_t id, int version) { return localdata_test::CanvasJson(id, version, 70000); }
Envelope SetCanvas(int32_t id, int version) { return SetCanvasRequest(id, CanvasJson(id, version)); }

Envelope DeleteCanvas(int32_t id) {
  Envelope envelope;
  envelope.mutable_request_delete_canvases_by_ids()->add_canvas_ids(id);
  return envelope;
}

Envelope PutNotes(const std::string& text) {
  Envelope envelope;
  auto* put = envelope.mutable_request_put_raw_file();
  put->set_file_path(kNotesFolder);
  put->set_file_name(kNotesName);
  put->set_bytes(text);
  return envelope;
}

// What the host can see of the store: its canvases (id to JSON) and its notes file.
struct StoreState {
  std::map<int32_t, std::string> canvases;
  std::string notes;
  bool operator==(const StoreState& other) const { return canvases == other.canvases && notes == other.notes; }
};

std::string Describe(const StoreState& state) {
  std::ostringstream text;
  text << "{canvases:";
  for (const auto& [id, json] : state.canvases) text << " " << id << "=" << json.substr(0, 26) << "...";
  text << "; notes: \"" << state.notes << "\"}";
  return text.str();
}

// A fault the program met, as its line on standard error tells it.
struct FiredFault {
  std::string step;  // the step's name
  std::string kind;  // "fail" or "exit"
  size_t answersBefore = 0;
};

// One run of the program, with the fault setting when given.
struct ProgramOutcome {
  std::vector<Envelope> answers;
  int exitStatus = -1;
  std::vector<FiredFault> fired;  // in the order they came
  // The name of the first fault's step; empty when none came.
  std::string FirstStep() const { return fired.empty() ? std::string() : fired.front().step; }
};

// Standard error carries the faults' lines and nothing else: any other text is a
// complaint (a sanitizer's report, a refused call).
void ReadFaultLines(const std::string& text, ProgramOutcome& outcome) {
  static const std::regex kFaultLine(R"(disk step [0-9]+: (.+): (fail|exit) \(([0-9]+) answers written\))");
  std::istringstream err(text);
  for (std::string line; std::getline(err, line);) {
    std::smatch parts;
    if (std::regex_match(line, parts, kFaultLine)) {
      outcome.fired.push_back({parts[1], parts[2], std::stoul(parts[3])});
    } else {
      ADD_FAILURE() << "standard error: " << line;
    }
  }
}

// The environment of a program the sweep starts, with the fault setting when given.
// The sweep starts the program hundreds of times, and each start derives the database
// key: hundreds of thousands of small allocations, which the address sanitizer's
// quarantine of freed memory turns into a quarter of a gigabyte touched per start. A
// few megabytes of quarantine still catch a freed block used soon after; the leak check
// at each end is left to the other tests, which run the same program whole.
std::map<std::string, std::string> SweepEnvironment(const std::string& fault) {
  std::map<std::string, std::string> environment;
  if (!fault.empty()) environment[kDiskFaultVariable] = fault;
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  environment["ASAN_OPTIONS"] =
      std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0:quarantine_size_mb=4";
  return environment;
}

ProgramOutcome RunProgram(const std::vector<Envelope>& requests, const std::string& fault) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("BrivexPluginLocalDataWithSeams");
  for (const Envelope& request : requests) run.input += testkit::Frame(request.SerializeAsString());
  for (const auto& [name, value] : SweepEnvironment(fault)) run.environment[name] = value;
  const testkit::ProgramResult result = testkit::RunProgram(run);
  ProgramOutcome outcome;
  outcome.exitStatus = result.exitStatus;
  ReadFaultLines(result.err, outcome);
  const auto frames = testkit::Unframe(result.out);
  if (!frames) {
    ADD_FAILURE() << "output does not end on a frame boundary";
    return outcome;
  }
  for (const std::string& frame : *frames) {
    Envelope answer;
    if (!answer.ParseFromString(frame)) ADD_FAILURE() << "an answer is not an envelope";
    outcome.answers.push_back(answer);
  }
  return outcome;
}

// The user's files as they lie on disk must agree with the rows: every canvas folder
// has its row, every row its three files, and the three files come from one write.
// Right after a start nothing is staged any more: every start finishes or puts back
// what was staged, and tidies.
void CheckRowsAndFiles(const std::string& userFolder, const std::vector<int32_t>& rows, StoreState& state,
                       bool afterStart) {
  for (const int32_t id : rows) {
    const std::string folder = userFolder + "/Canvases/" + std::to_string(id);
    for (const char* name : {"JSON", "Details", "Preview.png"}) {
      EXPECT_TRUE(fs::is_regular_file(folder + "/" + name)) << "row " << id << " lacks its " << name;
    }
    const std::string json = ReadFile(folder + "/JSON");
    EXPECT_EQ(ReadFile(folder + "/Details"), CanvasDetails(json)) << "canvas " << id << " mixes two writes";
    EXPECT_EQ(ReadFile(folder + "/Preview.png"), CanvasPreview(json)) << "canvas " << id << " mixes two writes";
    state.canvases[id] = json;
  }
  for (const std::string& name : path_checks::ListEntryNames(userFolder + "/Canvases")) {
    int32_t id = 0;
    EXPECT_TRUE(path_checks::ParseCanonicalInt32(name, id) && state.canvases.count(id))
        << "canvas folder without a row: " << name;
  }
  if (afterStart) {
    EXPECT_FALSE(fs::exists(userFolder + "/.Staging")) << "staged files outlived the start";
  }
}

Envelope ListCanvases() {
  Envelope envelope;
  envelope.mutable_request_get_all_canvas_ids();
  return envelope;
}

Envelope GetNotes() {
  Envelope envelope;
  envelope.mutable_request_get_raw_file()->set_file_path(kNotesFolder);
  envelope.mutable_request_get_raw_file()->set_file_name(kNotesName);
  return envelope;
}

// The state the answers to ListCanvases() and GetNotes() at `first` describe, checked
// against the files on disk; nothing when those answers are missing or errors.
std::optional<StoreState> StateFromAnswers(const ProgramOutcome& run, size_t first, const std::string& userFolder,
                                           bool afterStart) {
  if (run.answers.size() < first + 2 || !run.answers[first].has_response_get_all_canvas_ids() ||
      !run.answers[first + 1].has_response_get_raw_file()) {
    return std::nullopt;
  }
  StoreState state;
  state.notes = run.answers[first + 1].response_get_raw_file().bytes();
  const auto& rows = run.answers[first].response_get_all_canvas_ids().canvas_ids();
  CheckRowsAndFiles(userFolder, std::vector<int32_t>(rows.begin(), rows.end()), state, afterStart);
  return state;
}

// The next start after a fault, itself cut short at its `crashAt`-th disk step when
// that is not 0, then one more start that runs through; the state as that last start
// reads it.
std::optional<StoreState> RestartAfterFault(const Sandbox& sandbox, uint32_t startId, int crashAt) {
  const std::vector<Envelope> session{StartRequest(sandbox.appData(), startId, kSharedKey), ListCanvases(), GetNotes(),
                                      StopRequest()};
  ProgramOutcome run = RunProgram(session, crashAt > 0 ? std::to_string(crashAt) + ":exit" : "");
  if (!run.fired.empty()) {
    EXPECT_EQ(run.exitStatus, kDiskFaultExitStatus);
    EXPECT_TRUE(run.answers.empty()) << "a start cut short at " << run.FirstStep() << " answered";
    run = RunProgram(session, "");
  }
  // start, two replies, the stop reply, the start response again
  if (run.answers.size() != 5 || !run.answers[0].has_response_start_interaction()) {
    ADD_FAILURE() << "the store did not open: "
                  << (run.answers.empty() ? std::string("no answer") : run.answers[0].response_error().error());
    return std::nullopt;
  }
  EXPECT_EQ(run.exitStatus, 0);
  return StateFromAnswers(run, 1, sandbox.userFolder(kUser), true);
}

void ReplaceTree(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  if (fs::exists(from)) fs::copy(from, to, fs::copy_options::recursive);
}

struct SweepCase {
  const char* name;
  bool existingStore;               // false: the faulted start is the user's first
  std::optional<Envelope> request;  // the request swept, after the start
  std::optional<Envelope> undo;     // takes the store from `after` back to before it
  StoreState after;                 // what the store holds once the request succeeded
};

// The store every case but the first start begins from.
const StoreState kBefore{{{1, CanvasJson(1, 1)}, {2, CanvasJson(2, 1)}}, "old notes"};

bool OneOf(const StoreState& state, const std::vector<StoreState>& allowed) {
  for (const StoreState& candidate : allowed) {
    if (state == candidate) return true;
  }
  return false;
}

// The fault at step k of the user's first start, in a sandbox of its own that starts as
// `baseline`, since each try needs a store that does not exist yet. False once k is past
// the last step.
bool SweepFirstStartStep(const std::string& kind, int k, const std::string& baseline) {
  Sandbox sandbox;
  ReplaceTree(baseline, sandbox.appData());
  const StoreState empty;
  // The session goes on after the start, so that a store that started is read back while
  // the program still runs.
  const std::vector<Envelope> session{StartRequest(sandbox.appData(), kUser, kSharedKey), ListCanvases(), GetNotes(),
                                      StopRequest()};
  const ProgramOutcome run = RunProgram(session, std::to_string(k) + ":" + kind);
  SCOPED_TRACE("first start, " + kind + " at step " + std::to_string(k) + " (" + run.FirstStep() + ")");
  const bool started = !run.answers.empty() && run.answers[0].has_response_start_interaction();
  // Each start after a crash is cut short too, at its first, second or third step, as
  // in the chains below; after a failed step the program itself put things back.
  const int recoveryCrash = kind == "exit" ? 1 + k % 3 : 0;

  if (run.fired.empty()) {
    // k is past the last step: the run is the start's plain success.
    EXPECT_TRUE(started);
    EXPECT_EQ(run.exitStatus, 0);
    const std::optional<StoreState> state = RestartAfterFault(sandbox, kUser, recoveryCrash);
    if (state) {
      EXPECT_EQ(*state, empty) << Describe(*state);
    }
    EXPECT_GT(k, 1) << "the start changed nothing on disk";
    return false;
  }
  EXPECT_EQ(run.fired.front().kind, kind);
  if (run.fired.front().answersBefore >= 1) {
    // The step came after the start was answered: tidying at the end of the session.
    EXPECT_TRUE(started);
  } else if (kind == "exit") {
    EXPECT_EQ(run.exitStatus, kDiskFaultExitStatus);
  } else if (run.FirstStep() != kAdvisoryStep) {
    // A failed step is answered with an error. (A failed sync after the rename of a whole
    // file cannot take the new file back, so the start may stand.)
    EXPECT_FALSE(started) << "a failed step was answered as success";
    if (started) {
      const std::optional<StoreState> running = StateFromAnswers(run, 1, sandbox.userFolder(kUser), false);
      EXPECT_TRUE(running && *running == empty)
          << "the running store after the failure: " << (running ? Describe(*running) : std::string("unreadable"));
    }
  }
  // Started or not, a first start leaves a store the next start opens, and empty.
  const std::optional<StoreState> state = RestartAfterFault(sandbox, kUser, recoveryCrash);
  if (state) {
    EXPECT_EQ(*state, empty) << "store after the fault: " << Describe(*state);
  }
  return true;
}

// The store as the program answers ListCanvases() and GetNotes(), checked against the
// files on disk while the program waits for its next request.
std::optional<StoreState> ReadBackLive(StreamingChild& child, const std::string& userFolder, ProgramOutcome& run,
                                       bool afterStart) {
  for (const Envelope& request : {ListCanvases(), GetNotes()}) {
    child.SendFrame(request.SerializeAsString());
    const std::optional<std::string> frame = child.ReceiveFrame();
    Envelope answer;
    if (!frame || !answer.ParseFromString(*frame)) return std::nullopt;
    run.answers.push_back(answer);
  }
  return StateFromAnswers(run, run.answers.size() - 2, userFolder, afterStart);
}

// The sweep of a request on an existing store, as a chain of sessions in one sandbox.
// Each session starts the store, reads it back (checking what the fault before left),
// undoes the request should it have happened, and sends the request with its k-th
// step failed. A failed step leaves the store as it was, so the host's retry takes the
// same steps: the session undoes the request again should it have happened, and
// retries it cut short at the same k-th step. After that crash the next start is cut
// short once more, at its first, second or third step in turn. So every start after a
// fault is also the check of it, and every session but those cut short in recovery
// tries one k both ways. This chain takes k = `firstStep`, `firstStep` + kWorkers, ...;
// `pastLastStep` falls to the first k beyond the request's steps.
void SweepChain(const SweepCase& sweepCase, int firstStep, const std::string& baseline,
                std::atomic<int>& pastLastStep) {
  // Answers: 0 start, 1 and 2 the read-back, 3 the undo, 4 the request with a failed
  // step, 5 and 6 the read-back after it, 7 the undo, 8 the request cut short.
  constexpr size_t kFailedRequestAnswer = 4;
  constexpr size_t kCutShortRequestAnswer = 8;
  Sandbox sandbox;
  ReplaceTree(baseline, sandbox.appData());
  const std::string errorPath = sandbox.root() + "/err.txt";
  const std::string userFolder = sandbox.userFolder(kUser);
  std::vector<StoreState> allowed{kBefore};  // what the next start may find
  std::string previous = "the starting store";
  bool crashRecovery = false;
  bool checkOnly = false;
  for (int k = firstStep;; k += kWorkers) {
    checkOnly = checkOnly || k >= pastLastStep;
    std::string faults;
    if (crashRecovery) faults = "0." + std::to_string(1 + k % 3) + ":exit";
    if (!checkOnly) {
      const std::string step = "." + std::to_string(k);
      faults += (faults.empty() ? "" : ",") + std::to_string(kFailedRequestAnswer) + step + ":fail," +
                std::to_string(kCutShortRequestAnswer) + step + ":exit";
    }
    StreamingChild child(testkit::ProgramPath("BrivexPluginLocalDataWithSeams"), SweepEnvironment(faults), errorPath);
    ProgramOutcome run;
    auto finish = [&] {
      run.exitStatus = child.WaitForExit();
      ReadFaultLines(ReadFile(errorPath), run);
    };
    auto receive = [&] {
      const std::optional<std::string> frame = child.ReceiveFrame();
      Envelope answer;
      if (!frame || !answer.ParseFromString(*frame)) return false;
      run.answers.push_back(answer);
      return true;
    };
    auto sendAndReceive = [&](const Envelope& request) {
      child.SendFrame(request.SerializeAsString());
      return receive();
    };
    if (!sendAndReceive(StartRequest(sandbox.appData(), 0, kSharedKey))) {
      finish();
      SCOPED_TRACE(std::string(sweepCase.name) + ", after " + previous);
      // Cut short in recovery: the next start recovers in full and tries this k again.
      EXPECT_EQ(run.exitStatus, kDiskFaultExitStatus);
      ASSERT_EQ(run.fired.size(), 1u);
      EXPECT_EQ(run.fired[0].answersBefore, 0u) << run.fired[0].step;
      previous += " and a crash in the recovery at " + run.fired[0].step;
      crashRecovery = false;
      k -= kWorkers;
      continue;
    }
    crashRecovery = false;
    SCOPED_TRACE(std::string(sweepCase.name) + ", after " + previous + ", then step " + std::to_string(k) +
                 " of the request");
    if (!run.answers[0].has_response_start_interaction()) {
      ADD_FAILURE() << "the store did not open: " << run.answers[0].response_error().error();
      return;
    }
    const std::optional<StoreState> found = ReadBackLive(child, userFolder, run, true);
    EXPECT_TRUE(found && OneOf(*found, allowed))
        << "the store after " << previous << ": " << (found ? Describe(*found) : std::string("unreadable"));
    if (checkOnly) {
      child.SendFrame(StopRequest().SerializeAsString());
      finish();
      EXPECT_EQ(run.exitStatus, 0);
      return;
    }
    ASSERT_TRUE(sendAndReceive(*sweepCase.undo));
    EXPECT_FALSE(run.answers[3].has_response_error()) << "undo: " << run.answers[3].response_error().error();

    // The request with its k-th step failed.
    ASSERT_TRUE(sendAndReceive(*sweepCase.request)) << "a failed step ended the program";
    const bool failedRequestSucceeded = !run.answers[kFailedRequestAnswer].has_response_error();
    const std::optional<StoreState> running = ReadBackLive(child, userFolder, run, false);
    // Read while the program still runs: its standard error holds the failed step's line.
    ProgramOutcome failed;
    ReadFaultLines(ReadFile(errorPath), failed);
    if (failed.fired.empty()) {
      // k is past the request's last step: its plain success, checked by one more start.
      EXPECT_TRUE(failedRequestSucceeded);
      EXPECT_TRUE(running && *running == sweepCase.after);
      EXPECT_GT(k, 1) << "the request changed nothing on disk";
      child.SendFrame(StopRequest().SerializeAsString());
      finish();
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_TRUE(run.fired.empty()) << "a step after the request's last: " << run.FirstStep();
      int known = pastLastStep;
      while (k < known && !pastLastStep.compare_exchange_weak(known, k)) {
      }
      previous = "the request run through";
      allowed = {sweepCase.after};
      checkOnly = true;
      continue;
    }
    const FiredFault failure = failed.fired[0];
    EXPECT_EQ(failure.kind, "fail");
    EXPECT_EQ(failure.answersBefore, kFailedRequestAnswer);
    if (failure.step == kAdvisoryStep) {
      // The new file is in place before this sync, so its failure cannot take the
      // write back; the write stands and is answered as done.
      EXPECT_TRUE(running && *running == (failedRequestSucceeded ? sweepCase.after : kBefore));
    } else {
      // A failed step is answered with an error, and the store, still running, is as it
      // was before the request.
      EXPECT_FALSE(failedRequestSucceeded) << "a failed " << failure.step << " was answered as success";
      EXPECT_TRUE(running && *running == kBefore) << "the running store after the failed " << failure.step << ": "
                                                  << (running ? Describe(*running) : std::string("unreadable"));
    }

    // The host's retry, cut short at the same step.
    ASSERT_TRUE(sendAndReceive(*sweepCase.undo));
    EXPECT_FALSE(run.answers[7].has_response_error()) << "undo: " << run.answers[7].response_error().error();
    child.SendFrame(sweepCase.request->SerializeAsString());
    EXPECT_FALSE(receive()) << "a program cut short at " << failure.step << " answered";
    finish();
    previous = "step " + std::to_string(k) + " (" + failure.step + ") failed, then cut short";
    EXPECT_EQ(run.exitStatus, kDiskFaultExitStatus);
    ASSERT_EQ(run.fired.size(), 2u) << "the retry was not cut short";
    const FiredFault& crash = run.fired[1];
    EXPECT_EQ(crash.kind, "exit");
    EXPECT_EQ(crash.answersBefore, kCutShortRequestAnswer);
    // Anything else means the failure left the store changed, though it reads back the same.
    EXPECT_EQ(crash.step, failure.step) << "the retry took other steps than the failed request";
    allowed = {kBefore, sweepCase.after};
    crashRecovery = true;
  }
}

// One case every k, both ways: the steps are tried by a few chains at once, each in its
// own sandbox, since every start derives the database key afresh.
void SweepExistingStore(const SweepCase& sweepCase) {
  Sandbox sandbox;
  const std::string baseline = sandbox.root() + "/Baseline";
  const Session built = RunSession(sandbox, kUser, {SetCanvas(1, 1), SetCanvas(2, 1), PutNotes("old notes")});
  for (const Envelope& reply : built.replies) ASSERT_FALSE(reply.has_response_error());
  fs::copy(sandbox.appData(), baseline, fs::copy_options::recursive);
  std::atomic<int> pastLastStep{kStepLimit};
  std::vector<std::thread> chains;
  for (int i = 0; i < kWorkers; ++i) {
    chains.emplace_back([&, i] { SweepChain(sweepCase, i + 1, baseline, pastLastStep); });
  }
  for (std::thread& chain : chains) chain.join();
  EXPECT_LT(pastLastStep, kStepLimit) << "the request never ran out of steps";
}

// The user's first start, every k, one kind of fault; each try needs a store that does
// not exist yet, so each k starts from an empty sandbox.
void SweepFirstStart(const std::string& kind) {
  Sandbox sandbox;
  // A new user on an installation whose programs have run before: the host's log
  // folder is there, the local store is not.
  const std::string baseline = sandbox.root() + "/Baseline";
  fs::create_directories(baseline + "/Native/Logs");
  std::atomic<int> pastLastStep{kStepLimit};
  std::atomic<int> nextStep{1};
  auto work = [&] {
    for (int k = nextStep++; k < pastLastStep; k = nextStep++) {
      if (!SweepFirstStartStep(kind, k, baseline)) {
        int known = pastLastStep;
        while (k < known && !pastLastStep.compare_exchange_weak(known, k)) {
        }
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  EXPECT_LT(pastLastStep, kStepLimit) << "the request never ran out of steps";
}

// A setting the program cannot read ends it before it reads anything, with a line
// that names the setting; one it can read changes nothing until its step comes.
TEST(LocalDataFaultSetting, MalformedValuesAreRefusedAndValidOnesWaitForTheirStep) {
  const struct {
    const char* variable;
    const char* value;
    bool valid;
  } cases[] = {
      // clang-format off
      {kDiskFaultVariable, "3:fail", true},    {kDiskFaultVariable, "12:exit", true},
      {kDiskFaultVariable, "4.2:fail", true},  {kDiskFaultVariable, "0.1:exit,4.7:fail", true},
      {kDiskFaultVariable, "2.5:full", true},  {kDiskFaultVariable, "0:fail", false},
      {kDiskFaultVariable, "3", false},        {kDiskFaultVariable, "3:boom", false},
      {kDiskFaultVariable, "3:failing", false}, {kDiskFaultVariable, "2.:exit", false},
      {kDiskFaultVariable, ".3:exit", false},  {kDiskFaultVariable, "3:fail,", false},
      {kDiskFaultVariable, "-1:exit", false},  {kDiskFaultVariable, "4.0:fail", false},
      {kDiskFaultVariable, " 3:fail", false},  {kDiskFaultVariable, "3:fulls", false},
      {kLockWaitVariable, "60000", true},      {kLockWaitVariable, "0", false},
      {kLockWaitVariable, "5s", false},        {kLockWaitVariable, "-5", false},
      {kPauseVariable, "1.sync file", false},  // a pause needs the signals folder
      {kSeamSignalsVariable, "/nonexistent-signals", false},
      // clang-format on
  };
  testkit::ProgramRun plain;
  plain.path = testkit::ProgramPath("BrivexPluginLocalDataWithSeams");
  const testkit::ProgramResult unset = testkit::RunProgram(plain);
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(entry.variable) + "=" + entry.value);
    testkit::ProgramRun run = plain;
    run.environment[entry.variable] = entry.value;
    const testkit::ProgramResult result = testkit::RunProgram(run);
    if (entry.valid) {
      EXPECT_EQ(result.exitStatus, unset.exitStatus);
      EXPECT_EQ(result.out, unset.out);
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.exitStatus, kMalformedSeamSettingStatus);
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find(entry.variable), std::string::npos) << result.err;
    }
  }
}

// A rebuild deletes the database, the only record of which transactions committed: a
// write answered just before a crash must still be there after the rebuild.
TEST(LocalDataFaultRecovery, RebuildAfterACrashKeepsTheAnsweredWrite) {
  Sandbox sandbox;
  const Session built = RunSession(sandbox, kUser, {SetCanvas(1, 1)});
  ASSERT_EQ(built.replies.size(), 1u);
  // Answers: start, the write, the stop; the crash comes as the session tidies up.
  const ProgramOutcome crashed =
      RunProgram({StartRequest(sandbox.appData(), 0, kSharedKey), SetCanvas(1, 2), StopRequest()}, "3.1:exit");
  ASSERT_EQ(crashed.exitStatus, kDiskFaultExitStatus) << "no step came after the stop";
  ASSERT_EQ(crashed.answers.size(), 3u);
  EXPECT_FALSE(crashed.answers[1].has_response_error());
  EXPECT_TRUE(fs::exists(sandbox.userFolder(kUser) + "/.Staging"));

  Envelope get;
  get.mutable_request_get_canvas_data()->add_canvas_ids(1);
  const ProgramOutcome rebuilt =
      RunProgram({StartRequest(sandbox.appData(), kUser, kSharedKey, "", true), get, StopRequest()}, "");
  ASSERT_EQ(rebuilt.answers.size(), 4u);
  ASSERT_TRUE(rebuilt.answers[0].has_response_start_interaction()) << rebuilt.answers[0].response_error().error();
  const auto& canvases = rebuilt.answers[1].response_get_canvas_data().canvases();
  ASSERT_EQ(canvases.size(), 1);
  // The start of the text names the version; the whole must match.
  EXPECT_TRUE(canvases[0].canvas_json() == CanvasJson(1, 2)) << canvases[0].canvas_json().substr(0, 30);
  EXPECT_TRUE(canvases[0].canvas_details() == CanvasDetails(CanvasJson(1, 2))) << canvases[0].canvas_details();
  EXPECT_FALSE(fs::exists(sandbox.userFolder(kUser) + "/.Staging"));
}

const std::vector<SweepCase>& Cases() {
  static const std::vector<SweepCase> cases{
      // clang-format off
      {"new canvas", true, SetCanvas(3, 1), DeleteCanvas(3), {{{1, CanvasJson(1, 1)}, {2, CanvasJson(2, 1)}, {3, CanvasJson(3, 1)}}, "old notes"}},
      {"replaced canvas", true, SetCanvas(1, 2), SetCanvas(1, 1), {{{1, CanvasJson(1, 2)}, {2, CanvasJson(2, 1)}}, "old notes"}},
      {"deleted canvas", true, DeleteCanvas(2), SetCanvas(2, 1), {{{1, CanvasJson(1, 1)}}, "old notes"}},
      {"raw file put", true, PutNotes("new notes"), PutNotes("old notes"), {kBefore.canvases, "new notes"}},
      {"first start", false, std::nullopt, std::nullopt, StoreState{}},
      // clang-format on
  };
  return cases;
}

// The sweep's parts: each request on an existing store, its steps failed and cut short
// in one chain; the first start once each way.
struct SweepPart {
  size_t caseIndex;
  const char* kind;  // "fail" or "exit"; both for a request on an existing store
};
void PrintTo(const SweepPart& part, std::ostream* out) { *out << Cases()[part.caseIndex].name << ", " << part.kind; }
const SweepPart kSweepParts[] = {{0, "both"}, {1, "both"}, {2, "both"}, {3, "both"}, {4, "fail"}, {4, "exit"}};

class LocalDataFaultSweep : public ::testing::TestWithParam<SweepPart> {};

TEST_P(LocalDataFaultSweep, EveryStepFailedOrCutShortLeavesAWholeStore) {
  const SweepCase& sweepCase = Cases()[GetParam().caseIndex];
  if (sweepCase.existingStore) {
    SweepExistingStore(sweepCase);
  } else {
    SweepFirstStart(GetParam().kind);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRequestKind, LocalDataFaultSweep, ::testing::ValuesIn(kSweepParts), [](const auto& info) {
  std::string name = Cases()[info.param.caseIndex].name;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return Cases()[info.param.caseIndex].existingStore ? name : name + "_" + info.param.kind;
});

}  // namespace
}  // namespace localdata_test::fault_sweep
