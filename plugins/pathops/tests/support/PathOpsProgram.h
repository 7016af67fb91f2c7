// Runs the path-operation program as the host does, in a home folder of its own so
// that the desktop, the logging marker and the logs are the test's to arrange.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "NativePathOperation.pb.h"
#include "testkit/ProgramRun.h"

namespace pathops_test {

using Envelope = NativePathOperation::PBPathOperationInteractionMessage;

struct Answer {
  testkit::ProgramResult run;
  std::optional<Envelope> envelope;  // the one answer frame, when exactly one arrived
  std::string frameBody;             // its bytes
};

class PathOpsProgram {
 public:
  PathOpsProgram();
  ~PathOpsProgram();
  PathOpsProgram(const PathOpsProgram&) = delete;
  PathOpsProgram& operator=(const PathOpsProgram&) = delete;

  Answer Run(const Envelope& request) const;
  Answer RunBytes(const std::string& input, std::vector<std::string> arguments = {}) const;

  const std::string& Desktop() const { return mDesktop; }
  // Puts today's logging marker folder on the desktop and returns its path.
  std::string CreateMarker() const;

 private:
  std::string mRoot;
  std::string mDesktop;
};

// 48 bytes of key material (initialisation vector, then AES-256 key) and its Base64 form.
const std::vector<uint8_t>& TestKey();
std::string TestKeyBase64();

// A 100 by 100 square as SVG path data.
inline const std::string kSquare = "M 0 0 L 100 0 L 100 100 L 0 100 Z";
// One path of a request, scaled about the origin and then moved.
NativePathOperation::PathData Placed(const std::string& path, double scale, double dx, double dy,
                                     bool encrypted = false);
// The whole of a file the program wrote, empty when it is missing.
std::string ReadAll(const std::filesystem::path& path);

}  // namespace pathops_test
