// Start-up, users and the session protocol of the local-data program, driven through
// its pipes: version switch, start validation, new, returning and second users, shared
// keys, damaged stores, answer pairing and ids, framing faults and exit statuses.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sys/stat.h>

#include "LocalDataSession.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "util/KelvoLog.h"

namespace localdata_test {
namespace {

// Compared as a whole string, so any change to the wording or spacing in the program fails the
// tests that use it.
const std::string kUnhandled = "Invalid or unhandled message typeNativeLocalData.PBLocalDataInteractionMessage";

// Selecting the request member is enough, as there are no fields to set. The tests use it as a
// probe that a session is open or still answering.
Envelope GetAllCanvasIds() {
  Envelope envelope;
  envelope.mutable_request_get_all_canvas_ids();
  return envelope;
}

// The switch is the third argument, and the input is not a valid frame. A program that went on to
// read it would answer with an error envelope and not with the version.
TEST(LocalDataStartUp, VersionSwitchAnywhereAnswersWithoutReading) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("BrivexPluginLocalData");
  run.arguments = {"a", "b", "--version"};
  run.input = "not a frame";
  const testkit::ProgramResult result = testkit::RunProgram(run);
  EXPECT_EQ(result.exitStatus, 0);
  // Length 7 counts the terminating NUL, which the program writes after the six characters of the
  // version.
  EXPECT_EQ(result.out, std::string("v3.0.0\0", 7));
}

TEST(LocalDataStartUp, RefusesSessionsThatDoNotBeginWithAValidStart) {
  // The user id and shared key are valid, so only the empty path can cause the refusal.
  Envelope noPath = StartRequest("", 5, kSharedKey);
  // The input is raw bytes and not an envelope, because some cases are cut short or cannot be
  // parsed. The length prefix of 50 followed by three bytes, for example, ends inside the frame.
  struct Case {
    const char* name;
    std::string input;
    std::string error;
  } cases[] = {
      {"stop first", testkit::Frame(StopRequest().SerializeAsString()),
       "LocalData requires a startinteraction message on startup"},
      {"no app-data path", testkit::Frame(noPath.SerializeAsString()), "Invalid start message, missing base path"},
      {"input ends before any frame", "", "LocalData requires a startinteraction message on startup"},
      {"input ends inside the start frame", testkit::LengthPrefix(50) + "abc",
       "LocalData requires a startinteraction message on startup"},
      {"frame that does not parse", testkit::Frame("\xff\xff\xff"), "outMessage.ParseFromArray FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SessionResult result = RunRaw(c.input);
    // A refused start gives a single answer: no final envelope follows the error.
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_EQ(result.answers[0].response_error().error(), c.error);
    // A failed start never exits 0, whatever errno the error recorded.
    EXPECT_NE(result.exitStatus, 0);
    const int32_t number = result.answers[0].response_error().error_num();
    // The exit status repeats the recorded error number, and 5 stands in when that number is 0, so
    // that the caller still sees a failure.
    EXPECT_EQ(result.exitStatus, number == 0 ? 5 : number);
  }
  // The refused stop request travels back beside the error.
  const SessionResult stopFirst = RunRaw(testkit::Frame(StopRequest().SerializeAsString()));
  ASSERT_EQ(stopFirst.answers.size(), 1u);
  EXPECT_TRUE(stopFirst.answers[0].has_request_stop_interaction());
}

// Checks a first start from the answer down to the files, opening the database with the key found
// in the packet.
TEST(LocalDataStartUp, NewUserGetsAnEncryptedSQLCipher4DatabaseAndAPacket) {
  Sandbox sandbox;
  const Session session = RunSession(sandbox, 5, {});
  ASSERT_TRUE(session.start.has_response_start_interaction()) << session.start.response_error().error();
  // The reply repeats the id of the start request, which lets the host pair the two.
  EXPECT_EQ(session.start.request_id(), "start");
  EXPECT_EQ(session.start.response_start_interaction().brivex_id(), 5u);
  EXPECT_TRUE(session.start.response_start_interaction().versions_compatible());
  EXPECT_TRUE(session.start.response_start_interaction().versions_match());
  EXPECT_EQ(session.raw.exitStatus, 0);
  // Also the empty log id made the log folder.
  EXPECT_TRUE(std::filesystem::is_directory(sandbox.appData() + "/Native/Logs"));

  const std::string database = sandbox.userFolder(5) + "/metadata.db";
  // An unencrypted SQLite file begins with a fixed text of 16 bytes including its NUL, so the
  // header alone shows whether the file is plain.
  const std::string header = ReadFile(database).substr(0, 16);
  EXPECT_NE(header, std::string("SQLite format 3\0", 16));

  const NativeLocalData::PBUserReturnPacket packet = ReadUserPacket(sandbox.userFolder(5));
  EXPECT_EQ(packet.brivex_id(), 5u);
  EXPECT_EQ(packet.local_data_version(), 2u);
  EXPECT_EQ(packet.shared_base64_key(), kSharedKey);
  // Stops here on a wrong length, as the database is opened with this key below.
  ASSERT_EQ(packet.user_key().size(), 48u);
  // The range runs from '!' to '}', which is printable ASCII without the space. The cast prints a
  // failing byte as a number.
  for (const char c : packet.user_key()) EXPECT_TRUE(c >= 0x21 && c <= 0x7D) << int(c);

  // Opened read-only, so the inspection cannot change the file it examines.
  SQLite::Database db(database, SQLite::OPEN_READONLY);
  // The key must be set before the first statement, because SQLCipher needs it to read even the
  // first page.
  db.key(packet.user_key());
  // Only the major version is pinned: any 4.x passes.
  EXPECT_EQ(db.execAndGet("PRAGMA cipher_version").getString().substr(0, 2), "4.");
  // Walks through the whole database, so a wrong key or a damaged page would surface here.
  EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
  for (const char* table : {"Images", "FontFamilies", "Canvases", "CanvasEntityIDs"}) {
    EXPECT_TRUE(db.tableExists(table)) << table;
  }
  // The table is listed column by column in its declared order, so the comparison below fails on a
  // reordered column as well as on a missing one.
  SQLite::Statement columns(db, "SELECT name FROM pragma_table_info('Images')");
  std::vector<std::string> names;
  while (columns.executeStep()) names.push_back(columns.getColumn(0).getString());
  EXPECT_EQ(names, (std::vector<std::string>{"ImageID", "PathToImageDetails", "FontID", "FontFamilyName",
                                             "IsPatternImage", "CanvasCacheTimestamp", "EntityID"}));
}

// Three starts on one store: the first creates it, the second must leave the packet as it is, and
// the third may change only the shared key.
TEST(LocalDataStartUp, ReturningUserKeepsKeyAndPacketUnlessTheSharedKeyChanges) {
  Sandbox sandbox;
  ASSERT_EQ(RunSession(sandbox, 5, {}).raw.exitStatus, 0);
  const std::string packetPath = sandbox.userFolder(5) + "/UserSessionData/UserPacket";
  // The raw bytes are kept beside the decoded key: equal bytes show that the file was not changed,
  // while an equal key shows that the database can still be opened.
  const std::string firstPacket = ReadFile(packetPath);
  const std::string firstKey = ReadUserPacket(sandbox.userFolder(5)).user_key();

  // User 0 is the last user; no shared key: the one recorded in the packet serves.
  const Session returning = RunSession(sandbox, 0, {GetAllCanvasIds()}, "");
  ASSERT_TRUE(returning.start.has_response_start_interaction()) << returning.start.response_error().error();
  EXPECT_EQ(returning.start.response_start_interaction().brivex_id(), 5u);
  // Nothing the packet records changed, so the only copy of the key was not rewritten.
  EXPECT_EQ(ReadFile(packetPath), firstPacket);

  // Another shared key: the same user key, now sealed under the new shared key.
  const Session rekeyed = RunSession(sandbox, 5, {GetAllCanvasIds()}, kOtherSharedKey);
  // The session had to open the old database under the new shared key, so a start response already
  // shows that the user key was recovered.
  ASSERT_TRUE(rekeyed.start.has_response_start_interaction()) << rekeyed.start.response_error().error();
  const NativeLocalData::PBUserReturnPacket packet = ReadUserPacket(sandbox.userFolder(5));
  // The database is encrypted with the user key, so a new key here would lock the user out of the
  // existing data.
  EXPECT_EQ(packet.user_key(), firstKey);
  EXPECT_EQ(packet.shared_base64_key(), kOtherSharedKey);
  // No temporary file of the rewrite stays behind.
  EXPECT_EQ(ListTree(sandbox.userFolder(5) + "/UserSessionData"), std::vector<std::string>{"UserPacket"});
}

// Both users share one app-data folder and one shared key, so only the user id separates their
// stores.
TEST(LocalDataStartUp, SecondUserOnTheSameMachineGetsTheirOwnStoreAndBecomesTheLastUser) {
  Sandbox sandbox;
  ASSERT_EQ(RunSession(sandbox, 5, {}).raw.exitStatus, 0);
  ASSERT_EQ(RunSession(sandbox, 9, {}).raw.exitStatus, 0);
  // Each user gets a key of their own, even when the shared key is the same.
  EXPECT_NE(ReadUserPacket(sandbox.userFolder(5)).user_key(), ReadUserPacket(sandbox.userFolder(9)).user_key());
  const Session last = RunSession(sandbox, 0, {});
  // User 0 stands for whoever started last. The sessions ran for 5 and then 9, so the answer is 9.
  EXPECT_EQ(last.start.response_start_interaction().brivex_id(), 9u);
  // User 5's store still opens.
  EXPECT_EQ(RunSession(sandbox, 5, {}).raw.exitStatus, 0);
}

// Each case prepares a fresh sandbox, sends one start request and checks the answer, the exit
// status and that the database was left alone.
TEST(LocalDataStartUp, FailedStartsAnswerTheErrorAndExitNonZero) {
  struct Case {
    const char* name;
    // Brings the sandbox into the state the start will meet. It is a plain function pointer, so
    // the lambdas get the sandbox as a parameter and capture nothing.
    void (*prepare)(const Sandbox&);
    uint32_t userId;
    std::string sharedKey;
    std::string error;  // exact, or a prefix when it ends in "*"
    // Handed on to the start request. It defaults to false, so only the last case has to name it.
    bool rebuild = false;
  };
  // The cases differ in the state on disk, the user id, the shared key or the rebuild flag, and
  // the expected text shows how far the start got before it failed.
  const Case cases[] = {
      {"first start without a shared key", [](const Sandbox&) {}, 5, "", "Shared Key is empty."},
      {"shared key that is not 48 bytes", [](const Sandbox&) {}, 5, "c2hvcnQ=", "EncryptPath: key must be 48 bytes"},
      {"no last user yet", [](const Sandbox&) {}, 0, kSharedKey, "No such file or directory"},
      {"empty last-user file", [](const Sandbox& s) { WriteFile(s.appData() + "/LocalData/LastLoggedInUser", ""); }, 0,
       kSharedKey, "DecryptPath: input is empty"},
      {"last user's packet is missing",
       [](const Sandbox& s) {
         // An ASSERT inside a lambda returns only from the lambda: the failure is recorded, but
         // the case still goes on.
         ASSERT_EQ(RunSession(s, 5, {}).raw.exitStatus, 0);
         // The record of the last user stays, so user 0 still resolves to 5 and the start fails
         // only when it looks for that user's packet.
         std::filesystem::remove(s.userFolder(5) + "/UserSessionData/UserPacket");
       },
       0, kSharedKey, "User information missing"},
      {"packet missing beside a database: a new key cannot open it",
       [](const Sandbox& s) {
         ASSERT_EQ(RunSession(s, 5, {}).raw.exitStatus, 0);
         // The same state as in the case before, but user 5 is named and a shared key is given.
         // The start then gets past the packet and fails at the database.
         std::filesystem::remove(s.userFolder(5) + "/UserSessionData/UserPacket");
       },
       5, kSharedKey, "file is not a database"},
      {"damaged packet",
       [](const Sandbox& s) {
         ASSERT_EQ(RunSession(s, 5, {}).raw.exitStatus, 0);
         // The database is intact here. Without a readable packet there is no user key to open it
         // with.
         WriteFile(s.userFolder(5) + "/UserSessionData/UserPacket", "garbage");
       },
       5, kSharedKey, "Retrieved Upper Packet invalid"},
      {"packet of another user",
       [](const Sandbox& s) {
         ASSERT_EQ(RunSession(s, 5, {}).raw.exitStatus, 0);
         std::filesystem::create_directories(s.userFolder(6) + "/UserSessionData");
         // The packet opens under the common shared key but records user 5, so the id inside it
         // has to be compared with the user being started.
         std::filesystem::copy_file(s.userFolder(5) + "/UserSessionData/UserPacket",
                                    s.userFolder(6) + "/UserSessionData/UserPacket");
       },
       6, kSharedKey, "Invalid user 5, doesn't match currently logged in user"},
      {"corrupted database",
       [](const Sandbox& s) {
         ASSERT_EQ(RunSession(s, 5, {}).raw.exitStatus, 0);
         std::string bytes = ReadFile(s.userFolder(5) + "/metadata.db");
         // Inverting changes every byte it touches, whatever its value was. Bytes 100 to 399 lie
         // in the first page, as no SQLite page is smaller than 512 bytes, so the damage is met as
         // soon as the file is opened.
         for (size_t i = 100; i < 400 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
         WriteFile(s.userFolder(5) + "/metadata.db", bytes);
       },
       5, kSharedKey, "file is not a database"},
      {"rebuild without a shared key: no new key could be sealed",
       [](const Sandbox& s) { ASSERT_EQ(RunSession(s, 5, {}).raw.exitStatus, 0); }, 5, "", "Shared Key is empty.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew in each round, so that no case sees the files of another.
    Sandbox sandbox;
    c.prepare(sandbox);
    // Read after prepare, so damage done on purpose counts as the state to preserve.
    const std::string databaseBefore = ReadFile(sandbox.userFolder(c.userId) + "/metadata.db");
    // No stop request follows, so the program has to end by itself after a failed start.
    const SessionResult result = RunRequests({StartRequest(sandbox.appData(), c.userId, c.sharedKey, "", c.rebuild)});
    ASSERT_EQ(result.answers.size(), 1u);
    const Envelope& answer = result.answers[0];
    EXPECT_EQ(answer.response_error().error(), c.error);
    // A failed request is sent back with its error, and the start is no exception.
    EXPECT_TRUE(answer.has_request_start_interaction());
    EXPECT_EQ(answer.request_id(), "start");
    EXPECT_NE(result.exitStatus, 0);
    const int32_t number = answer.response_error().error_num();
    EXPECT_EQ(result.exitStatus, number == 0 ? 5 : number);
    // A store that failed to open is left as it was.
    EXPECT_EQ(ReadFile(sandbox.userFolder(c.userId) + "/metadata.db"), databaseBefore);
  }
}

// Mixes successful requests with two that cannot be handled, and then checks the two closing
// envelopes as well.
TEST(LocalDataSession, AnswersEachRequestInOrderOnItsPairedMemberAndEndsWithTheStartResponse) {
  Sandbox sandbox;
  Envelope getImages;
  getImages.mutable_request_get_all_image_ids();
  Envelope deleteFonts;
  // No family is named, so nothing is deleted, yet the request still gets its regular response.
  deleteFonts.mutable_request_delete_fonts_by_families();
  Envelope setFamilies;
  setFamilies.mutable_request_set_machine_families()->set_machine_families_data("families");
  Envelope getFamilies;
  getFamilies.mutable_request_get_machine_families();
  // A start that would be valid on its own, so it is refused only because a session is already
  // running.
  Envelope secondStart = StartRequest(sandbox.appData(), 5, kSharedKey);
  // Has no request member set at all, which the program must answer and not skip.
  Envelope empty;
  const Session session =
      RunSession(sandbox, 5, {getImages, deleteFonts, setFamilies, getFamilies, secondStart, empty, GetAllCanvasIds()});
  ASSERT_EQ(session.replies.size(), 7u);
  for (size_t i = 0; i < session.replies.size(); ++i) {
    // Requests are numbered by position, "r0" to "r6", so matching ids prove that the replies kept
    // the order of the requests.
    EXPECT_EQ(session.replies[i].request_id(), "r" + std::to_string(i));
    EXPECT_EQ(session.replies[i].instance_id(), "instance");
  }
  EXPECT_EQ(session.replies[0].response_case(), Envelope::kResponseGetAllImageIds);
  // The case values of a oneof are its field numbers on the wire. Checking the plain numbers
  // catches a renumbered field, which the named constant would silently follow.
  EXPECT_EQ(static_cast<int>(session.replies[0].response_case()), 107);
  EXPECT_EQ(static_cast<int>(session.replies[1].response_case()), 105);
  EXPECT_EQ(static_cast<int>(session.replies[2].response_case()), 77);
  // The get comes after the set in the same session, so it returns the value just stored.
  EXPECT_EQ(session.replies[3].response_get_machine_families().machine_families_data(), "families");
  // Successful replies carry no request.
  EXPECT_EQ(session.replies[3].request_case(), Envelope::REQUEST_NOT_SET);
  // A second start and an envelope without a request are unhandled; the start stays.
  EXPECT_EQ(session.replies[4].response_error().error(), kUnhandled);
  EXPECT_TRUE(session.replies[4].has_request_start_interaction());
  EXPECT_EQ(session.replies[5].response_error().error(), kUnhandled);
  // The session went on after the errors.
  EXPECT_TRUE(session.replies[6].has_response_get_all_canvas_ids());

  const auto& answers = session.raw.answers;
  // The last two answers are the reply to the stop request and then the final envelope. With seven
  // replies there are ten answers, so this one has index 8.
  const Envelope& stopReply = answers[answers.size() - 2];
  EXPECT_EQ(stopReply.request_id(), "stop");
  // The stop is acknowledged by its id alone, with neither a request nor a response member.
  EXPECT_EQ(stopReply.request_case(), Envelope::REQUEST_NOT_SET);
  EXPECT_EQ(stopReply.response_case(), Envelope::RESPONSE_NOT_SET);
  EXPECT_EQ(answers.back().request_id(), "start");
  // The start response is sent a second time as the final envelope, which marks a session that
  // ended well.
  EXPECT_TRUE(answers.back().has_response_start_interaction());
  EXPECT_EQ(session.raw.exitStatus, 0);
}

// Each input is put together by hand from raw frames, since a session helper that sends only
// envelopes could not produce these faults.
TEST(LocalDataSession, FramingFaultsMidSession) {
  Sandbox sandbox;
  Envelope first = GetAllCanvasIds();
  first.set_request_id("first");
  Envelope after = GetAllCanvasIds();
  after.set_request_id("after");
  // Used as the opening of all three inputs, so each fault meets a session that is already
  // running.
  const std::string start = testkit::Frame(StartRequest(sandbox.appData(), 5, kSharedKey).SerializeAsString());

  // A frame that does not parse is answered with the previous request's ids, and the
  // session goes on.
  const SessionResult garbled =
      RunRaw(start + testkit::Frame(first.SerializeAsString()) + testkit::Frame("\xff\xff\xff") +
             testkit::Frame(after.SerializeAsString()) + testkit::Frame(StopRequest().SerializeAsString()));
  // The six answers are the start, "first", the parse error, "after", the stop reply and the final
  // start response.
  ASSERT_EQ(garbled.answers.size(), 6u);
  EXPECT_EQ(garbled.answers[2].request_id(), "first");
  EXPECT_EQ(garbled.answers[2].response_error().error(), "outMessage.ParseFromArray FAILED");
  // The reader has consumed the bad frame completely, so the next one is read from its proper
  // beginning.
  EXPECT_EQ(garbled.answers[3].request_id(), "after");
  EXPECT_EQ(garbled.exitStatus, 0);

  // An impossible length ends the session: the final envelope carries the error.
  const SessionResult broken = RunRaw(start + testkit::LengthPrefix(-7) + "rest");
  // Only the start response and the final envelope arrive. After a length of -7 there is no way to
  // tell where the next frame begins, so reading cannot continue.
  ASSERT_EQ(broken.answers.size(), 2u);
  EXPECT_TRUE(broken.answers[1].has_response_error());
  EXPECT_NE(broken.exitStatus, 0);

  // Input that ends without a stop request ends the session quietly.
  const SessionResult closed = RunRaw(start + testkit::Frame(first.SerializeAsString()));
  // The answers are the start, "first" and the final start response. No stop reply appears,
  // because no stop was sent.
  ASSERT_EQ(closed.answers.size(), 3u);
  EXPECT_TRUE(closed.answers[2].has_response_start_interaction());
  EXPECT_EQ(closed.exitStatus, 0);
}

// Looks for expected trace lines as well as for private values, since an empty log would pass the
// second half on its own.
TEST(LocalDataSession, TraceLogShowsShapesButNoKeysOrUserData) {
  Sandbox sandbox;
  // The marker entry in the log folder switches full logging on.
  const std::string logFolder = sandbox.appData() + "/Native/Logs";
  // The name comes from the logger itself, so the test follows if it changes. The marker has to
  // exist before the program runs.
  std::filesystem::create_directories(logFolder + "/" + KelvoOutput2FILE::GetLogCheckName());
  // A distinctive phrase, so that finding it in the log could only mean that canvas data was
  // written there.
  const std::string secret = "very private canvas text";
  Envelope store;
  store.set_request_id("store");
  store.mutable_request_set_canvas_data()->mutable_canvas_data()->set_canvas_json(secret);
  const SessionResult result =
      RunRequests({StartRequest(sandbox.appData(), 5, kSharedKey, "ldlog"), store, StopRequest()});
  ASSERT_EQ(result.exitStatus, 0);
  std::string log;
  // Joins every regular file in the folder, so the test doesn't depend on how the log is named.
  // The marker is a directory and is passed over.
  for (const auto& entry : std::filesystem::directory_iterator(logFolder)) {
    if (entry.is_regular_file()) log += ReadFile(entry.path());
  }
  // This and the next three checks prove that full logging was on and covered the session from
  // start to exit.
  EXPECT_NE(log.find("::MAIN() Starting"), std::string::npos);
  EXPECT_NE(log.find("--> SetCanvasData"), std::string::npos);
  EXPECT_NE(log.find("request: request_set_canvas_data"), std::string::npos);
  EXPECT_NE(log.find("::MAIN() Exiting With Status [0]"), std::string::npos);
  // The canvas text, the shared key and the user key must each be absent, although all three
  // passed through the program in this session.
  EXPECT_EQ(log.find(secret), std::string::npos);
  EXPECT_EQ(log.find(kSharedKey), std::string::npos);
  // The user key was generated during the run, so it is read from the packet afterwards.
  EXPECT_EQ(log.find(ReadUserPacket(sandbox.userFolder(5)).user_key()), std::string::npos);
}

}  // namespace
}  // namespace localdata_test
