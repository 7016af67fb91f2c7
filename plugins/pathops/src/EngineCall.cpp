// A fresh engine per call, released as soon as the call returns; the engine's limit
// errors become the request's error.
#include "EngineCall.h"

#include <memory>

#include "PathBooleanEngine.h"
#include "util/CommonError.h"

namespace engine_call {

namespace {

// The output text belongs to this call, so when the engine throws, the caller gets the exception
// and no half-written text. Only the engine's limit error is translated, with the request's name
// put before its reason; any other exception passes through unchanged.
template <typename Run>
std::string Guarded(const char* request, Run&& run) {
  try {
    std::string out;
    const auto engine = std::make_unique<PathBooleanEngine>();
    run(*engine, out);
    return out;
  } catch (const PathEngineLimitError& limit) {
    common_throw_error(kCommonStatusInvalidParameter, std::string(request) + ": " + limit.what(), "");
  }
}

}  // namespace

std::string CombinePathTexts(const std::string& pathA, const std::string& pathB, BooleanOperation operation,
                             const char* request) {
  return Guarded(request, [&](PathBooleanEngine& engine, std::string& out) {
    engine.CombinePaths(out, pathA.c_str(), pathB.c_str(), CodeOf(operation));
  });
}

std::string WeldPathTexts(const std::vector<std::string>& paths, const char* request, WrittenPathNodes* notes) {
  return Guarded(request, [&](PathBooleanEngine& engine, std::string& out) {
    // The notes are handed over before the weld because the engine fills them while it writes.
    engine.NoteWrittenNodes(notes);
    engine.WeldPaths(out, paths);
    if (notes == nullptr) return;
    // The comparison needs the finished text and has to come before the pointer is cleared; `out`
    // is a local of Guarded and is gone once the call returns.
    notes->continued = notes->StandFor(out);
    notes->text = nullptr;
  });
}

bool WeldPathNodes(const std::vector<PathNodeList>& paths, const char* request, std::string& welded,
                   WrittenPathNodes* notes) {
  // Guarded returns only the text, so the engine's verdict leaves the lambda through this
  // variable. If Guarded throws, `welded` keeps its old value; on false it has been overwritten
  // and must not be taken as the weld.
  bool done = false;
  welded = Guarded(request, [&](PathBooleanEngine& engine, std::string& out) {
    engine.NoteWrittenNodes(notes);
    done = engine.WeldPathNodes(out, paths);
    if (notes == nullptr || !done) return;
    notes->continued = notes->StandFor(out);
    notes->text = nullptr;
  });
  return done;
}

}  // namespace engine_call
