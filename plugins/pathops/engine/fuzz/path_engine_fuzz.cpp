// libFuzzer target for the path engine's text readers, its two-path operation and its
// weld: the input is an operation byte and path texts separated by zero bytes (the
// operation takes the first two; the weld, operation 3, takes them all). The engine's
// limit errors (work budget, coordinate range) are answers, not failures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTokenReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t operation = static_cast<int8_t>(data[0]) % 5;  // 4 and negatives: no operation
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> texts;
  for (size_t start = 0;;) {
    const size_t split = rest.find('\0', start);
    texts.push_back(rest.substr(start, split == std::string::npos ? std::string::npos : split - start));
    if (split == std::string::npos) break;
    start = split + 1;
  }
  const std::string& a = texts[0];
  const std::string b = texts.size() > 1 ? texts[1] : std::string();

  // The readers on the raw bytes, bounded by the explicit end.
  size_t position = 0;
  while (position < rest.size()) {
    const size_t before = position;
    if (ReadPathCommand(rest.data(), position, rest.size()) == 0) ReadPathNumber(rest.data(), position, rest.size());
    if (position == before) ++position;
  }

  std::string out;
  try {
    PathBooleanEngine engine;
    if (operation == 3) {
      engine.WeldPaths(out, texts);
    } else {
      engine.CombinePaths(out, a.c_str(), b.c_str(), operation);
    }
  } catch (const PathEngineLimitError&) {
    out.clear();
  }
  // The result must read back.
  try {
    PathBooleanEngine again;
    std::string roundTrip;
    again.CombinePaths(roundTrip, out.c_str(), "", 0);
  } catch (const PathEngineLimitError&) {
  }
  try {
    PathBooleanEngine overlaps;
    overlaps.HasOverlappingContours(a.c_str());
  } catch (const PathEngineLimitError&) {
  }
  return 0;
}
