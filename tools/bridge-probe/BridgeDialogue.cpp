// Parsing and running scripted dialogues with the device bridge.
#include "BridgeDialogue.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <google/protobuf/util/message_differencer.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "BridgeRequestText.h"

namespace nb = NativeModel::Bridge;

namespace {

// Size of the length prefix. The length counts the body alone, so a whole frame takes kFrameHeader
// + length bytes.
constexpr size_t kFrameHeader = 4;

// Copies the text between placeholders and puts in each value once, so a "${" inside a value is
// not expanded again. An unset variable becomes nothing; a "${" without "}" stays as written.
std::string Expanded(const std::string& line) {
  std::string out;
  size_t position = 0;
  while (position < line.size()) {
    const size_t start = line.find("${", position);
    const size_t end = start == std::string::npos ? std::string::npos : line.find('}', start);
    if (end == std::string::npos) {
      out += line.substr(position);
      break;
    }
    out += line.substr(position, start - position);
    // For "a${HOME}" start is 1 and end is 7, so the name is the 4 characters from position 3.
    const char* value = std::getenv(line.substr(start + 2, end - start - 2).c_str());
    if (value != nullptr) out += value;
    position = end + 1;
  }
  return out;
}

// Leaves `status` untouched when the name is not in the enum.
bool StatusFromName(const std::string& name, int& status) {
  nb::PBInteractionStatus value;
  if (!nb::PBInteractionStatus_Parse(name, &value)) return false;
  status = value;
  return true;
}

// The bridge as a child process with both pipes, read frame by frame.
class BridgeProcess {
 public:
  explicit BridgeProcess(const std::string& path) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    mPid = fork();
    if (mPid == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      // The child must drop its copy of the write end, or it would never see the end of its own
      // input.
      close(input[1]);
      close(output[0]);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      // Ends the child when execl fails; the parent then sees this as the end of the output.
      _exit(127);
    }
    close(input[0]);
    // With the write end still open here, read() could not report the end of output once the
    // bridge exits.
    close(output[1]);
    mInput = input[1];
    mOutput = output[0];
    // Makes a write to an ended bridge fail with an error, which Write() returns as false, instead
    // of killing the probe.
    signal(SIGPIPE, SIG_IGN);
  }
  ~BridgeProcess() {
    if (mInput >= 0) close(mInput);
    if (mOutput >= 0) close(mOutput);
    if (mPid > 0) {
      // SIGKILL cannot be ignored, so the waitpid that reaps the child does not wait on the
      // bridge's cooperation.
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }
  // Tells only that the fork succeeded, not that the program at the path could be run.
  bool Started() const { return mPid > 0; }

  bool Write(const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
      // A pipe may take only part of the bytes, so the loop goes on from the first unwritten one.
      const ssize_t n = write(mInput, bytes.data() + written, bytes.size() - written);
      if (n <= 0) return false;
      written += static_cast<size_t>(n);
    }
    return true;
  }

