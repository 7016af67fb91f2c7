// The fake machine's pty, its serving thread and its answers.
#include "fake_machine/FakeMachine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "FakeMachineFrames.h"
#include "util/EncryptionUtil.h"

namespace fake_machine {
namespace {

constexpr uint8_t kSessionResetOpcode = 0xCF;
constexpr uint8_t kNewSessionKeyOpcode = 0xC7;
// Room for the largest random offset, 16, plus a 32-byte key: exactly 48.
constexpr size_t kSessionReplyLength = 48;
// The longest wait in poll, and so about how long an idle serving thread takes to notice that it
// should stop.
constexpr int kPollMilliseconds = 50;
// What the two-byte families send as filler in place of zeros.
constexpr uint8_t kTwoByteFiller = 0x40;
constexpr uint8_t kModuleEscape = 0x5E;
constexpr uint8_t kDollar = 0x24;
constexpr uint8_t kEscapedDollar = 0xA2;

// Replaces a dollar sign by 5E A2 and doubles the escape byte, so a raw dollar sign never goes out
// and the receiver can undo both.
void PushEscaped(std::vector<uint8_t>& out, uint8_t byte) {
  if (byte == kDollar) {
    out.push_back(kModuleEscape);
    out.push_back(kEscapedDollar);
  } else if (byte == kModuleEscape) {
    out.push_back(kModuleEscape);
    out.push_back(kModuleEscape);
  } else {
    out.push_back(byte);
  }
}

// A one-byte-header frame as the Bluetooth module passes it on: the body escaped and
// the header (enciphered bit kept) counting what goes on the wire.
std::vector<uint8_t> EscapeShortFrame(const std::vector<uint8_t>& frame) {
  if (frame.empty()) return frame;
  std::vector<uint8_t> body;
  // The body is escaped before the header is built, because the header states the escaped length.
  for (size_t i = 1; i < frame.size(); ++i) PushEscaped(body, frame[i]);
  std::vector<uint8_t> out;
  // The header is escaped as well: a plain body of 36 bytes would give 0x24, the dollar sign, and
  // goes out as 5E A2.
  PushEscaped(out, static_cast<uint8_t>((frame[0] & 0x80) | (body.size() & 0x7F)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

std::array<uint8_t, 32> FakeMachineOptions::DefaultOpeningKey() {
  return {0x3a, 0x91, 0x5c, 0x07, 0xe2, 0x48, 0xbd, 0x16, 0x7f, 0xc4, 0x29, 0x83, 0x5e, 0xd0, 0x64, 0xfb,
          0x12, 0xa7, 0x39, 0xce, 0x85, 0x4b, 0xf6, 0x20, 0x9d, 0x73, 0xe8, 0x0a, 0xb1, 0x56, 0xcf, 0x6c};
}

// MakeFamilyModel receives mModel, so mModel must be constructed first; the declaration order in
// the class decides that, not this list.
FakeMachine::FakeMachine(FakeMachineOptions options)
    : mOptions(options),
      mModel(options.identity),
      mFamily(MakeFamilyModel(options.family, options.machineType, mModel)),
      mModuleMode(options.bluetoothModule) {
  if (options.bluetoothChannel) {
    ListenForChannel();
  } else {
    OpenPseudoTerminal();
  }
  // Started last, since Run uses the descriptors that the calls above set up.
  mThread = std::thread([this] { Run(); });
}

FakeMachine::~FakeMachine() {
  mRunning = false;
  // The serving thread polls and writes to these descriptors, so it has to end before they are
  // closed.
  if (mThread.joinable()) mThread.join();
  if (mSlaveHold >= 0) close(mSlaveHold);
  if (mMaster >= 0) close(mMaster);
  if (mListener >= 0) {
    close(mListener);
    // The socket file goes first because rmdir removes only an empty folder.
    unlink(mDevicePath.c_str());
    rmdir(mSocketFolder.c_str());
  }
}

void FakeMachine::OpenPseudoTerminal() {
  mMaster = posix_openpt(O_RDWR | O_NOCTTY);
  if (mMaster < 0 || grantpt(mMaster) != 0 || unlockpt(mMaster) != 0) {
    // Closed here because the destructor does not run when the constructor throws.
    if (mMaster >= 0) close(mMaster);
    throw std::runtime_error("fake machine: no pseudo-terminal");
  }
  char name[128];
  if (ptsname_r(mMaster, name, sizeof(name)) != 0) {
    close(mMaster);
    throw std::runtime_error("fake machine: no pseudo-terminal name");
  }
  mDevicePath = name;
  // Keeps the slave side open for the machine's lifetime. Without it the master would report a
  // hangup whenever the last client closed the device.
  mSlaveHold = open(name, O_RDWR | O_NOCTTY);
  if (mSlaveHold >= 0) {
    termios settings{};
    if (tcgetattr(mSlaveHold, &settings) == 0) {
      // Raw mode turns off echo, line editing and newline translation, which would alter binary
      // frames or send them back.
      cfmakeraw(&settings);
      tcsetattr(mSlaveHold, TCSANOW, &settings);
    }
  }
}

void FakeMachine::ListenForChannel() {
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char folder[] = "/tmp/fake-machine-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("fake machine: no socket folder");
  mSocketFolder = folder;
  mDevicePath = mSocketFolder + "/rfcomm";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed address supplies the terminator.
  mDevicePath.copy(address.sun_path, sizeof(address.sun_path) - 1);
  mListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mListener < 0 || bind(mListener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(mListener, 2) != 0) {
    if (mListener >= 0) close(mListener);
    mListener = -1;
    rmdir(mSocketFolder.c_str());
    throw std::runtime_error("fake machine: no Bluetooth channel socket");
  }
}

// The newest connection replaces the current one. Input left from the old one is discarded, since
// half a frame would be taken as the start of the next. A session key in force stays.
void FakeMachine::AcceptChannel() {
  const int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  if (mMaster >= 0) close(mMaster);
  mMaster = connection;
  std::lock_guard<std::mutex> lock(mMutex);
  mInput.clear();
}

void FakeMachine::DropNextReplies(int count, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Replaces the earlier switch along with whatever was left of its count; the other fault setters
  // do the same.
  mDrop = FaultSwitch{count, opcode};
}

void FakeMachine::CorruptNextReplies(int count, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCorrupt = FaultSwitch{count, opcode};
}

// Lets count matching replies through, then silences all replies: with 2, the third match is the
// first one lost. A negative count disarms the switch and ends a silence. Zero silences at once,
// or, with an opcode given, from the first reply to that opcode.
void FakeMachine::FallSilentAfter(int count, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSilentAfter = FaultSwitch{count, opcode};
  mSilenceArmed = count >= 0;
  mSilent = count == 0 && !opcode;
}

void FakeMachine::TruncateNextReplies(int count, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mTruncate = FaultSwitch{count, opcode};
}

void FakeMachine::ShortenNextReplies(int count, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mShorten = FaultSwitch{count, opcode};
}

void FakeMachine::RepeatLastReplyForNext(int count, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStale = FaultSwitch{count, opcode};
}

void FakeMachine::SetReplyDelay(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDelay = delay;
}

void FakeMachine::RefuseNextRequests(int count, uint8_t code, std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRefuse = FaultSwitch{count, opcode};
  mRefusalCode = code;
}

void FakeMachine::SendNoiseAfterNextReplies(int count, std::chrono::milliseconds interval, size_t burst,
                                            std::optional<uint8_t> opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  mNoiseAfter = FaultSwitch{count, opcode};
  // An interval of zero would make PollMilliseconds return 0 again and again and keep the serving
  // loop spinning, so one millisecond is the least.
  mNoiseInterval = std::max(interval, std::chrono::milliseconds(1));
  mNoiseBurst = std::max<size_t>(burst, 1);
}

void FakeMachine::SetNoiseObserver(std::function<void()> observer) {
  std::lock_guard<std::mutex> lock(mMutex);
  mNoiseObserver = std::move(observer);
}

void FakeMachine::SetRequestObserver(std::function<void(const std::vector<uint8_t>&)> observer) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRequestObserver = std::move(observer);
}

void FakeMachine::SetReply(uint8_t opcode, std::vector<uint8_t> payload) {
  std::lock_guard<std::mutex> lock(mMutex);
  // A fixed reply outranks even the session opcodes: while one is set for 0xC7, no new key is
  // made.
  mReplies[opcode] = std::move(payload);
}

void FakeMachine::SetSessionKeyOffset(std::optional<uint8_t> offset) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSessionKeyOffset = offset;
}

std::vector<std::vector<uint8_t>> FakeMachine::PlainRequests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPlainRequests;
}

std::vector<uint8_t> FakeMachine::ReceivedBytes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mReceived;
}

std::optional<std::array<uint8_t, 32>> FakeMachine::SessionKey() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSessionKey;
}

