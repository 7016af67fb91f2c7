// PathUtil in the plugin family's build: path texts, folder lookups, listings and
// whole-file operations on real files in a private temporary folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/CommonError.h"
#include "util/DiskSteps.h"
#include "util/PathUtil.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempFolder {
 public:
  // If mkdtemp fails the path stays empty, and the destructor then deletes nothing.
  TempFolder() {
    char pattern[] = "/tmp/pathutil-test-XXXXXX";
    if (::mkdtemp(pattern)) mPath = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!mPath.empty()) fs::remove_all(mPath, ignored);
  }
  const std::string& path() const { return mPath; }
  // Plain joining with one slash, so a nested name such as "a/b" works and nothing is normalised.
  // The result is a std::string, which is what the PathUtil calls take.
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

 private:
  std::string mPath;
};

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvironmentOverride {
 public:
  // A null value clears the variable. The old text is copied first, since changing the environment
  // may invalidate what getenv returned.
  EnvironmentOverride(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvironmentOverride() { mOld ? ::setenv(mName.c_str(), mOld->c_str(), 1) : ::unsetenv(mName.c_str()); }

 private:
  std::string mName;
  std::optional<std::string> mOld;
};

// A file that cannot be opened reads as "", so a comparison with expected text fails without a
// separate check.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// file is complete when the function returns.
void PutFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Our temporary paths are ASCII, so each byte is one character.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Folder listings come in no fixed order, so both sides of a comparison are sorted. The list is
// taken by value and the caller's copy stays as it was.
std::vector<std::string> Sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

// CommonError is thrown as a pointer, and whoever catches it must delete it, so ownership goes
// into the unique_ptr. Null means that nothing was thrown; an exception of another type passes
// through and fails the test.
template <typename Operation>
std::unique_ptr<CommonError> CaughtError(Operation operation) {
  try {
    operation();
  } catch (CommonError* error) {
    return std::unique_ptr<CommonError>(error);
  }
  return nullptr;
}

TEST(PathUtilText, CombineTwoParts) {
  struct Case {
    std::string first, second, expected;
  };
  // A slash is added unless the first part already ends in one, and all leading slashes of the
  // second part are dropped, so "a" and "//b" give "a/b" and "" with "/usr/x" gives the relative
  // "usr/x". A backslash does not count as a separator, and "." or ".." are kept as written.
  const Case cases[] = {
      // clang-format off
      {"a", "b", "a/b"},       {"a/", "b", "a/b"},       {"a", "//b", "a/b"},
      {"", "/usr/x", "usr/x"}, {"a", "", "a/"},          {"", "", ""},
      {"/", "x", "/x"},        {"a\\", "b", "a\\/b"},    {"a//", "./../b//", "a//./../b//"},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathUtil::CombinePath(c.first, c.second), c.expected) << c.first << " + " << c.second;
  }
  EXPECT_EQ(PathUtil::CombinePath(std::wstring(L"\u00e9"), std::wstring(L"//b")), L"\u00e9/b");
}

// The list form follows other rules than the two-part form: "a" and "/b" keep both slashes as
// "a//b", and an empty last part adds no trailing slash, so "a" and "" give "a" and not "a/".
TEST(PathUtilText, CombineList) {
  EXPECT_EQ(PathUtil::CombinePath({std::string("a"), std::string("b/")}), "a/b");
  EXPECT_EQ(PathUtil::CombinePath({std::string("a"), std::string("/b")}), "a//b");
  EXPECT_EQ(PathUtil::CombinePath({std::string("a"), std::string("")}), "a");
  EXPECT_EQ(PathUtil::CombinePath({std::string(""), std::string("")}), "");
  EXPECT_EQ(PathUtil::CombinePath({std::string("/r"), std::string("s"), std::string("t.txt")}), "/r/s/t.txt");
  EXPECT_EQ(PathUtil::CombinePath({std::wstring(L"a"), std::wstring(L"b")}), L"a/b");
  // One part and no part are both refused. The exception is a bare C string, not a CommonError, so
  // a handler for CommonError* would not catch it.
  for (const auto& parts : {std::initializer_list<std::string>{"only"}, std::initializer_list<std::string>{}}) {
    try {
      PathUtil::CombinePath(parts);
      ADD_FAILURE() << "fewer than two parts accepted";
    } catch (const char* text) {
      EXPECT_STREQ(text, "CombinePath from list requires 2 or more paths");
    }
  }
}

