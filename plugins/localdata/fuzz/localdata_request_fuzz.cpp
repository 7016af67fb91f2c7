// The local-data program's request reading and dispatch on any byte stream: the input is
// what a host sends after the start request (frames of envelopes, damaged, cut short,
// oversized or negative ones among them), and the session loop reads and serves it as
// the program does, on a store of its own in a scratch folder. The names and paths of
// raw files, canvas ids, image and font ids, tag types, machine serials and the rest
// reach the store exactly as the bytes give them.
//
// Opening a store derives its key, which takes far longer than serving an input, so the
// store stays open from one input to the next; before each input it is brought back to
// the same state (its tables emptied, its folder cleared down to the database and the
// user packet), so that what an input does never depends on the inputs before it. An
// input that throws the store away (deletes the user, rebuilds) gets a new one.
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LocalDataInteraction.h"
#include "LocalDataNames.h"
#include "StaticValues.h"
#include "UserPacket.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUser = 5;
// Base64 of 48 bytes, as a host hands over its shared key.
const std::string kSharedKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v";

// Where the scratch folder is: on a memory file system when there is one, since every
// change of the store syncs its files, and a disk's syncs would slow the fuzzer down a
// hundredfold. Kept as characters, for the clean-up at exit.
char scratchRoot[4096];

void RemoveScratchFolder() {
  std::error_code ignored;
  fs::remove_all(scratchRoot, ignored);
}

// Made once and never destroyed: closing the store needs the crypto library, which ends
// its own life at exit first. Only the folder is removed then.
class ScratchStore {
 public:
  ScratchStore() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = base + "/localdata-fuzz-XXXXXX";
    if (pattern.size() >= sizeof scratchRoot || ::mkdtemp(pattern.data()) == nullptr) std::abort();
    pattern.copy(scratchRoot, pattern.size());
    mRoot = pattern;
    std::atexit(RemoveScratchFolder);
  }

  // The session, its store as every input finds it.
  LocalDataInteraction& Reset() {
    if (!mSession || !StillTheStoreOpened()) {
      OpenAfresh();
    } else {
      EmptyTables();
      ClearUserFolder();
    }
    return *mSession;
  }

 private:
  std::string AppData() const { return mRoot + "/AppData"; }
  std::string UserFolder() const {
    return AppData() + "/" + Files::LocalDataDirectoryName + "/" + std::to_string(kUser);
  }
  std::string DatabasePath() const { return UserFolder() + "/" + Files::DefaultDatabaseFilename; }
  std::string PacketPath() const {
    return UserFolder() + "/" + Files::UserSession::DirectoryName + "/" + Files::UserSession::UserPacketFileName;
  }

  bool StillTheStoreOpened() const {
    struct stat info;
    return ::stat(DatabasePath().c_str(), &info) == 0 && info.st_dev == mDevice && info.st_ino == mInode &&
           fs::exists(PacketPath());
  }

  void OpenAfresh() {
    mTables.reset();
    mSession.reset();
    std::error_code ignored;
    fs::remove_all(AppData(), ignored);
    mSession =
        std::make_unique<LocalDataInteraction>(kUser, "", kSharedKey, AppData(), Files::LocalDataDirectoryName, false);
    // A connection of our own to empty the tables, keyed as the store keys its own.
    std::string packetText;
    PathUtil::ReadFileContents(PacketPath(), packetText);
    const std::string userKey = user_packet::Decode(packetText, StaticValues::IDFileKeyBytes()).user_key();
    mTables = std::make_unique<SQLite::Database>(DatabasePath(), SQLite::OPEN_READWRITE);
    mTables->key(userKey);
    struct stat info;
    if (::stat(DatabasePath().c_str(), &info) != 0) std::abort();
    mDevice = info.st_dev;
    mInode = info.st_ino;
  }

  void EmptyTables() {
    std::vector<std::string> tables;
    SQLite::Statement names(*mTables, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.executeStep()) tables.push_back(names.getColumn(0).getString());
    for (const std::string& table : tables) mTables->exec("DELETE FROM \"" + table + "\"");
  }

  // Everything but the database and the user packet.
  void ClearUserFolder() {
    for (const auto& entry : fs::directory_iterator(UserFolder())) {
      const std::string name = entry.path().filename();
      if (name == Files::DefaultDatabaseFilename) continue;
      if (name != Files::UserSession::DirectoryName) {
        fs::remove_all(entry.path());
        continue;
      }
      for (const auto& inner : fs::directory_iterator(entry.path())) {
        if (inner.path().filename() != Files::UserSession::UserPacketFileName) fs::remove_all(inner.path());
      }
    }
  }

  std::string mRoot;
  std::unique_ptr<LocalDataInteraction> mSession;
  std::unique_ptr<SQLite::Database> mTables;
  dev_t mDevice = 0;
  ino_t mInode = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static ScratchStore& store = *new ScratchStore();
  // The answers are framed on standard output, which no one reads here.
  static FILE* answers = [] {
    FILE* sink = std::fopen("/dev/null", "w");
    if (!sink) std::abort();
    return sink;
  }();
  LocalDataInteraction& session = store.Reset();

  std::vector<std::uint8_t> bytes(data, data + size);
  FILE* input = ::fmemopen(bytes.data(), bytes.size(), "r");
  if (!input) std::abort();
  FILE* const standardInput = stdin;
  FILE* const standardOutput = stdout;
  stdin = input;
  stdout = answers;
  try {
    session.RunMessageLoop();
  } catch (CommonError* error) {
    // A failed write of an answer ends the session, as it ends the program.
    delete error;
  } catch (const std::exception&) {
    // A broken frame ends the session, as it ends the program.
  }
  stdin = standardInput;
  stdout = standardOutput;
  std::fclose(input);
  return 0;
}
