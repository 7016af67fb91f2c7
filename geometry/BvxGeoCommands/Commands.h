// Commands: the root "bvxgeo-cli" of the geometry command line, through which every one of
// the engine's 93 geometry commands runs, its two process-wide text streams, and
// execute(), which runs one command line inside the process and hands back what it
// printed.
//
// Every subcommand prints its result lines to Commands::outputStream(). Outside execute()
// that stream also writes to standard output and the error stream to standard error;
// inside, both are swapped for fresh history-only streams and put back afterwards, so runs
// may nest on one thread. Calls must not overlap across threads.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx {

class Commands {
 public:
  // A text sink that keeps everything written to it and, by its target, also writes it to
  // the process's standard output or standard error (through the buffered C streams).
  class Stream {
   public:
    enum class Target { historyOnly, standardOut, standardError };

    explicit Stream(Target target) : mTarget(target) {}

    Target target() const { return mTarget; }
    const std::string& history() const { return mHistory; }

    void write(std::string_view text);
    // The same, taking the text over where nothing has been written yet.
    void take(std::string&& text);
    // The items separated by `separator`, then `terminator`, each through write().
    void print(std::string_view item, std::string_view terminator = "\n");
    void print(std::span<const std::string> items, std::string_view separator = " ",
               std::string_view terminator = "\n");
    // Hands over everything written so far and forgets it. A long-running shell whose
    // history nobody reads drops it after each command line, so it does not grow without
    // end.
    std::string takeHistory() { return std::exchange(mHistory, std::string()); }

   private:
    // The text to the stream's target, if it has one besides the history.
    void echo(std::string_view text) const;

    Target mTarget;
    std::string mHistory;
  };

  // What one command line printed: its output text, and its error text, which is empty
  // exactly when the run succeeded without writing to the error stream.
  struct Result {
    std::string output;
    std::string error;
  };

  // The longest answer a command hands over: the service's frames and the C library's
  // lengths count bytes in signed 32 bits, and a protocol-buffer message holds no more.
  static constexpr std::size_t mostAnswerBytes = 2'147'483'647;

  static constexpr std::string_view name = "bvxgeo-cli";
  static constexpr std::string_view version = "0.5.11";

  // The root and its 93 subcommands, in their fixed order.
  static const CommandConfiguration& configuration();

  // The process-wide streams, made on first use: standard output and standard error.
  static Stream& outputStream();
  static Stream& errorStream();

  // Runs one command line with fresh history-only streams: `arguments` starts with the
  // subcommand name (absent: the process's own arguments after the program name). On
  // failure (help and version requests included) the error text is what the error stream
  // received, a line feed, and the full message. Never throws, never ends the process;
  // both streams are back as they were when it returns.
  static Result execute(std::optional<std::vector<std::string>> arguments = std::nullopt);
  // The same against another root: a program of its own built on this parser, or a test.
  static Result execute(const CommandConfiguration& root, std::span<const std::string> arguments);

  // Runs one command line with the process's streams as they are, as a program's main
  // does: help and the version go to standard output (status 0); words the command does
  // not take to standard error (status 64); a failed run too (status 1). Returns the
  // status for the caller to end with.
  static int main(std::span<const std::string> arguments);
  static int main(const CommandConfiguration& root, std::span<const std::string> arguments);
};

// One result line: the item and a line feed on the output stream.
void printLine(std::string_view line);
// The same for a text the caller lets go of: a large result is moved, not copied.
void printTakenLine(std::string&& line);

}  // namespace bvx
