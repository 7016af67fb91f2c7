// The protobuf shell: one framed Command in, one framed CommandResponse out.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "BvxGeoProtobuf/ResponseEncoding.h"
#include "server/ServerShells.h"

namespace bvx::server {

int reserveStandardOutputForFrames() {
  // A host that stops reading must end the program through a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  const int frames = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (frames < 0) return STDOUT_FILENO;
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    ::close(frames);
    return STDOUT_FILENO;
  }
  return frames;
}

bool processProtobufMessage(int input, int output) {
  const FrameRead read = readProtobufMessage(input);
  switch (read.outcome) {
    case FrameRead::Outcome::endOfInput: return false;
    case FrameRead::Outcome::brokenOff:
      throw CommandError("The input ended inside a frame of " +
                         std::to_string(read.announcedLength) + " bytes; " +
                         std::to_string(read.payload.size()) + " arrived");
    case FrameRead::Outcome::lengthRefused:
      throw CommandError("Refused a frame announcing " + std::to_string(read.announcedLength) +
                         " bytes");
    case FrameRead::Outcome::message: break;
  }
  BvxGeo::Command command;
  // The host cannot tell which command an empty response answers; it gets one all the
  // same, so that every frame it sent is answered by exactly one frame.
  std::string response;
  if (command.ParseFromString(read.payload) &&
      command.type_case() != BvxGeo::Command::TYPE_NOT_SET) {
    response = encodedResponse(command);
  }
  if (!writeProtobufMessage(response, output)) {
    throw CommandError("Standard output no longer takes responses");
  }
  return true;
}

}  // namespace bvx::server
