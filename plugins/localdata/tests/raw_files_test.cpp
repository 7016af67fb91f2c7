// The user folder's raw files and the stores that name files after request fields:
// writing, appending, reading and deleting, and every hostile name refused with
// nothing written, read or deleted outside the user's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "LocalDataSession.h"
#include "LocalDataUtil.h"
#include "util/CommonError.h"

namespace localdata_test {
namespace {

// Folder and file name stay separate fields so that a test can put the hostile part in either one.
// The store joins them under the user's folder: Put("a/b", "deep", "22") ends up in a/b/deep.
Envelope Put(const std::string& path, const std::string& name, const std::string& bytes) {
  Envelope envelope;
  auto* request = envelope.mutable_request_put_raw_file();
  request->set_file_path(path);
  request->set_file_name(name);
  request->set_bytes(bytes);
  return envelope;
}

// It takes the same two fields as Put, so a pair that wrote a file also reads it back.
Envelope Get(const std::string& path, const std::string& name) {
  Envelope envelope;
  auto* request = envelope.mutable_request_get_raw_file();
  request->set_file_path(path);
  request->set_file_name(name);
  return envelope;
}

// The text is stored as given, without decoding, so appending "ab" and then "cd" reads back as
// "abcd".
Envelope Append(const std::string& text) {
  Envelope envelope;
  envelope.mutable_request_append_event_data()->set_base64_event_data(text);
  return envelope;
}

// Serves requests that have no fields to fill: calling the mutable accessor inside the callback is
// what selects the request member. The callback is a plain function pointer, so the lambdas passed
// here must not capture anything.
Envelope Simple(void (*set)(Envelope&)) {
  Envelope envelope;
  set(envelope);
  return envelope;
}

// All requests run in one session, and a reply has the index of its request: 0 to 3 are the puts,
// 4 to 6 the gets, 7 and 8 the appends, 9 the first event read, 10 and 11 the deletes, 12 the last
// read. A request inserted in the list shifts the indexes used below.
TEST(LocalDataRawFiles, WriteReplaceAppendReadAndDelete) {
  Sandbox sandbox;
  const std::string user = sandbox.userFolder(5);
  const Session session =
      RunSession(sandbox, 5,
                 {Put("", "top", "1"), Put("a/b", "deep", "22"), Put("a/b", "deep", "3"), Put("/lead", "slash", ""),
                  Get("a/b", "deep"), Get("", "missing"), Get("a", "b/deep"), Append("ab"), Append("cd"),
                  Simple([](Envelope& e) { e.mutable_request_get_event_data(); }),
                  Simple([](Envelope& e) { e.mutable_request_delete_event_data(); }),
                  Simple([](Envelope& e) { e.mutable_request_delete_event_data(); }),
                  Simple([](Envelope& e) { e.mutable_request_get_event_data(); })});
  // Stops the test on a wrong count, because the checks below index up to reply 12.
  ASSERT_EQ(session.replies.size(), 13u);
  for (const Envelope& reply : session.replies)
    ASSERT_FALSE(reply.has_response_error()) << reply.response_error().error();
  EXPECT_EQ(ReadFile(user + "/top"), "1");
  // The second put is shorter than the first on purpose. Writing "3" over "22" without truncating
  // would leave "32".
  EXPECT_EQ(ReadFile(user + "/a/b/deep"), "3");
  // A leading slash means the user's folder, not the root of the file system, and a put of zero
  // bytes still creates the file.
  EXPECT_TRUE(std::filesystem::is_regular_file(user + "/lead/slash"));
  EXPECT_EQ(std::filesystem::file_size(user + "/lead/slash"), 0u);
  EXPECT_EQ(session.replies[4].response_get_raw_file().bytes(), "3");
  // A file that is not there is answered with empty bytes and no error, which the loop above has
  // already checked, so the bytes alone don't tell a missing file from an empty one.
  EXPECT_EQ(session.replies[5].response_get_raw_file().bytes(), "");
  // The name may itself contain folders: "a" with "b/deep" reaches the same file as "a/b" with
  // "deep".
  EXPECT_EQ(session.replies[6].response_get_raw_file().bytes(), "3");
  EXPECT_EQ(session.replies[9].response_get_event_data().base64_event_data(), "abcd");
  // Deleting what is not there succeeds.
  EXPECT_TRUE(session.replies[11].has_response_delete_event_data());
  // After the delete the event data reads as empty text and not as an error.
  EXPECT_EQ(session.replies[12].response_get_event_data().base64_event_data(), "");
}

// Writes through the protocol but reads most results straight from disk, which pins the folder
// layout. A renamed folder would still pass a set followed by a get, yet documents already on disk
// would no longer be found.
TEST(LocalDataRawFiles, SettingsDocumentsLiveInTheirFolders) {
  Sandbox sandbox;
  Envelope setTag;
  setTag.mutable_request_set_tags_by_type()->set_tag_type("fabric");
  // A repeated mutable call returns the message already selected, so the second field is added to
  // the first and does not replace it.
  setTag.mutable_request_set_tags_by_type()->set_tag_data("tags");
  Envelope setCalibration;
  auto* calibration = setCalibration.mutable_request_set_calibration_material_settings();
  // The serial becomes a folder and the tool type a file in it, which gives
  // MaterialSettings/SN-1/CalibrationSettings/blade.
  calibration->set_machine_serial("SN-1");
  calibration->set_tool_type("blade");
  calibration->set_calibration_material_settings_data("cal");
  Envelope setProfile;
  // A numeric id becomes the file name in decimal, here "12".
  setProfile.mutable_request_set_profile_by_id()->set_profile_id(12);
  setProfile.mutable_request_set_profile_by_id()->set_profile_data("profile");
  Envelope getProfile;
  getProfile.mutable_request_get_profile_by_id()->set_profile_id(12);
  Envelope setPens;
  setPens.mutable_request_set_pens_v2()->set_pens_data("pens");
  const Session session = RunSession(sandbox, 5, {setTag, setCalibration, setProfile, getProfile, setPens});
  ASSERT_EQ(session.replies.size(), 5u);
  // Reply 3 answers getProfile, which has to come after setProfile in the list to find the
  // document.
  EXPECT_EQ(session.replies[3].response_get_profile_by_id().profile_data(), "profile");
  const std::string user = sandbox.userFolder(5);
  EXPECT_EQ(ReadFile(user + "/Tags/fabric"), "tags");
  EXPECT_EQ(ReadFile(user + "/MaterialSettings/SN-1/CalibrationSettings/blade"), "cal");
  EXPECT_EQ(ReadFile(user + "/UserSessionData/UserProfiles/12"), "profile");
  EXPECT_EQ(ReadFile(user + "/UserSessionData/PensV2"), "pens");
}

// Sends every hostile name in one session against a store that already exists, then compares the
// whole sandbox with a listing taken before.
TEST(LocalDataRawFiles, HostileNamesAreRefusedAndTouchNothingOutsideTheUserFolder) {
  Sandbox sandbox;
  // A session without requests lets the start create its own files first. Otherwise they would
  // show up as differences in the final comparison.
  ASSERT_EQ(RunSession(sandbox, 5, {}).raw.exitStatus, 0);
  // Bait beside the user folder, which a path that escaped would reach.
  WriteFile(sandbox.appData() + "/LocalData/bait", "bait");
  // A neighbouring user's folder, the target of the names that contain "../6".
  WriteFile(sandbox.appData() + "/LocalData/6/keep", "keep");
  // Listed from the sandbox root, so a stray file is noticed inside the user's folder as well as
  // outside it.
  const std::vector<std::string> outsideBefore = ListTree(sandbox.root());

  // The explicit length keeps the NUL and the "b". Built from the literal alone, the string would
  // end after "a".
  const std::string nul("a\0b", 3);
  // Four bytes: two dots, a NUL and an "x". Code that passed this on as a C string would see only
  // "..", so a check that looks at the full text alone could miss it.
  const std::string nulDots(
      ".."
      "\0"
      "x",
      4);
  // The tag type names the file both when writing and when reading, so the flag lets either
  // direction be tried.
  auto tag = [](const std::string& type, bool set) {
    Envelope e;
    if (set) {
      e.mutable_request_set_tags_by_type()->set_tag_type(type);
      e.mutable_request_set_tags_by_type()->set_tag_data("x");
    } else {
      e.mutable_request_get_tags_by_type()->set_tag_type(type);
    }
    return e;
  };
  // The serial names a folder here, so a bad one would misplace everything stored below it.
  auto serial = [](const std::string& machine) {
    Envelope e;
    e.mutable_request_set_material_settings()->set_machine_serial(machine);
    e.mutable_request_set_material_settings()->set_material_settings_data("x");
    return e;
  };
  // The serial "SN" is acceptable, which leaves the tool type as the only reason for a refusal.
  auto tool = [](const std::string& type) {
    Envelope e;
    e.mutable_request_get_calibration_material_settings()->set_machine_serial("SN");
    e.mutable_request_get_calibration_material_settings()->set_tool_type(type);
    return e;
  };
  auto family = [](const std::string& name) {
    Envelope e;
    e.mutable_request_set_font_family()->mutable_font_family_data()->set_font_family_name(name);
    return e;
  };
  // A delete is the most harmful case: with "../../6" accepted, the neighbour's folder could be
  // removed, and the keep file would show it.
  auto deleteFamily = [](const std::string& name) {
    Envelope e;
    e.mutable_request_delete_fonts_by_families()->add_font_families_names(name);
    return e;
  };
  // The hostile text is the bitmap's file name, nested inside the image data, so the check has to
  // reach into repeated fields too.
  auto fill = [](const std::string& name) {
    Envelope e;
    auto* image = e.mutable_request_set_images_by_ids()->add_images_data();
    image->set_image_id(3);
    image->add_bitmap_data()->set_filename(name);
    return e;
  };
  auto getFill = [](const std::string& name) {
    Envelope e;
    e.mutable_request_get_bitmap_fill_by_id()->set_image_id(3);
    e.mutable_request_get_bitmap_fill_by_id()->set_fill_id(name);
    return e;
  };
  // The label is only for failure messages. The paths aim at real bait: "a/../.." steps into a,
  // back out, and then above the user's folder, so with the name "bait" it would reach
  // LocalData/bait.
  const std::vector<std::pair<const char*, Envelope>> hostile = {
      {"put into ..", Put("..", "bait", "overwritten")},
      {"put into a/../..", Put("a/../..", "bait", "overwritten")},
      {"put with name ../bait", Put("", "../bait", "overwritten")},
      {"put with a NUL that would cut to ..", Put(nulDots, "bait", "overwritten")},
      {"put with a NUL in the name", Put("", nul, "x")},
      {"get ../bait", Get("..", "bait")},
      {"get ../6/keep", Get("", "../6/keep")},
      {"set tag a/b", tag("a/b", true)},
      {"set tag ..", tag("..", true)},
      {"get tag ../../bait", tag("../../bait", false)},
      {"set tag with NUL", tag(nul, true)},
      {"machine serial ../6", serial("../6")},
      {"machine serial with backslash", serial("a\\b")},
      {"tool type ..", tool("..")},
      {"font family ../../6", family("../../6")},
      {"font family .", family(".")},
      {"delete font family ../../6", deleteFamily("../../6")},
      {"bitmap fill a/b", fill("a/b")},
      {"bitmap fill ..", fill("..")},
      {"get bitmap fill ../Data", getFill("../Data")},
  };
  // Filled in table order, so that reply i belongs to hostile[i].
  std::vector<Envelope> requests;
  for (const auto& [name, request] : hostile) requests.push_back(request);
  const Session session = RunSession(sandbox, 5, requests);
  // One reply for each request also shows that a refusal doesn't end the session.
  ASSERT_EQ(session.replies.size(), hostile.size());
  for (size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(hostile[i].first);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. A
    // reply without an error has empty text, gives npos and fails here.
    EXPECT_EQ(session.replies[i].response_error().error().rfind("Invalid ", 0), 0u)
        << session.replies[i].response_error().error();
    // A refused request travels back in the reply, so the host can tell which kind failed.
    EXPECT_EQ(session.replies[i].request_case(), requests[i].request_case());
  }
  EXPECT_EQ(ListTree(sandbox.root()), outsideBefore);
  // The contents are checked on their own, because an overwritten bait file would keep its name in
  // the listing.
  EXPECT_EQ(ReadFile(sandbox.appData() + "/LocalData/bait"), "bait");
  EXPECT_EQ(ReadFile(sandbox.appData() + "/LocalData/6/keep"), "keep");
}

// Covers files inside the user's folder that a put must still not reach, since overwriting the
// database or the packet would cost the user the whole store.
TEST(LocalDataRawFiles, PutsNamingTheStoresOwnFilesAreRefusedAndTheStoreStillOpens) {
  Sandbox sandbox;
  const std::string user = sandbox.userFolder(5);
  // Creates the database and the packet, and leaves a file whose later read shows that the store
  // survived.
  ASSERT_EQ(RunSession(sandbox, 5, {Put("Docs", "kept", "before")}).raw.exitStatus, 0);
  // Both snapshots are taken after that session has ended, when the program is no longer writing
  // to the files.
  const std::string databaseBefore = ReadFile(user + "/metadata.db");
  const std::string packetBefore = ReadFile(user + "/UserSessionData/UserPacket");
  const std::vector<std::string> treeBefore = ListTree(user);

  // The pairs cover other spellings of one path ("/", "./" and "UserSessionData//." reduce to the
  // plain form), the side files SQLite keeps beside a database, an owned file used as a folder,
  // and the staging folder both as a target and as a parent.
  const std::vector<std::pair<std::string, std::string>> owned = {
      // clang-format off
      {"", "metadata.db"},         {"/", "metadata.db"},       {"./", "metadata.db"},
      {"", "metadata.db-journal"}, {"", "metadata.db-wal"},    {"", "metadata.db-shm"},
      {"metadata.db", "x"},        {"UserSessionData", "UserPacket"},
      {"", "UserSessionData/UserPacket"}, {"UserSessionData//.", "UserPacket"},
      {"UserSessionData/UserPacket", "x"}, {".Staging", "x"}, {"", ".Staging"},
      // clang-format on
  };
  std::vector<Envelope> requests;
  for (const auto& [path, name] : owned) requests.push_back(Put(path, name, "overwritten"));
  const Session session = RunSession(sandbox, 5, requests);
  ASSERT_EQ(session.replies.size(), owned.size());
  for (size_t i = 0; i < owned.size(); ++i) {
    SCOPED_TRACE(owned[i].first + " + " + owned[i].second);
    // The full message is compared, so a put that failed for another reason, such as a file system
    // error, does not pass as a refusal.
    EXPECT_EQ(session.replies[i].response_error().error(),
              "Invalid raw file path: it names a file the store keeps for itself");
    EXPECT_TRUE(session.replies[i].has_request_put_raw_file());
  }
  // Shows that no file or folder was added. The contents of the two owned files are compared
  // below.
  EXPECT_EQ(ListTree(user), treeBefore);
  // Compared as a whole: the bytes are ciphertext, not worth printing.
  EXPECT_TRUE(ReadFile(user + "/metadata.db") == databaseBefore) << "the database changed";
  EXPECT_TRUE(ReadFile(user + "/UserSessionData/UserPacket") == packetBefore) << "the user packet changed";

  // Names that only resemble the store's are the host's to use, and the store opens.
  const Session later = RunSession(sandbox, 5,
                                   {Put("", "metadata.dbx", "a"), Put("Docs", "metadata.db", "b"),
                                    Put("UserSessionData", "Notes", "c"), Get("Docs", "kept")});
  ASSERT_EQ(later.replies.size(), 4u);
  for (const Envelope& reply : later.replies)
    EXPECT_FALSE(reply.has_response_error()) << reply.response_error().error();
  // The value written by the first session is still readable after all the refused puts.
  EXPECT_EQ(later.replies[3].response_get_raw_file().bytes(), "before");
  // The name is reserved only at the top of the user's folder, so Docs/metadata.db is an ordinary
  // file.
  EXPECT_EQ(ReadFile(user + "/Docs/metadata.db"), "b");
}

// The status and message a store call fails with; status 0 when it succeeds.
std::pair<int, std::string> FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (CommonError* raw) {
    // The store throws its errors as pointers, so the catcher owns the object and the unique_ptr
    // frees it once the pair is built. Exceptions of other types pass through and fail the test.
    const std::unique_ptr<CommonError> error(raw);
    return {error->status, error->message};
  }
  return {0, ""};
}

// Copies by range and not as a C string, so NUL bytes inside the text are kept.
std::vector<unsigned char> Bytes(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// Calls the store class directly in the test process, on files the program created, and then lets
// the program read the results.
TEST(LocalDataRawFiles, PutRawFileAndGetRawFileOnTheStoreTheProgramOpened) {
  Sandbox sandbox;
  const std::string user = sandbox.userFolder(5);
  // Also creates the Docs folder, which the cases below rely on because PutRawFile makes no
  // folders.
  ASSERT_EQ(RunSession(sandbox, 5, {Put("Docs", "existing", "old")}).raw.exitStatus, 0);
  WriteFile(sandbox.appData() + "/LocalData/bait", "bait");
  // NUL bytes at both ends and a byte above 0x7f catch any handling as text. The length 4 keeps
  // them all.
  const std::string binary("\0\x01\xff\0", 4);
  {
    // The user's store as the program keeps it: the packet opened with the shared key,
    // the database keyed with the user key.
    LocalDataUtil store(5, "", sandbox.appData(), "LocalData", kSharedKey, false);
    // Cases run in table order on one store, and the reads after the loop depend on the files the
    // first two leave. Unlike the put request, which creates a/b on its own, PutRawFile fails when
    // the folder is missing.
    const struct {
      const char* name;
      std::function<void()> call;
      int status;
      std::string message;
    } cases[] = {
        {"new file", [&] { store.PutRawFile("Docs/new", Bytes(binary)); }, 0, ""},
        {"replaced whole", [&] { store.PutRawFile("Docs/existing", Bytes("r")); }, 0, ""},
        {"leading slash", [&] { store.PutRawFile("/Docs/lead", {}); }, 0, ""},
        {"no folder is created", [&] { store.PutRawFile("Missing/file", Bytes("x")); }, 5, "No such file or directory"},
        {"put leaves the user folder", [&] { store.PutRawFile("../bait", Bytes("x")); }, 10,
         "Invalid relative path: a \"..\" component is not allowed"},
        {"put over the database", [&] { store.PutRawFile("metadata.db", Bytes("x")); }, 10,
         "Invalid relative path: it names a file the store keeps for itself"},
        {"put over the user packet", [&] { store.PutRawFile("UserSessionData/UserPacket", Bytes("x")); }, 10,
         "Invalid relative path: it names a file the store keeps for itself"},
        {"get leaves the user folder",
         [&] {
           std::vector<unsigned char> bytes;
           // The path enters Docs, leaves it and then climbs above the user's folder, so it would
           // reach the bait file.
           store.GetRawFile("Docs/../../bait", bytes);
         },
         10, "Invalid relative path: a \"..\" component is not allowed"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto [status, message] = FailureOf(c.call);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(message, c.message);
    }

    // Starts with eight bytes so that a read which appended, or kept a tail, would not equal the
    // four bytes of the file.
    std::vector<unsigned char> bytes = Bytes("previous");
    store.GetRawFile("Docs/new", bytes);
    EXPECT_EQ(bytes, Bytes(binary));
    store.GetRawFile("/Docs/existing", bytes);
    EXPECT_EQ(bytes, Bytes("r"));
    // A missing file fails as the file service reports it and leaves the vector alone.
    EXPECT_EQ(FailureOf([&] { store.GetRawFile("Docs/none", bytes); }).first, 5);
    // The vector still holds the result of the previous successful read.
    EXPECT_EQ(bytes, Bytes("r"));
  }
  // The failed put left no folder behind. The block has closed by now, so the store object is gone
  // before the program opens the same files again.
  EXPECT_FALSE(std::filesystem::exists(user + "/Missing"));
  EXPECT_EQ(ReadFile(sandbox.appData() + "/LocalData/bait"), "bait");
  EXPECT_EQ(std::filesystem::file_size(user + "/Docs/lead"), 0u);

  // The host reads what the store wrote, and the store still opens for it.
  const Session later = RunSession(sandbox, 5, {Get("Docs", "new"), Get("Docs", "existing")});
  ASSERT_EQ(later.replies.size(), 2u);
  EXPECT_EQ(later.replies[0].response_get_raw_file().bytes(), binary);
  EXPECT_EQ(later.replies[1].response_get_raw_file().bytes(), "r");
}

// A file name that names the folder it would go in (empty, ".", or ending in "/") is
// answered with what is wrong with it, not with what the file system made of it, and
// nothing is written, appended or read.
TEST(LocalDataRawFiles, FileNamesThatNameAFolderAreRefused) {
  Sandbox sandbox;
  const std::string user = sandbox.userFolder(5);
  // Docs must exist, so that a refusal can only be about the file name and not about a missing
  // folder.
  ASSERT_EQ(RunSession(sandbox, 5, {Put("Docs", "kept", "before")}).raw.exitStatus, 0);
  const std::vector<std::string> treeBefore = ListTree(user);
  const std::string refusal = "Invalid file name: it names a folder, not a file";

  // Each name reduces to a folder once dots and slashes are resolved: "./." in Docs is Docs
  // itself, and "a/." is the folder a.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Docs", "."}, {"Docs", ""}, {"", "."}, {"", ""}, {"Docs", "a/"}, {"Docs", "a/."}, {"", "/"}, {"Docs", "./."},
  };
  // Each name adds a put and then a get, so request i belongs to names[i / 2] and an odd i is the
  // get. Request 5, for example, is the get for names[2].
  std::vector<Envelope> requests;
  for (const auto& [path, name] : names) {
    requests.push_back(Put(path, name, "overwritten"));
    requests.push_back(Get(path, name));
  }
  const Session session = RunSession(sandbox, 5, requests);
  ASSERT_EQ(session.replies.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(names[i / 2].first + " + \"" + names[i / 2].second + (i % 2 ? "\", get" : "\", put"));
    EXPECT_EQ(session.replies[i].response_error().error(), refusal);
    EXPECT_EQ(session.replies[i].request_case(), requests[i].request_case());
  }
  EXPECT_EQ(ListTree(user), treeBefore);

  // Appends take the same names, with the status of an invalid parameter.
  LocalDataUtil store(5, "", sandbox.appData(), "LocalData", kSharedKey, false);
  // Called on the store directly, where the status can be checked beside the message.
  for (const char* name : {".", "", "a/"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FailureOf([&] { store.AppendToFileWithDirectoryCheck("Docs", name, "x", LocalDataUtil::UserRelative); }),
              std::make_pair(static_cast<int>(kCommonStatusInvalidParameter), refusal));
  }
  // Neither opening the store in this process nor the refused appends added anything.
  EXPECT_EQ(ListTree(user), treeBefore);
}

// The put before the delete makes sure the folder holds something besides the store's own files.
TEST(LocalDataRawFiles, DeletingTheUserInfoRemovesOnlyTheUserFolder) {
  Sandbox sandbox;
  WriteFile(sandbox.appData() + "/LocalData/6/keep", "keep");
  const Session session =
      RunSession(sandbox, 5, {Put("x", "y", "z"), Simple([](Envelope& e) { e.mutable_request_delete_user_info(); })});
  ASSERT_EQ(session.replies.size(), 2u);
  EXPECT_TRUE(session.replies[1].has_response_delete_user_info());
  // Checked after the session has ended, so it also shows that closing down does not create the
  // folder again.
  EXPECT_FALSE(std::filesystem::exists(sandbox.userFolder(5)));
  EXPECT_EQ(ReadFile(sandbox.appData() + "/LocalData/6/keep"), "keep");
  // The record of the last user lies beside the user folders and is not part of what the request
  // deletes.
  EXPECT_TRUE(std::filesystem::exists(sandbox.appData() + "/LocalData/LastLoggedInUser"));
}

}  // namespace
}  // namespace localdata_test
