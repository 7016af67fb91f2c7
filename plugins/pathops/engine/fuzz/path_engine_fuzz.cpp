// libFuzzer target for the path engine's text readers and its two-path operation: the
// input is an operation byte and two path texts separated by a zero byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PathBooleanEngine.h"
#include "PathTextReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t operation = static_cast<int8_t>(data[0]) % 5;  // 3, 4 and negatives: no operation
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = rest.find('\0');
  const std::string a = rest.substr(0, split);
  const std::string b = split == std::string::npos ? std::string() : rest.substr(split + 1);

  // The readers on the raw bytes, bounded by the explicit end.
  size_t position = 0;
  while (position < rest.size()) {
    const size_t before = position;
    if (ReadPathCommand(rest.data(), position, rest.size()) == 0) ReadPathNumber(rest.data(), position, rest.size());
    if (position == before) ++position;
  }

  PathBooleanEngine engine;
  std::string out;
  engine.CombinePaths(out, a.c_str(), b.c_str(), operation);
  // The result must read back.
  PathBooleanEngine again;
  std::string roundTrip;
  again.CombinePaths(roundTrip, out.c_str(), "", 0);
  PathBooleanEngine overlaps;
  overlaps.HasOverlappingContours(a.c_str());
  return 0;
}
