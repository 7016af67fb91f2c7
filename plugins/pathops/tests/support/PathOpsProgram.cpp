// The path-operation program under test, run over pipes in a private home folder.
#include "PathOpsProgram.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testkit/Frames.h"
#include "util/Base64.h"
#include "util/KelvoLog.h"

namespace pathops_test {

// Gives each test a temporary folder with its own home, desktop and config, and removes it at the
// end. Run frames an envelope and passes it to RunBytes, which starts the program with its
// environment pointing into that folder and takes the output apart. The remaining functions supply
// the key, placed paths and file contents that several tests share.
PathOpsProgram::PathOpsProgram() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pathops-test-XXXXXX").string();
  // mkdtemp replaces the X characters inside the string itself, so mRoot may be taken from it only
  // after the call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  mRoot = pattern;
  std::filesystem::create_directories(mRoot + "/home/Desktop");
  std::filesystem::create_directories(mRoot + "/config");
  mDesktop = mRoot + "/home/Desktop";
}

PathOpsProgram::~PathOpsProgram() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(mRoot, ignored);
}

Answer PathOpsProgram::Run(const Envelope& request) const {
  return RunBytes(testkit::Frame(request.SerializeAsString()));
}

Answer PathOpsProgram::RunBytes(const std::string& input, std::vector<std::string> arguments) const {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("BrivexPluginPathOperations");
  run.arguments = std::move(arguments);
  run.input = input;
  run.environment = {{"HOME", mRoot + "/home"}, {"XDG_CONFIG_HOME", mRoot + "/config"}};
  Answer answer;
  answer.run = testkit::RunProgram(run);
  const auto frames = testkit::Unframe(answer.run.out);
  // Output such as the bare version text leaves envelope empty, so tests check it before use.
  // frameBody is kept even when the single frame does not parse.
  if (frames && frames->size() == 1) {
    answer.frameBody = frames->front();
    Envelope envelope;
    if (envelope.ParseFromString(answer.frameBody)) answer.envelope = envelope;
  }
  return answer;
}

std::string PathOpsProgram::CreateMarker() const {
  const std::string marker = mDesktop + "/" + KelvoOutput2FILE::GetLogCheckName();
  std::filesystem::create_directories(marker);
  return marker;
}

const std::vector<uint8_t>& TestKey() {
  static const std::vector<uint8_t> key = [] {
    std::vector<uint8_t> bytes(48);
    // The cast keeps the low eight bits: byte 7 is 7 * 37 + 11 = 270, stored as 14. As 37 is odd,
    // no two of the 48 bytes are equal.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
  }();
  return key;
}

std::string TestKeyBase64() {
  std::string text;
  Encoding::Base64::ToBase64(TestKey().data(), TestKey().size(), text);
  return text;
}

NativePathOperation::PathData Placed(const std::string& path, double scale, double dx, double dy, bool encrypted) {
  NativePathOperation::PathData data;
  data.set_path(path);
  data.set_is_encrypted(encrypted);
  // b and c stay unset and so zero: with scale 2 and dx 10, x = 100 lands at 210.
  auto* m = data.mutable_transform();
  m->set_a(scale);
  m->set_d(scale);
  m->set_e(dx);
  m->set_f(dy);
  return data;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that did not open adds no characters, so the result is empty and no error is raised.
  text << in.rdbuf();
  return text.str();
}

}  // namespace pathops_test
