// Reading one canvas, and finding the canvases of one entity, in offline libraries of
// 1,000 and 10,000 canvases: the time per read should stay near constant as the library
// grows. The store is opened as a session opens it (its schema brought up to date), on
// a library whose rows and files were laid down directly beforehand, three entity links
// per canvas.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LocalDataUtil.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUser = 5;
// Base64 of 48 bytes, as a host hands over its shared key.
const std::string kSharedKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v";
constexpr int kLinksPerCanvas = 3;
// Reads visit the canvases in this stride, so that neighbouring reads do not meet the
// same database pages (coprime with both library sizes).
constexpr int64_t kReadStride = 7919;

void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// A user store with `count` canvases 1..count, entity links (i, i), (i, i + count),
// (i, i + 2 count), in a folder of its own that goes with it.
class Library {
 public:
  explicit Library(int count) : mCount(count) {
    std::string pattern = (fs::temp_directory_path() / "localdata-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mRoot = pattern;
    const std::string appData = (mRoot / "AppData").string();
    std::string key;
    {
      LocalDataUtil created(kUser, "", appData, Files::LocalDataDirectoryName, kSharedKey, false);
      key = created.GetStoredUserPacket().user_key();
    }
    LayDown(appData, key);
    mStore = std::make_unique<LocalDataUtil>(kUser, "", appData, Files::LocalDataDirectoryName, kSharedKey, false);
  }
  ~Library() {
    mStore.reset();
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

  LocalDataUtil& Store() { return *mStore; }
  int Count() const { return mCount; }

 private:
  void LayDown(const std::string& appData, const std::string& key) {
    const fs::path user = fs::path(appData) / Files::LocalDataDirectoryName / std::to_string(kUser);
    SQLite::Database db((user / Files::DefaultDatabaseFilename).string(), SQLite::OPEN_READWRITE);
    db.key(key);
    SQLite::Transaction transaction(db);
    SQLite::Statement canvas(db, "INSERT INTO Canvases VALUES (:CanvasID, :PathToCanvasDetails)");
    SQLite::Statement link(db, "INSERT INTO CanvasEntityIDs (CanvasID, EntityID) VALUES (:CanvasID, :EntityID)");
    for (int id = 1; id <= mCount; ++id) {
      const std::string folder = Files::Canvas::DirectoryName + "/" + std::to_string(id);
      canvas.bind(":CanvasID", id);
      canvas.bind(":PathToCanvasDetails", Files::LocalDataDirectoryName + "/" + std::to_string(kUser) + "/" + folder);
      canvas.exec();
      canvas.reset();
      for (int k = 0; k < kLinksPerCanvas; ++k) {
        link.bind(":CanvasID", id);
        link.bind(":EntityID", id + k * mCount);
        link.exec();
        link.reset();
      }
      fs::create_directories(user / folder);
      const std::string json = "{\"canvas\":" + std::to_string(id) + ",\"layers\":[" + std::string(400, ' ') + "]}";
      WriteFile(user / folder / Files::Canvas::JSONFileName, json);
      WriteFile(user / folder / Files::Canvas::DetailsFileName, "details of " + std::to_string(id));
      WriteFile(user / folder / Files::Canvas::PreviewImageFileName, std::string(200, 'p'));
    }
    transaction.commit();
  }

  int mCount;
  fs::path mRoot;
  std::unique_ptr<LocalDataUtil> mStore;
};

void ReadOneCanvas(benchmark::State& state, Library* library) {
  int64_t next = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    next = (next + kReadStride) % library->Count();
    const auto canvases = library->Store().GetCanvasData({next + 1});
    bytes += canvases.at(0).canvas_json().size();
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["canvases"] = library->Count();
}

void CanvasesOfOneEntity(benchmark::State& state, Library* library) {
  int64_t next = 0;
  size_t found = 0;
  for (auto _ : state) {
    next = (next + kReadStride) % (int64_t(kLinksPerCanvas) * library->Count());
    found += library->Store().GetCanvasesForEntityIDs({static_cast<uint32_t>(next + 1)}).at(0).canvas_ids_size();
  }
  benchmark::DoNotOptimize(found);
  state.counters["canvases"] = library->Count();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::map<int, std::unique_ptr<Library>> libraries;
  for (const int count : {1000, 10000}) {
    Library* library = (libraries[count] = std::make_unique<Library>(count)).get();
    const std::string size = std::to_string(count);
    benchmark::RegisterBenchmark(("ReadOneCanvas/" + size).c_str(), ReadOneCanvas, library);
    benchmark::RegisterBenchmark(("CanvasesOfOneEntity/" + size).c_str(), CanvasesOfOneEntity, library);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
