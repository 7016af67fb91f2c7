// Runs a fuzz target's entry point once on every input of its committed corpus, the way
// libFuzzer's standalone reproducers do, so the ordinary sanitized build (any compiler,
// no libFuzzer runtime) proves that every input found so far is still handled. A crash
// or sanitizer report ends the run with the input's name printed just before it.
//
//   <target>_replay <corpus folder or input file>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool ReadWhole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Inputs in name order, so a failing run names the same input on every machine.
std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& place, std::error_code& error) {
  std::vector<std::filesystem::path> inputs;
  if (!std::filesystem::is_directory(place, error)) {
    if (!error) inputs.push_back(place);
    return inputs;
  }
  for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf("usage: %s <corpus folder or input file>...\n", argv[0]);
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder or input file>...\n", argv[0]);
    return 2;
  }
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    const std::vector<std::filesystem::path> inputs = InputsOf(argv[i], error);
    if (error) {
      std::fprintf(stderr, "cannot list %s: %s\n", argv[i], error.message().c_str());
      return 2;
    }
    for (const auto& input : inputs) {
      std::vector<uint8_t> bytes;
      if (!ReadWhole(input, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 2;
      }
      std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
      // A heap copy of exactly the input's size, so a read one past its end is caught,
      // and never a null pointer, not even for an empty input.
      std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
      std::copy(bytes.begin(), bytes.end(), exact.get());
      LLVMFuzzerTestOneInput(exact.get(), bytes.size());
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 2;
  }
  std::fprintf(stderr, "replayed %zu inputs\n", replayed);
  return 0;
}
