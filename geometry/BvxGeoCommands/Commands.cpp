// The two process-wide streams and the two ways a command line runs: captured inside the
// process (execute) or printing straight to the process's streams (main).
#include "BvxGeoCommands/Commands.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

namespace bvx {

namespace {

// The module's only mutable state: the current streams, swapped by execute().
std::optional<Commands::Stream> currentOutputStream;
std::optional<Commands::Stream> currentErrorStream;

// Puts fresh history-only streams in place for its lifetime and the previous ones back
// when it ends, however the run ended.
class CapturedStreams {
 public:
  CapturedStreams()
      : mSavedOutput(std::move(Commands::outputStream())),
        mSavedError(std::move(Commands::errorStream())) {
    currentOutputStream.emplace(Commands::Stream::Target::historyOnly);
    currentErrorStream.emplace(Commands::Stream::Target::historyOnly);
  }
  ~CapturedStreams() {
    currentOutputStream = std::move(mSavedOutput);
    currentErrorStream = std::move(mSavedError);
  }
  CapturedStreams(const CapturedStreams&) = delete;
  CapturedStreams& operator=(const CapturedStreams&) = delete;

 private:
  Commands::Stream mSavedOutput;
  Commands::Stream mSavedError;
};

// The process's own arguments after the program name, as the kernel recorded them.
std::vector<std::string> processArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

void writeTo(std::FILE* file, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace

void Commands::Stream::write(std::string_view text) {
  mHistory.append(text);
  echo(text);
}

void Commands::Stream::take(std::string&& text) {
  if (!mHistory.empty()) {
    write(std::string_view(text));
    return;
  }
  // The first text written becomes the history itself: a large result is not held twice.
  echo(text);
  mHistory = std::move(text);
}

void Commands::Stream::echo(std::string_view text) const {
  switch (mTarget) {
    case Target::historyOnly: break;
    case Target::standardOut: writeTo(stdout, text); break;
    case Target::standardError: writeTo(stderr, text); break;
  }
}

void Commands::Stream::print(std::string_view item, std::string_view terminator) {
  write(item);
  write(terminator);
}

void Commands::Stream::print(std::span<const std::string> items, std::string_view separator,
                             std::string_view terminator) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) write(separator);
    write(items[i]);
  }
  write(terminator);
}

Commands::Stream& Commands::outputStream() {
  if (!currentOutputStream) currentOutputStream.emplace(Stream::Target::standardOut);
  return *currentOutputStream;
}

Commands::Stream& Commands::errorStream() {
  if (!currentErrorStream) currentErrorStream.emplace(Stream::Target::standardError);
  return *currentErrorStream;
}

Commands::Result Commands::execute(std::optional<std::vector<std::string>> arguments) {
  if (arguments) return execute(configuration(), *arguments);
  return execute(configuration(), processArguments());
}

Commands::Result Commands::execute(const CommandConfiguration& root,
                                   std::span<const std::string> arguments) {
  try {
    CapturedStreams captured;
    const std::optional<CommandLineFailure> failure = parseAndRun(root, arguments);
    Result result{outputStream().takeHistory(), errorStream().takeHistory()};
    if (failure) result.error += "\n" + failure->fullMessage();
    return result;
  } catch (...) {
    // Only memory can run out here, while the texts are handed over; the caller still
    // learns that the run failed.
    return {{}, "\nError: not enough memory to complete the command"};
  }
}

int Commands::main(std::span<const std::string> arguments) {
  return main(configuration(), arguments);
}

int Commands::main(const CommandConfiguration& root, std::span<const std::string> arguments) {
  const std::optional<CommandLineFailure> failure = parseAndRun(root, arguments);
  if (!failure) return 0;
  std::FILE* destination = failure->exitStatus() == 0 ? stdout : stderr;
  std::fflush(stdout);
  writeTo(destination, failure->fullMessage());
  writeTo(destination, "\n");
  std::fflush(destination);
  return failure->exitStatus();
}

void printLine(std::string_view line) { Commands::outputStream().print(line); }

void printTakenLine(std::string&& line) {
  line += '\n';
  Commands::outputStream().take(std::move(line));
}

}  // namespace bvx
