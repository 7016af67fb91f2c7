// canvas-image-download: declared so that its command line parses as callers write it, but
// disabled: every run fails with "disabled". Its arguments are hidden, and hidden arguments
// are never echoed, so no message repeats the user name or password it was handed.
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/DocumentCommands.h"

namespace bvx::command_groups {

namespace {

struct CanvasImageDownload final : ParsableCommand {
  bool resetKeychain = false;
  std::string mNumbers;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::string delimiter = ",";

  void run() override { throw CommandError("disabled"); }
};

}  // namespace

const CommandConfiguration& canvasImageDownloadConfiguration() {
  static const CommandConfiguration configuration = subcommand<CanvasImageDownload>(
      "CanvasImageDownload", "This command is disabled on this platform",
      {flag(&CanvasImageDownload::resetKeychain, "resetKeychain", longName, "").hidden(),
       positional(&CanvasImageDownload::mNumbers, "mNumbers", "").hidden(),
       optionalPositional(&CanvasImageDownload::username, "username", "").hidden(),
       optionalPositional(&CanvasImageDownload::password, "password", "").hidden(),
       option(&CanvasImageDownload::delimiter, "delimiter", longName, "").hidden()});
  return configuration;
}

}  // namespace bvx::command_groups
