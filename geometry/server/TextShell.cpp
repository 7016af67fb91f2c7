// The text shell: command lines of the command set, one per line, printing straight to
// the process's streams.
#include <cerrno>

#include "BvxGeoCommands/Commands.h"
#include "server/ServerShells.h"

namespace bvx::server {

namespace {

// Turns a line of input into words and runs them as a command. processCommand reads the line, has
// splitCommandLine cut it at the quotes, with addWords splitting the unquoted pieces, and passes
// the words to parseAndRun. A failure is thrown on only after both streams are flushed and their
// histories taken.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void addWords(std::string_view text, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isWhiteSpace(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
}

}  // namespace

std::string readCommandLine(std::FILE* input) {
  std::string line;
  while (true) {
    const int c = std::getc(input);
    if (c == EOF) {
      // A signal can interrupt the read and look like the end of input; clearing the error flag
      // lets reading go on.
      if (std::ferror(input) && errno == EINTR) {
        std::clearerr(input);
        continue;
      }
      return line;
    }
    if (c == '\n') return line;
    if (c < 0x80) line += static_cast<char>(c);
  }
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // Each quote flips the state, so a"b c"d gives the three words a, b c and d: a quote also ends
  // the word it touches.
  for (bool quoted = false;; quoted = !quoted) {
    const std::size_t quote = line.find('"', start);
    const std::string_view piece =
        line.substr(start, quote == std::string_view::npos ? quote : quote - start);
    if (quoted) {
      words.emplace_back(piece);
    } else {
      addWords(piece, words);
    }
    if (quote == std::string_view::npos) return words;
    start = quote + 1;
  }
}

void processCommand(std::FILE* input) {
  const std::vector<std::string> words = splitCommandLine(readCommandLine(input));
  std::optional<CommandLineFailure> failure = parseAndRun(Commands::configuration(), words);
  // The host reads each line's results as they come; nobody reads the streams' history.
  std::fflush(stdout);
  std::fflush(stderr);
  Commands::outputStream().takeHistory();
  Commands::errorStream().takeHistory();
  if (failure) throw std::move(*failure);
}

}  // namespace bvx::server