void FakeMachine::ClearObservations() {
  std::lock_guard<std::mutex> lock(mMutex);
  mPlainRequests.clear();
  mReceived.clear();
}

void FakeMachine::Run() {
  uint8_t buffer[512];
  while (mRunning) {
    // poll skips negative descriptors, so the same pair serves a pseudo-terminal without a
    // listener and a listener still waiting for a connection.
    pollfd watch[2] = {{mMaster, POLLIN, 0}, {mListener, POLLIN, 0}};
    const int ready = poll(watch, 2, PollMilliseconds());
    if (ready > 0 && (watch[1].revents & POLLIN) != 0) AcceptChannel();
    // After AcceptChannel the events in watch[0] belong to the closed connection. The new one was
    // accepted before the old was closed, so their numbers differ and this comparison skips the
    // stale events.
    if (ready > 0 && watch[0].fd >= 0 && watch[0].fd == mMaster && (watch[0].revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t got = read(mMaster, buffer, sizeof(buffer));
      if (got > 0) {
        std::lock_guard<std::mutex> lock(mMutex);
        mInput.insert(mInput.end(), buffer, buffer + got);
        mReceived.insert(mReceived.end(), buffer, buffer + got);
        mNoisy = false;  // spoken to: the noise ends
      } else if (got == 0 && mListener >= 0) {
        // The bridge closed the channel: wait for the next connection.
        close(mMaster);
        // The negative value keeps poll, WriteAll and the noise off the closed descriptor until
        // AcceptChannel sets a new one.
        mMaster = -1;
      }
    }
    ServeInput();
    SendNoiseWhenDue();
  }
}

int FakeMachine::PollMilliseconds() const {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mNoisy) return kPollMilliseconds;
  // Rounds up, so a remainder of 0.4 ms waits 1 ms instead of spinning with a zero timeout until
  // the noise is due.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(mNextNoise - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, kPollMilliseconds));
}

