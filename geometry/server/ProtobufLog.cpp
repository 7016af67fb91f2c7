// The server's handler of the protocol-buffer runtime's messages.
#include "server/ProtobufLog.h"

#include <google/protobuf/stubs/logging.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace bvx::server {

namespace {

// Enough to tell what kind of input came, and far below the 4 KiB that the smallest pipe
// a host may give standard error holds: the lines are cut to this length.
constexpr int mostMessagesShown = 8;
constexpr std::size_t mostMessageBytes = 300;

int messagesSeen = 0;

void writeLine(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}

void showBounded(google::protobuf::LogLevel, const char*, int, const std::string& message) {
  ++messagesSeen;
  if (messagesSeen <= mostMessagesShown) {
    std::string line = "bvxgeo-server: protocol-buffer runtime: ";
    line.append(message, 0, mostMessageBytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    writeLine(line + "\n");
  } else if (messagesSeen == mostMessagesShown + 1) {
    writeLine("bvxgeo-server: further messages of the protocol-buffer runtime are not shown\n");
  }
}

}  // namespace

void keepProtobufMessagesBounded() { google::protobuf::SetLogHandler(&showBounded); }

}  // namespace bvx::server