  // The next reply body; none on a time-out or at the end of the output.
  std::optional<std::string> NextBody(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (mBuffer.size() >= kFrameHeader) {
        // Little-endian: bytes 10 01 00 00 (hex) give 16 + 256 = 272. The uint8_t casts keep bytes
        // above 127 from turning negative where char is signed.
        const size_t length = static_cast<uint8_t>(mBuffer[0]) | static_cast<uint8_t>(mBuffer[1]) << 8 |
                              static_cast<uint8_t>(mBuffer[2]) << 16 |
                              static_cast<size_t>(static_cast<uint8_t>(mBuffer[3])) << 24;
        if (mBuffer.size() >= kFrameHeader + length) {
          std::string body = mBuffer.substr(kFrameHeader, length);
          // Bytes after this frame stay for the next call, as one read may bring in several frames
          // or a part of one.
          mBuffer.erase(0, kFrameHeader + length);
          return body;
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Checked after the buffer, so a frame that has already arrived is returned even when the
      // time is up. Less than a millisecond left rounds down to zero and counts as a time-out.
      if (left.count() <= 0) return std::nullopt;
      pollfd readable{mOutput, POLLIN, 0};
      // A time-out or an interrupted poll goes back to the deadline check, which decides whether
      // to wait again.
      if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(mOutput, chunk, sizeof(chunk));
      if (n <= 0) return std::nullopt;
      mBuffer.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  // Stays -1, like the descriptors, when a pipe cannot be made; the destructor then has nothing to
  // close or kill.
  pid_t mPid = -1;
  int mInput = -1;
  int mOutput = -1;
  std::string mBuffer;
};

// A value outside the enum has an empty name and is shown as its number.
std::string StatusName(int status) {
  const std::string name = nb::PBInteractionStatus_Name(static_cast<nb::PBInteractionStatus>(status));
  return name.empty() ? std::to_string(status) : name;
}

}  // namespace

// Appends to `steps`; on failure the steps parsed before the bad line remain in it.
bool ParseDialogue(const std::string& text, std::vector<DialogueStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    // Expansion comes before the split into words, so a variable may supply any part of a step,
    // even its first word.
    const std::string line = Expanded(raw);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t wordEnd = line.find_first_of(" \t", start);
    // For "  send x" start is 2 and wordEnd is 6, giving "send" and the rest "x". Without a blank
    // after the word, the count runs past the end and substr stops at the line's end.
    const std::string word = line.substr(start, wordEnd - start);
    const std::string rest = wordEnd == std::string::npos ? "" : line.substr(wordEnd + 1);
    DialogueStep step;
    step.line = number;
    std::string parseError;
    if (word == "send") {
      step.kind = DialogueStep::Kind::kSend;
      const auto request = RequestFromText(rest, parseError);
      if (!request) {
        error = "line " + std::to_string(number) + ": " + parseError;
        return false;
      }
      step.message = *request;
    } else if (word == "expect" || word == "skip") {
      step.kind = word == "expect" ? DialogueStep::Kind::kExpect : DialogueStep::Kind::kSkip;
      const size_t nameStart = rest.find_first_not_of(" \t");
      const size_t nameEnd = nameStart == std::string::npos ? std::string::npos : rest.find_first_of(" \t", nameStart);
      const std::string name = nameStart == std::string::npos ? "" : rest.substr(nameStart, nameEnd - nameStart);
      if (!StatusFromName(name, step.status)) {
        error = "line " + std::to_string(number) + ": \"" + name + "\" is no interaction status";
        return false;
      }
      // Without fields the message stays empty, and an expect then checks the status alone.
      if (nameEnd != std::string::npos) {
        const auto fields = RequestFromText(rest.substr(nameEnd), parseError);
        if (!fields) {
          error = "line " + std::to_string(number) + ": " + parseError;
          return false;
        }
        step.message = *fields;
      }
    } else {
      error = "line " + std::to_string(number) + ": unknown step \"" + word + "\"";
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

bool RunDialogue(const std::string& bridgePath, const std::vector<DialogueStep>& steps,
                 std::chrono::milliseconds stepTimeout, std::string& transcript, std::string& error) {
  BridgeProcess bridge(bridgePath);
  if (!bridge.Started()) {
    error = "cannot start " + bridgePath;
    return false;
  }
  std::optional<nb::PBCommonBridge> pending;  // a reply read past a skip
  int replies = 0;
  // Hands out the reply put back by a skip before reading a new one; it entered the transcript
  // when first read and is not printed twice. Each read gets the full stepTimeout, so a skip over
  // several replies may last longer than that.
  auto nextReply = [&]() -> std::optional<nb::PBCommonBridge> {
    if (pending) {
      std::optional<nb::PBCommonBridge> reply = pending;
      pending.reset();
      return reply;
    }
    const std::optional<std::string> body = bridge.NextBody(stepTimeout);
    if (!body) return std::nullopt;
    transcript += "# reply " + std::to_string(++replies) + "\n" + ReplyText(*body);
    nb::PBCommonBridge reply;
    reply.ParseFromString(*body);
    return reply;
  };

  for (const DialogueStep& step : steps) {
    const std::string where = "line " + std::to_string(step.line) + ": ";
    if (step.kind == DialogueStep::Kind::kSend) {
      if (!bridge.Write(EncipheredRequestFrame(step.message))) {
        error = where + "the bridge took no more requests";
        return false;
      }
      continue;
    }
    if (step.kind == DialogueStep::Kind::kSkip) {
      for (;;) {
        std::optional<nb::PBCommonBridge> reply = nextReply();
        if (!reply) break;  // the next expect reports the time-out
        if (reply->status() != step.status) {
          // Put back for the next step: if a skip of A meets A, A, B, both A are dropped and the
          // next expect gets B. Meeting no A at all is fine too.
          pending = reply;
          break;
        }
      }
      continue;
    }
    const std::optional<nb::PBCommonBridge> reply = nextReply();
    if (!reply) {
      error = where + "no reply " + StatusName(step.status) + " in time";
      return false;
    }
    if (reply->status() != step.status) {
      error = where + "expected " + StatusName(step.status) + ", got " + StatusName(reply->status());
      return false;
    }
    // PARTIAL compares only the fields set in the first message, so the step's message must come
    // first in Compare; other fields of the reply are ignored.
    google::protobuf::util::MessageDifferencer differencer;
    differencer.set_scope(google::protobuf::util::MessageDifferencer::PARTIAL);
    std::string differences;
    // Must be set before Compare, which fills the string.
    differencer.ReportDifferencesToString(&differences);
    if (!differencer.Compare(step.message, *reply)) {
      error = where + StatusName(step.status) + " differs: " + differences;
      return false;
    }
  }
  return true;
}