void FakeMachine::SendNoiseWhenDue() {
  std::function<void()> observer;
  size_t burst = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto now = std::chrono::steady_clock::now();
    if (!mNoisy || now < mNextNoise || mMaster < 0) return;
    // Counted from now and not from the missed time, so a late wake-up does not set off a run of
    // catch-up bursts.
    mNextNoise = now + mNoiseInterval;
    observer = mNoiseObserver;
    burst = mNoiseBurst;
  }
  // Called without the lock, so the observer may use the methods of this class that take it.
  if (observer) observer();
  // Never blocks: a full line would otherwise stop the machine from reading requests.
  const std::vector<uint8_t> noise(burst, 0x00);
  const int flags = fcntl(mMaster, F_GETFL);
  fcntl(mMaster, F_SETFL, flags | O_NONBLOCK);
  const ssize_t put = write(mMaster, noise.data(), noise.size());
  // Puts back the saved flags, because WriteAll relies on a blocking write to wait for room.
  fcntl(mMaster, F_SETFL, flags);
  if (put > 0) mNoiseBytesSent += static_cast<size_t>(put);
}

// Cuts complete frames off the front of mInput and answers each before looking at the next. An
// incomplete frame stays in mInput until more bytes arrive.
void FakeMachine::ServeInput() {
  const size_t headerBytes = mOptions.headerBytes == 2 ? 2 : 1;
  for (;;) {
    std::vector<uint8_t> payload;
    bool refused = false;
    std::function<void(const std::vector<uint8_t>&)> observer;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mInput.size() < headerBytes) return;
      // The top bit marks an enciphered frame only while a session key is in force; otherwise it
      // belongs to the length. Header 0x90 means 16 enciphered bytes with a key and 144 plain ones
      // without.
      const bool cipher = mSessionKey.has_value() && (mInput[0] & 0x80) != 0;
      size_t stated = 0;
      if (headerBytes == 1) {
        // Seven bits cannot hold 128, so an enciphered length of 0 stands for it: header 0x80
        // announces 128 bytes.
        stated = cipher ? ((mInput[0] & 0x7F) == 0 ? 128 : (mInput[0] & 0x7F)) : mInput[0];
      } else {
        stated = (static_cast<size_t>(mInput[0] & (cipher ? 0x7F : 0xFF)) << 8) | mInput[1];
      }
      if (headerBytes == 2 && mInput[0] == kTwoByteFiller) {
        // The two-byte families' filler: as a header it would state 16 KiB or more, far
        // past any request, so no frame starts here.
        mInput.erase(mInput.begin());
        continue;
      }
      if (mInput.size() < headerBytes + stated) return;
      std::vector<uint8_t> body(mInput.begin() + static_cast<std::ptrdiff_t>(headerBytes),
                                mInput.begin() + static_cast<std::ptrdiff_t>(headerBytes + stated));
      // Removed before deciphering, so a frame that fails is used up and cannot hold back those
      // behind it.
      mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(headerBytes + stated));
      if (stated == 0) continue;  // zero filler
      if (!cipher) {
        payload = body;
      } else if (auto block = OpenCipherBlock(*mSessionKey, body.data(), body.size())) {
        // The deciphered block opens with its own length header, and the payload must end before
        // the block does. In a 32-byte block with a one-byte header, 30 payload bytes pass and 31
        // are refused.
        const size_t inner = headerBytes == 1 ? (*block)[0] : ((static_cast<size_t>((*block)[0]) << 8) | (*block)[1]);
        if (headerBytes + inner < block->size()) {
          payload.assign(block->begin() + static_cast<std::ptrdiff_t>(headerBytes),
                         block->begin() + static_cast<std::ptrdiff_t>(headerBytes + inner));
        } else {
          refused = true;
        }
      } else {
        refused = true;
      }
      if (!refused) {
        mPlainRequests.push_back(payload);
        observer = mRequestObserver;
      }
    }
    // Runs on the serving thread, outside the lock and before the answer, so an observer can still
    // set a fault or fixed reply for this very request.
    if (observer) observer(payload);
    if (refused) {
      // The machine's refusal of a request it could not decipher: error 61.
      SendReply(0, {0x01, 0x00, 0x00, 0x00, 0x10, 61, 0x00}, true);
    } else {
      Answer(payload);
    }
  }
}