TEST(PathUtilText, FolderFromFilePath) {
  struct Case {
    std::string path, expected;
  };
  // The text is cut at the last slash or backslash, whichever comes later, and that separator is
  // dropped: "a\\b/c" gives "a\\b". A file directly under the root therefore gives "", the same
  // result as a bare file name.
  const Case cases[] = {
      {"dir/file", "dir"}, {"dir\\file", "dir"}, {"a/b/", "a/b"}, {"file", ""}, {"/file", ""}, {"", ""},
      {"a\\b/c", "a\\b"},  {"/x/y", "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathUtil::GetFolderFromFilePath(c.path), c.expected) << c.path;
  EXPECT_EQ(PathUtil::GetFolderFromFilePath(std::wstring(L"\u00e9\\f")), L"\u00e9");
}

TEST(PathUtilText, PathComponentsFromOutside) {
  struct Case {
    std::string name;
    bool safe;
    std::string sanitized;
  };
  // Separators and control characters, the zero byte included, each become one underscore, so
  // "../etc/passwd" turns into ".._etc_passwd". An empty name, "." and ".." become "_" as a whole,
  // while "..." and the bytes of UTF-8 letters stay as they are.
  const Case cases[] = {
      {"SN-0042_log", true, "SN-0042_log"},
      {"Brivex \xC3\xA9 Cutter", true, "Brivex \xC3\xA9 Cutter"},
      {"...", true, "..."},
      {"", false, "_"},
      {".", false, "_"},
      {"..", false, "_"},
      {"../etc/passwd", false, ".._etc_passwd"},
      {"a\\b", false, "a_b"},
      {std::string("a\0b", 3), false, "a_b"},
      {"line\nbreak\x7F", false, "line_break_"},
  };
  for (const Case& c : cases) {
    // PrintToString escapes the zero byte and the line break, which would garble the failure text
    // if streamed directly.
    EXPECT_EQ(PathUtil::IsSafePathComponent(c.name), c.safe) << testing::PrintToString(c.name);
    EXPECT_EQ(PathUtil::SanitizePathComponent(c.name), c.sanitized) << testing::PrintToString(c.name);
    // Sanitizing must yield a name that the check accepts, also for the cases that started out
    // refused.
    EXPECT_TRUE(PathUtil::IsSafePathComponent(PathUtil::SanitizePathComponent(c.name)));
  }
}

TEST(PathUtilFolders, LookupsFollowTheEnvironment) {
  EnvironmentOverride home("HOME", "/home/tester");
  // Points the configuration at a folder that should not exist, so a desktop location set up by
  // the user running the test cannot replace the default checked below.
  EnvironmentOverride configHome("XDG_CONFIG_HOME", "/nonexistent-config");
  // A leftover text shows whether a lookup really writes its result.
  std::string out = "stale";
  {
    EnvironmentOverride dataHome("XDG_DATA_HOME", "/data/home");
    EXPECT_TRUE(PathUtil::GetAppDataFolder(out));
    EXPECT_EQ(out, "/data/home");
  }
  {
    // Without XDG_DATA_HOME the lookup falls back to .local/share under HOME.
    EnvironmentOverride dataHome("XDG_DATA_HOME", nullptr);
    EXPECT_TRUE(PathUtil::GetAppDataFolder(out));
    EXPECT_EQ(out, "/home/tester/.local/share");
    EXPECT_TRUE(PathUtil::GetAppApplicationFolder(out));
    EXPECT_EQ(out, "/home/tester/.local/share/applications");
    std::wstring wide;
    EXPECT_TRUE(PathUtil::GetAppDataFolder(wide));
    EXPECT_EQ(wide, L"/home/tester/.local/share");
  }
  EXPECT_TRUE(PathUtil::GetUserDesktopFolder(out));
  EXPECT_EQ(out, "/home/tester/Desktop");
  EXPECT_TRUE(PathUtil::GetUserFolder(out));
  EXPECT_EQ(out, "/home/tester");
  std::wstring wideHome;
  EXPECT_TRUE(PathUtil::GetUserFolder(wideHome));
  EXPECT_EQ(wideHome, L"/home/tester");
}

// With neither variable set, the lookup reports failure and also clears the output, so a caller
// cannot go on with an old path by mistake.
TEST(PathUtilFolders, NoFolderIsNoSuccess) {
  EnvironmentOverride home("HOME", nullptr);
  EnvironmentOverride dataHome("XDG_DATA_HOME", nullptr);
  std::string out = "stale";
  EXPECT_FALSE(PathUtil::GetAppDataFolder(out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(PathUtil::GetUserDesktopFolder(out));
  EXPECT_FALSE(PathUtil::GetUserFolder(out));
}

TEST(PathUtilFolders, TempFolderAndProcessFacts) {
  std::string out;
  {
    // The trailing slash must survive, so code that appends a name to this folder has to cope with
    // it.
    EnvironmentOverride tmp("TMPDIR", "/var/tmp/x/");
    EXPECT_TRUE(PathUtil::GetTempFolder(out));
    EXPECT_EQ(out, "/var/tmp/x/") << "taken unchanged";
  }
  {
    EnvironmentOverride tmp("TMPDIR", nullptr);
    EXPECT_TRUE(PathUtil::GetTempFolder(out));
    EXPECT_EQ(out, "/tmp");
  }
  PathUtil::GetRunningAppPath(out);
  // /proc/self/exe is the kernel's link to the running program, which gives an independent answer
  // to compare with.
  EXPECT_EQ(out, fs::canonical("/proc/self/exe").string());
  std::wstring wide;
  PathUtil::GetRunningAppPath(wide);
  EXPECT_EQ(wide, fs::canonical("/proc/self/exe").wstring());
  EXPECT_EQ(ProcessInfo_GetProcessID(), ::getpid());
  EXPECT_EQ(ProcessInfo_GetProcessRunPath(), out);
}

TEST(PathUtilListing, OneLevelSkipsHiddenEntries) {
  TempFolder folder;
  PutFile(folder / ".hidden", "h");
  PutFile(folder / "x", "x");
  fs::create_directory(folder / "sub");
  PutFile(folder / "sub/inner", "i");
  // The old entry must vanish, which shows that the listing replaces the vector's content and does
  // not add to it.
  std::vector<std::string> out{"stale"};
  EXPECT_TRUE(PathUtil::GetAllFilesInPath(folder.path(), out));
  // The subfolder is listed itself, but neither its content nor the hidden file is.
  EXPECT_EQ(Sorted(out), Sorted({folder / "sub", folder / "x"}));
  EXPECT_TRUE(PathUtil::GetAllFilesInPath(folder.path() + "/", out));
  EXPECT_EQ(Sorted(out), Sorted({folder.path() + "//sub", folder.path() + "//x"})) << "the folder text is kept";
  // A missing folder counts as success with an empty list, so the return value does not tell
  // whether the folder exists.
  EXPECT_TRUE(PathUtil::GetAllFilesInPath(folder / "missing", out));
  EXPECT_TRUE(out.empty());
}

// The wide overload goes down through all subfolders and returns files only, hidden ones included,
// unlike the narrow overload, which stays on one level, lists folders and skips hidden entries.
TEST(PathUtilListing, DeepWideListingNamesEveryFileOnce) {
  TempFolder folder;
  fs::create_directories(folder / "a/b/c");
  PutFile(folder / "top", "");
  PutFile(folder / ".hidden", "");
  PutFile(folder / "a/one", "");
  PutFile(folder / "a/b/two", "");
  PutFile(folder / "a/b/c/\xC3\xA9", "");
  PutFile(folder / "a/b/c/bad\xFFname", "");                       // no wide form: left out
  fs::create_directory_symlink(folder.path(), folder / "a/loop");  // must not go round for ever
  std::vector<std::wstring> out{L"stale"};
  EXPECT_TRUE(PathUtil::GetAllFilesInPath(Wide(folder.path()), out));
  std::sort(out.begin(), out.end());
  const std::wstring root = Wide(folder.path());
  std::vector<std::wstring> expected{root + L"/.hidden", root + L"/a/b/c/\u00e9", root + L"/a/b/two", root + L"/a/one",
                                     root + L"/top"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(out, expected);
}

TEST(PathUtilFiles, WriteThenReadBytesExactly) {
  TempFolder folder;
  const std::string path = folder / "data.bin";
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end. Nine bytes: three binary ones, four letters, then \r and \n.
  const std::string bytes("\0\x01\xFFtext\r\n", 9);
  EXPECT_TRUE(PathUtil::WriteFileContents(path, bytes));
  std::string text = "stale";
  EXPECT_TRUE(PathUtil::ReadFileContents(path, text));
  EXPECT_EQ(text, bytes);

  // Three bytes over the earlier nine: if the old file were only overwritten from the start, six
  // old bytes would remain at the end.
  const std::vector<unsigned char> shorter{1, 2, 3};
  EXPECT_TRUE(PathUtil::WriteFileContents(path, shorter));
  // Starts with one byte of value 9, which must be gone after the read.
  std::vector<unsigned char> read{9};
  EXPECT_TRUE(PathUtil::ReadFileContents(path, read));
  EXPECT_EQ(read, shorter) << "the whole file is replaced";
  read.clear();
  EXPECT_TRUE(PathUtil::ReadFileContents(Wide(path), read));
  EXPECT_EQ(read, shorter);

  EXPECT_TRUE(PathUtil::WriteFileContents(path, std::string()));
  EXPECT_TRUE(PathUtil::ReadFileContents(path, text));
  EXPECT_EQ(text, "");
  // The written file must be the only entry, counted after several writes to the same path.
  std::vector<std::string> entries;
  PathUtil::GetAllFilesInPath(folder.path(), entries);
  EXPECT_EQ(entries.size(), 1u) << "no temporary file is left behind";
}

// A write that puts a new file in place of the old one could lose its mode, or turn a link into a
// plain file. Both must survive: 0600 stays 0600, and the text arrives in the file the link points
// at.
TEST(PathUtilFiles, ReplacingKeepsPermissionsAndFollowsLinks) {
  TempFolder folder;
  const std::string secret = folder / "secret";
  PutFile(secret, "old");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  PathUtil::WriteFileContents(secret, std::string("new"));
  struct stat info;
  ASSERT_EQ(::stat(secret.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  const std::string link = folder / "link";
  fs::create_symlink(secret, link);
  PathUtil::WriteFileContents(link, std::string("through"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileText(secret), "through");
}

TEST(PathUtilFiles, FailuresThrowStatusFiveWithTheSystemText) {
  TempFolder folder;
  struct Case {
    const char* what;
    std::function<void()> operation;
    int errorNumber;
  };
  std::string text;
  std::vector<unsigned char> bytes;
  // Each operation captures the folder and the buffers by reference, and runs only when
  // CaughtError calls it in the loop below.
  const Case cases[] = {
      {"read missing", [&] { PathUtil::ReadFileContents(folder / "missing", text); }, ENOENT},
      {"read bytes missing", [&] { PathUtil::ReadFileContents(folder / "missing", bytes); }, ENOENT},
      {"read a folder", [&] { PathUtil::ReadFileContents(folder.path(), text); }, EISDIR},
      {"write in missing folder", [&] { PathUtil::WriteFileContents(folder / "no/file", std::string("x")); }, ENOENT},
      {"write over a folder", [&] { PathUtil::WriteFileContents(folder.path(), std::string("x")); }, EISDIR},
      {"delete missing", [&] { PathUtil::_DeleteFile(folder / "missing", true); }, ENOENT},
  };
  for (const Case& c : cases) {
    auto error = CaughtError(c.operation);
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->status, kCommonStatusExceptionThrown) << c.what;
    EXPECT_EQ(error->errorNumber, c.errorNumber) << c.what;
    // For these failures the message is the system's own text for the error number, unlike a
    // failed append, which has a fixed message.
    EXPECT_EQ(error->message, std::strerror(c.errorNumber)) << c.what;
    EXPECT_EQ(error->detail, "") << c.what;
  }
  // A default-constructed directory_iterator is the end iterator, so equality means that the
  // folder is empty.
  EXPECT_EQ(fs::directory_iterator(folder.path()), fs::directory_iterator()) << "failed writes leave nothing";
}

TEST(PathUtilFiles, AppendCreatesThenAppends) {
  TempFolder folder;
  const std::string log = folder / "log.txt";
  EXPECT_TRUE(PathUtil::AppendFileContents(log, "first\n"));
  EXPECT_TRUE(PathUtil::AppendFileContents(log, "second\n"));
  EXPECT_EQ(FileText(log), "first\nsecond\n");

  // Appending to a folder fails with a fixed message in place of the system text, so code that
  // tells errors apart by message must treat appends separately.
  auto error = CaughtError([&] { PathUtil::AppendFileContents(folder.path(), "x"); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->status, kCommonStatusExceptionThrown);
  EXPECT_EQ(error->message, "Unable to append to file");
  EXPECT_EQ(error->detail, "");
}

// Records the disk steps of an append and, at the step named `intrudeAt`, writes the
// file itself as a second writer would (another session appending at the same moment).
struct AppendWatch {
  // The hook is a static function without an object, so what it records and what it is told are
  // static too. They keep their values between cases, and each case must set them again.
  static inline std::vector<std::string> steps;
  static inline std::string intrudeAt;
  static inline std::string intruderPath;
  static int Hook(const char* step, int, size_t, size_t*) {
    steps.push_back(step);
    // The hook runs before its step is carried out, so a file made at "link file" already holds
    // the name when the link is tried. An empty intrudeAt equals no step name and never intrudes.
    if (step == intrudeAt) std::ofstream(intruderPath, std::ios::binary) << "theirs;";
    // Zero lets the step go ahead as usual.
    return 0;
  }
};

// A new file is written under another name and then linked to its final one. Linking fails if the
// name exists, where a rename would replace the other writer's file. In the third case the link
// finds "theirs;" there, so the code turns to a plain append and the result is "theirs;mine;".
TEST(PathUtilFiles, AppendKeepsAnotherWritersTextAndIsSynced) {
  struct Case {
    const char* what;
    bool fileExists;
    std::string intrudeAt;  // where the other writer creates the file; "" for never
    std::string expected;
    std::vector<std::string> steps;
  } cases[] = {
      {"appending to a file", true, "", "before;mine;", {"append file", "sync appended file"}},
      {"creating the file",
       false,
       "",
       "mine;",
       {"create file", "write file", "sync file", "link file", "sync folder after link"}},
      {"creating it as another writer does",
       false,
       "link file",
       "theirs;mine;",
       {"create file", "write file", "sync file", "link file", "append file", "sync appended file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string events = folder / "events";
    if (c.fileExists) std::ofstream(events, std::ios::binary) << "before;";
    AppendWatch::steps.clear();
    AppendWatch::intrudeAt = c.intrudeAt;
    AppendWatch::intruderPath = events;
    disk_steps::SetHook(AppendWatch::Hook);
    const bool appended = PathUtil::AppendFileContents(events, "mine;");
    // The hook is removed before the checks, so nothing that follows is recorded or changed by it.
    disk_steps::SetHook(nullptr);
    EXPECT_TRUE(appended);
    EXPECT_EQ(FileText(events), c.expected);
    EXPECT_EQ(AppendWatch::steps, c.steps);
    // One entry, the events file itself: the temporary name must be gone in all three cases, also
    // when the link was refused.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
  }
}

// Refuses one step of an append as a disk that fills up would: an append lets half its
// bytes through first, a sync fails after the whole text was written.
struct RefusedAppendStep {
  static inline std::string refusedStep;
  static int Hook(const char* step, int usualError, size_t size, size_t* partial) {
    if (step != refusedStep) return 0;
    // A null partial marks a step that has no byte count to cut short. For the 100000 bytes
    // appended below, 50000 get through before the error.
    if (partial) *partial = size / 2;
    // Each step passes in the error it would typically fail with, so the hook can return that
    // without knowing the steps.
    return usualError;
  }
};

TEST(PathUtilFiles, ARefusedAppendLeavesTheFileAsItWas) {
  // The two steps fail at different points: the first with half of the new text in the file, the
  // second with all of it. Either way the file must be cut back to its four old bytes.
  for (const char* step : {"append file", "sync appended file"}) {
    SCOPED_TRACE(step);
    TempFolder folder;
    const std::string events = folder / "events";
    std::ofstream(events, std::ios::binary) << "YWI=";
    RefusedAppendStep::refusedStep = step;
    disk_steps::SetHook(RefusedAppendStep::Hook);
    auto error = CaughtError([&] { PathUtil::AppendFileContents(events, std::string(100000, 'c')); });
    disk_steps::SetHook(nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, "Unable to append to file");
    // Running out of space is the usual error of the append step, an input/output error that of
    // the sync step.
    EXPECT_EQ(error->errorNumber, std::string(step) == "append file" ? ENOSPC : EIO);
    // A leftover fragment would corrupt the file for good, because later appends would go behind
    // it.
    EXPECT_EQ(FileText(events), "YWI=");
    // The next append follows the old text, not a fragment of the refused one.
    EXPECT_TRUE(PathUtil::AppendFileContents(events, "ZA=="));
    EXPECT_EQ(FileText(events), "YWI=ZA==");
  }
}

TEST(PathUtilFiles, TildeMeansHomeForWritesOnly) {
  TempFolder home;
  EnvironmentOverride homeVariable("HOME", home.path().c_str());
  EXPECT_TRUE(PathUtil::WriteFileContents("~/name", std::string("in home")));
  EXPECT_EQ(FileText(home / "name"), "in home");
  // Exists takes the tilde literally and looks for a folder of that name, so a path that was just
  // written can be reported as missing. Callers have to expand it before asking.
  EXPECT_FALSE(PathUtil::Exists("~/name"));
  EXPECT_TRUE(PathUtil::Exists(home / "name"));
  EXPECT_TRUE(PathUtil::Exists(Wide(home / "name")));
  // An append to a path that does not exist as written creates it the way a write does.
  EXPECT_TRUE(PathUtil::AppendFileContents("~/appended", "a"));
  EXPECT_EQ(FileText(home / "appended"), "a");
}

TEST(PathUtilFiles, FileStatsLeaveErrnoAtZero) {
  TempFolder folder;
  PutFile(folder / "five", "12345");
  struct stat info;
  // A value set beforehand shows that the call itself resets errno.
  errno = EBADF;
  EXPECT_TRUE(PathUtil::GetFileStats(folder / "five", info));
  EXPECT_EQ(info.st_size, 5);
  EXPECT_EQ(errno, 0);
  // errno is zero even after a failure, so only the return value tells whether the file was found.
  EXPECT_FALSE(PathUtil::GetFileStats(folder / "missing", info));
  EXPECT_EQ(errno, 0);
}

TEST(PathUtilFiles, CreateFolderMakesParentsAndNeverThrows) {
  TempFolder folder;
  EXPECT_TRUE(PathUtil::CreateFolder(folder / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
  EXPECT_TRUE(PathUtil::CreateFolder(folder / "a/b/c/")) << "an existing folder is success";
  PutFile(folder / "file", "");
  // A plain file in the way, at the end of the path or in the middle of it, gives false and not an
  // exception; an empty path does the same.
  EXPECT_FALSE(PathUtil::CreateFolder(folder / "file"));
  EXPECT_FALSE(PathUtil::CreateFolder(folder / "file/below"));
  EXPECT_FALSE(PathUtil::CreateFolder(""));
  EXPECT_TRUE(PathUtil::CreateFolder(Wide(folder.path()) + L"/w\u00e9"));
  EXPECT_TRUE(fs::is_directory(folder / "w\xC3\xA9"));
}

TEST(PathUtilFiles, DeleteRemovesFoldersWholeButNotWhatLinksPointAt) {
  TempFolder folder;
  TempFolder outside;
  PutFile(outside / "keep", "k");
  fs::create_directories(folder / "tree/sub");
  PutFile(folder / "tree/sub/f", "");
  PutFile(folder / "tree/.hidden", "");
  // The link leads to a second folder outside the tree. Deleting must remove the link itself and
  // not follow it, or the file "keep" would be lost.
  fs::create_symlink(outside.path(), folder / "tree/link");
  EXPECT_TRUE(PathUtil::_DeleteFile(folder / "tree", true));
  EXPECT_FALSE(fs::exists(folder / "tree"));
  EXPECT_EQ(FileText(outside / "keep"), "k");

  PutFile(folder / "f", "");
  // Starts at 0, which the last check of this test expects to find unchanged after a deletion, an
  // ignored miss and a thrown error.
  unsigned int errorCode = 0;
  EXPECT_TRUE(PathUtil::TryDeleteFile(folder / "f", true, errorCode));
  EXPECT_FALSE(fs::exists(folder / "f"));
  // The flag decides what a missing file means: true makes it an error that is thrown, false
  // counts it as success.
  EXPECT_TRUE(PathUtil::_DeleteFile(folder / "f", false)) << "missing counts as deleted";
  EXPECT_TRUE(PathUtil::TryDeleteFile(folder / "f", false, errorCode));
  auto error = CaughtError([&] { PathUtil::TryDeleteFile(folder / "f", true, errorCode); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->status, kCommonStatusExceptionThrown);
  EXPECT_EQ(errorCode, 0u) << "the code is left as the caller set it";
}

// Runs `operation` with our standard output pointed at a file; returns what reached it.
template <typename Operation>
std::string StandardOutputDuring(const TempFolder& folder, Operation operation) {
  // Text still buffered from before must go to the real output first, or it would end up in the
  // capture.
  std::fflush(stdout);
  // Keeps the real output under a spare descriptor. The switch is made on descriptor 1 and not on
  // the stdout stream, so that programs started by the operation are captured as well.
  const int saved = ::dup(1);
  const int capture = ::open((folder / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(capture, 1);
  ::close(capture);
  operation();
  // Flushed again before switching back, so that all text printed during the operation lands in
  // the file.
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  return FileText(folder / "stdout");
}

TEST(PathUtilUnzip, ExtractsQuietlyAndReportsFailure) {
  TempFolder folder;
  PutFile(folder / "not-a-zip", "plain text");
  // Starts as true, so that the expected false must come from the call.
  bool result = true;
  std::string printed =
      StandardOutputDuring(folder, [&] { result = PathUtil::UnzipToPath(folder / "not-a-zip", folder / "out"); });
  EXPECT_FALSE(result);
  EXPECT_EQ(printed, "");

  // The failure case above runs on every machine; only the part that needs a real archive is
  // skipped when a tool is missing.
  if (::access("/usr/bin/zip", X_OK) != 0 || ::access("/usr/bin/unzip", X_OK) != 0) {
    GTEST_SKIP() << "zip and unzip are not installed";
  }
  fs::create_directory(folder / "src");
  PutFile(folder / "src/inside.txt", "packed");
  // The command changes into src first, so the archive holds the bare name inside.txt without a
  // folder in front.
  const std::string command = "cd '" + folder.path() + "/src' && /usr/bin/zip -q ../archive.zip inside.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The target has a space in its name and does not exist yet, so this also checks that the path
  // stays in one piece and that the folder gets created.
  printed =
      StandardOutputDuring(folder, [&] { result = PathUtil::UnzipToPath(folder / "archive.zip", folder / "out dir"); });
  EXPECT_TRUE(result);
  EXPECT_EQ(printed, "") << "the tool's listing must not reach our standard output";
  EXPECT_EQ(FileText(folder / "out dir/inside.txt"), "packed");
  // "-o": a second run overwrites without asking.
  PutFile(folder / "out dir/inside.txt", "changed");
  EXPECT_TRUE(PathUtil::UnzipToPath(folder / "archive.zip", folder / "out dir"));
  EXPECT_EQ(FileText(folder / "out dir/inside.txt"), "packed");

  // Relative names that look like the tool's options are still names.
  fs::copy_file(folder / "archive.zip", folder / "-l.zip");
  const fs::path before = fs::current_path();
  // Such names only occur as relative paths, since a full path starts with a slash, so the test
  // has to work from inside the folder.
  fs::current_path(folder.path());
  result = PathUtil::UnzipToPath("-l.zip", "-d");
  // Restored before the checks and before the folder is deleted, because the working directory
  // belongs to the whole process and later tests would inherit it.
  fs::current_path(before);
  EXPECT_TRUE(result);
  EXPECT_EQ(FileText(folder / "-d/inside.txt"), "packed");
}

}  // namespace
