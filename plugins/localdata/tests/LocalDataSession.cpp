// Host-side helpers of the local-data tests (see LocalDataSession.h).
#include "LocalDataSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StaticValues.h"
#include "UserPacket.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace localdata_test {

namespace fs = std::filesystem;

// Feeds the program whole sessions in one go: requests are built as envelopes, framed into a
// single input string, and the output is split back into answers once the program has ended.
// RunSession puts the start and stop requests around the caller's and goes through RunRequests and
// RunRaw, so no request can depend on an earlier answer of the same run. Each Sandbox holds one
// temporary folder, and a test that runs several sessions on the same Sandbox sees what the
// earlier ones stored. The remaining helpers look at, or prepare, the files on disk between
// sessions.
Sandbox::Sandbox() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/localdata-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  mRoot = pattern;
}

// The error_code overload reports a failed removal instead of throwing, since an exception leaving
// a destructor would end the whole test process.
Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::remove_all(mRoot, ignored);
}

Envelope StartRequest(const std::string& appData, uint32_t userId, const std::string& sharedKey,
                      const std::string& logId, bool rebuild) {
  Envelope envelope;
  envelope.set_instance_id("instance");
  envelope.set_request_id("start");
  auto* start = envelope.mutable_request_start_interaction();
  start->set_app_data_path(appData);
  start->set_brivex_id(userId);
  start->set_log_id(logId);
  start->set_rebuild_database(rebuild);
  // With an empty key the settings message stays absent, which is not the same as present with an
  // empty field.
  if (!sharedKey.empty()) start->mutable_user_settings()->set_settings10(sharedKey);
  return envelope;
}

Envelope StopRequest() {
  Envelope envelope;
  envelope.set_instance_id("instance");
  envelope.set_request_id("stop");
  // Calling the mutable accessor is enough to select this request, although the message has no
  // fields set.
  envelope.mutable_request_stop_interaction();
  return envelope;
}

// The pad letter repeats every 26 versions: version 1 and version 27 both pad with 'b', and only
// the version number in the text tells them apart.
std::string CanvasJson(int32_t id, int version, size_t padBytes) {
  return "{\"canvas\":" + std::to_string(id) + ",\"version\":" + std::to_string(version) + ",\"pad\":\"" +
         std::string(padBytes, static_cast<char>('a' + version % 26)) + "\"}";
}
// The fixed text around the two numbers takes 21 characters, so 40 leave 19 for id and version
// together; two versions of a canvas then give different details.
std::string CanvasDetails(const std::string& json) { return "details of " + json.substr(0, 40); }
// Here 30 characters leave 9 for id and version together, so previews tell versions apart only
// while both numbers are short.
std::string CanvasPreview(const std::string& json) { return "png " + json.substr(0, 30); }

Envelope SetCanvasRequest(int32_t id, const std::string& json) {
  Envelope envelope;
  auto* canvas = envelope.mutable_request_set_canvas_data()->mutable_canvas_data();
  canvas->set_canvas_id(id);
  canvas->set_canvas_json(json);
  canvas->set_canvas_details(CanvasDetails(json));
  canvas->set_preview_image(CanvasPreview(json));
  // A negative id wraps around in the cast: canvas -1 is linked to entity 4294967295.
  canvas->add_entity_ids(static_cast<uint32_t>(id));
  return envelope;
}

SessionResult RunRaw(const std::string& input) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("BrivexPluginLocalData");
  run.input = input;
  const testkit::ProgramResult result = testkit::RunProgram(run);
  SessionResult session;
  session.exitStatus = result.exitStatus;
  session.signal = result.signal;
  session.err = result.err;
  const auto frames = testkit::Unframe(result.out);
  // Exit status, signal and error text are already filled in here, so they reach the caller even
  // when the output cannot be split.
  if (!frames) {
    ADD_FAILURE() << "output does not end on a frame boundary";
    return session;
  }
  for (const std::string& frame : *frames) {
    Envelope answer;
    if (!answer.ParseFromString(frame)) ADD_FAILURE() << "an answer is not an envelope";
    // An unreadable answer is still appended, which keeps the later answers at their expected
    // positions.
    session.answers.push_back(answer);
  }
  return session;
}

SessionResult RunRequests(const std::vector<Envelope>& requests) {
  std::string input;
  for (const Envelope& request : requests) input += testkit::Frame(request.SerializeAsString());
  return RunRaw(input);
}

Session RunSession(const Sandbox& sandbox, uint32_t userId, const std::vector<Envelope>& requests,
                   const std::string& sharedKey) {
  std::vector<Envelope> all{StartRequest(sandbox.appData(), userId, sharedKey)};
  for (size_t i = 0; i < requests.size(); ++i) {
    // Works on a copy, so callers may leave both identifiers unset and reuse the same envelope in
    // several sessions.
    Envelope request = requests[i];
    request.set_instance_id("instance");
    request.set_request_id("r" + std::to_string(i));
    all.push_back(request);
  }
  all.push_back(StopRequest());
  Session session;
  session.raw = RunRequests(all);
  // The program reports through its answers alone; anything on standard error is a
  // complaint (a sanitizer's, or a refused crypto call's).
  EXPECT_EQ(session.raw.err, "");
  const auto& answers = session.raw.answers;
  // start, one reply per request, the stop reply, the start response again
  if (answers.size() != requests.size() + 3) {
    ADD_FAILURE() << "expected " << requests.size() + 3 << " answers, got " << answers.size()
                  << (answers.empty() || !answers[0].has_response_error() ? std::string()
                                                                          : ": " + answers[0].response_error().error());
    // `replies` stays empty on this path and the failure above does not stop the test, so callers
    // check the size of `replies` before indexing.
    if (!answers.empty()) session.start = answers[0];
    return session;
  }
  session.start = answers.front();
  // Skips the first answer and leaves out the last two, which remain in raw.answers.
  session.replies.assign(answers.begin() + 1, answers.begin() + 1 + static_cast<long>(requests.size()));
  return session;
}

std::vector<std::string> ListTree(const std::string& folder) {
  std::vector<std::string> paths;
  // Without this check the iterator would throw on a missing folder; callers get an empty list
  // instead.
  if (!fs::exists(folder)) return paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    paths.push_back(fs::relative(entry.path(), folder).string());
  }
  // Directory iteration has no fixed order, and tests compare the result with literal lists.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A file that cannot be opened reads as "", just like an empty one, so existence has to be checked
// separately.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
}

NativeLocalData::PBUserReturnPacket ReadUserPacket(const std::string& userFolder) {
  return user_packet::Decode(ReadFile(userFolder + "/UserSessionData/UserPacket"), StaticValues::IDFileKeyBytes());
}

}  // namespace localdata_test