// Tries the sources of an answer in order: an ordered refusal, a fixed reply, the session opcodes,
// the Bluetooth module, a printed mark, then the family or base model. The first that applies
// wins.
void FakeMachine::Answer(const std::vector<uint8_t>& payload) {
  const uint8_t opcode = payload.empty() ? 0 : payload[0];
  std::optional<uint8_t> refusal;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mRefuse.Take(opcode)) refusal = mRefusalCode;
  }
  if (refusal) {
    // Refused before the machine did anything with the request.
    SendReply(opcode, {0x01, opcode, 0x00, 0x00, 0x10, *refusal, 0x00}, true);
    return;
  }
  // A request refused above is neither counted nor drains the drawing buffer; one with a fixed
  // reply does both.
  mModel.NoteRequest();
  std::optional<std::vector<uint8_t>> fixed;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mReplies.find(opcode);
    if (found != mReplies.end()) fixed = found->second;
  }
  if (fixed) {
    SendReply(opcode, *fixed, true);
    return;
  }
  switch (opcode) {
    case kSessionResetOpcode: {
      {
        std::lock_guard<std::mutex> lock(mMutex);
        // Later requests are read as plain, and this reply goes out plain too, even if the reset
        // itself came enciphered.
        mSessionKey.reset();
      }
      SendReply(opcode, {0x00, kSessionResetOpcode}, false);
      return;
    }
    case kNewSessionKeyOpcode: {
      std::vector<uint8_t> plain = EncryptionUtil::GenerateBytes(kSessionReplyLength);
      std::optional<uint8_t> forcedOffset;
      {
        std::lock_guard<std::mutex> lock(mMutex);
        forcedOffset = mSessionKeyOffset;
      }
      // The random offset lies between 1 and 16, which keeps the key clear of byte 0. If plain[0]
      // is 0x2F, 47 % 16 = 15 gives 16, and the key takes bytes 16 to 47, the last in the reply.
      const size_t offset = forcedOffset ? *forcedOffset : 1 + plain[0] % 16;
      // Byte 0 tells the host where in the reply the key starts.
      plain[0] = static_cast<uint8_t>(offset);
      std::array<uint8_t, 32> key{};
      // A forced offset above 16 leaves no room for 32 bytes. The reply is still sent, but no key
      // is taken from it and the earlier one, if any, stays in force.
      if (offset + key.size() <= plain.size()) {
        std::copy(plain.begin() + static_cast<std::ptrdiff_t>(offset),
                  plain.begin() + static_cast<std::ptrdiff_t>(offset + key.size()), key.begin());
        // In force before the reply leaves, so whoever reads the reply sees the key.
        std::lock_guard<std::mutex> lock(mMutex);
        mSessionKey = key;
        ++mSessionKeysIssued;
      }
      // Already enciphered with the opening key; passing false keeps SendReply from enciphering it
      // again with the session key just set.
      SendReply(opcode, EncipherBlocks(mOptions.openingKey, plain), false);
      return;
    }
    default: {
      if (mModuleMode) {
        // An opcode the module does not know yields nullopt and falls through to the other models.
        if (auto reply = mModule.Answer(payload)) {
          SendReply(opcode, std::move(*reply), true);
          return;
        }
      }
      if (auto reply = AnswerPrintedMark(payload)) {
        SendReply(opcode, std::move(*reply), true);
        return;
      }
      FamilyModel* family = mFamily.get();
      auto reply = family != nullptr && family->Answers(opcode) ? family->Answer(payload) : mModel.Answer(payload);
      // No value means the machine stays silent on this opcode, and the host sees no reply.
      if (reply) SendReply(opcode, std::move(*reply), true);
      return;
    }
  }
}

