// libFuzzer target for the parsing side of the geometry command line: the input is an
// argument vector, words separated by zero bytes. Every vector must parse or fail with a
// full message, and every word a text form reads must write a text that reads back to the
// same written text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/Commands.h"

namespace {

template <class T>
void writtenTextIsStable(const std::string& word) {
  const std::optional<T> value = bvx::ArgumentResultConvertable<T>::fromArgument(word);
  if (!value) return;
  const std::string written = bvx::argumentText(*value);
  const std::optional<T> again = bvx::ArgumentResultConvertable<T>::fromArgument(written);
  if (!again || bvx::argumentText(*again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = input.find('\0', start);
    words.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }

  try {
    const bvx::Invocation invocation = bvx::parseCommandLine(bvx::Commands::configuration(), words);
    if (!invocation.command) std::abort();
  } catch (const bvx::CommandLineFailure& failure) {
    if (failure.fullMessage().empty()) std::abort();
  }

  for (const std::string& word : words) {
    writtenTextIsStable<double>(word);
    writtenTextIsStable<std::int64_t>(word);
    writtenTextIsStable<bvx::Point>(word);
    writtenTextIsStable<bvx::Rectangle>(word);
    writtenTextIsStable<bvx::Inset>(word);
    writtenTextIsStable<bvx::Transform>(word);
    writtenTextIsStable<bvx::Curve>(word);
    writtenTextIsStable<bvx::Contour>(word);
    writtenTextIsStable<bvx::Path>(word);
    writtenTextIsStable<bvx::Curve::CanonicalType>(word);
    writtenTextIsStable<bvx::Color>(word);
  }
  return 0;
}