void FakeMachine::SetPrintedMark(std::optional<PrintedMark> mark) {
  std::lock_guard<std::mutex> lock(mMutex);
  mPrintedMark = std::move(mark);
}

std::optional<std::vector<uint8_t>> FakeMachine::AnswerPrintedMark(const std::vector<uint8_t>& payload) {
  constexpr uint8_t kEdgeScanOpcode = 0xE2;
  if (payload.empty() || payload[0] != kEdgeScanOpcode) return std::nullopt;
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mPrintedMark) return std::nullopt;
  const std::vector<DrawnVector> drawn = mModel.Drawing().Drawn();
  // The head is taken to rest where the last drawn vector ended, or at the default point if
  // nothing has been drawn.
  const MarkPoint head = drawn.empty() ? MarkPoint{} : MarkPoint{drawn.back().x, drawn.back().y};
  return mPrintedMark->AnswerEdgeScan(payload, head, mOptions.family != MachineFamily::kBase);
}

bool FakeMachine::HandleControlLine(const std::string& line) {
  bool markLine = false;
  // An empty mark alone would be ambiguous: it may mean that the mark is taken away or that the
  // line is about something else. markLine tells which.
  std::optional<PrintedMark> mark = PrintedMarkFromLine(line, markLine);
  if (markLine) {
    // A mark under the sensor, or none.
    SetPrintedMark(std::move(mark));
    return true;
  }
  // The family model sees the line first, so the base model gets only lines it did not handle.
  return (mFamily != nullptr && mFamily->HandleControlLine(line)) || mModel.HandleControlLine(line);
}

// A switch without an opcode matches any reply. The count falls only on a match, and the caller
// must hold the lock.
bool FakeMachine::FaultSwitch::Take(uint8_t replyOpcode) {
  if (count <= 0 || (opcode && *opcode != replyOpcode)) return false;
  --count;
  return true;
}

// A reply suffers at most one fault, and the order of the checks ranks them. A reply lost to
// silence or a drop leaves the remaining counts untouched.
FakeMachine::Fault FakeMachine::TakeFault(uint8_t opcode) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mSilenceArmed && !mSilent && (!mSilentAfter.opcode || *mSilentAfter.opcode == opcode)) {
    mSilent = !mSilentAfter.Take(opcode);
  }
  if (mSilent) return Fault::kDrop;
  if (mDrop.Take(opcode)) return Fault::kDrop;
  if (mCorrupt.Take(opcode)) return Fault::kCorrupt;
  if (mTruncate.Take(opcode)) return Fault::kTruncate;
  if (mShorten.Take(opcode)) return Fault::kShorten;
  if (mStale.Take(opcode)) return Fault::kStale;
  return Fault::kNone;
}

void FakeMachine::SendReply(uint8_t opcode, std::vector<uint8_t> payload, bool allowCipher) {
  const int headerBytes = mOptions.headerBytes == 2 ? 2 : 1;
  const Fault fault = TakeFault(opcode);
  std::chrono::milliseconds delay;
  std::optional<std::array<uint8_t, 32>> key;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    delay = mDelay;
    if (allowCipher) key = mSessionKey;
    // A stale reply does not overwrite the remembered payload, so several in a row repeat the same
    // one. With nothing remembered, the real reply goes out. Dropped replies are remembered too.
    if (fault == Fault::kStale && !mLastReplyPayload.empty()) {
      payload = mLastReplyPayload;
    } else {
      mLastReplyPayload = payload;
    }
  }
  if (fault == Fault::kDrop) return;
  // Halved before the header is made, so the frame is well-formed but says too little: 5 bytes
  // become 2. Truncation further down leaves the header promising more than arrives.
  if (fault == Fault::kShorten) payload.resize(payload.size() / 2);
  std::vector<uint8_t> frame = LengthHeader(payload.size(), headerBytes);
  frame.insert(frame.end(), payload.begin(), payload.end());
  if (key) {
    frame = CipherFrame(*key, frame, headerBytes, fault == Fault::kCorrupt);
  } else if (fault == Fault::kCorrupt && frame.size() > static_cast<size_t>(headerBytes)) {
    // The byte that says what the reply answers: the echo after an acknowledgement's
    // accept or refuse byte, else the opcode echo in front.
    const size_t first = static_cast<size_t>(headerBytes);
    const bool acknowledgement = (frame[first] == 0 || frame[first] == 1) && frame.size() > first + 1;
    // An acknowledgement of 0x71 then echoes 0x8E, so it no longer matches the request.
    frame[acknowledgement ? first + 1 : first] ^= 0xFF;
  }
  // Keeps the header and half of what follows: 6 bytes with a one-byte header shrink to 3.
  if (fault == Fault::kTruncate) frame.resize(static_cast<size_t>(headerBytes) + (frame.size() - headerBytes) / 2);
  // Comes after enciphering and the faults, because the escaped header must count the bytes that
  // really go out.
  if (mListener >= 0 && headerBytes == 1) frame = EscapeShortFrame(frame);
  // Sleeps without the lock, so other threads can still use the machine while the reply is held
  // back.
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  WriteAll(frame);
  ++mRepliesSent;
  std::lock_guard<std::mutex> lock(mMutex);
  // Reached only after the reply is written, so noise follows it and a dropped reply starts none.
  if (mNoiseAfter.Take(opcode)) {
    mNoisy = true;
    mNextNoise = std::chrono::steady_clock::now() + mNoiseInterval;
  }
}

// Carries on after partial writes and retries when interrupted or told to try again. On any other
// error the rest of the frame is given up.
void FakeMachine::WriteAll(const std::vector<uint8_t>& bytes) {
  if (mMaster < 0) return;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = write(mMaster, bytes.data() + written, bytes.size() - written);
    if (put > 0) {
      written += static_cast<size_t>(put);
    } else if (put < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

}  // namespace fake_machine
