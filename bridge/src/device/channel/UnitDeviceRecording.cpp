// The process-wide recorder and player of machine replies.
#include "device/channel/UnitDeviceRecording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <mutex>

#include "util/Base64.h"

namespace {

// The only opcode whose request bytes, rather than the opcode itself, form the command key.
constexpr CommandType kPersistentMemoryReadOpcode = 160;
// Inclusive, so a key takes at most eleven request bytes when it starts at index 1 and ten when it
// starts at index 2.
constexpr int kLastKeyedRequestIndex = 11;
constexpr int kLargestRecordedReply = 1000;

struct RecordingState {
  // Recursive: a unit device's exchange holds it throughout (LockUnitDeviceExchange)
  // while the steps inside take it again.
  std::recursive_mutex mutex;
  NativeModel::Bridge::PBUnitDevicesState state = NativeModel::Bridge::UDS_DISABLE;
  std::array<std::string, 5> window;      // k1 .. k5, k5 the newest
  std::array<std::string, 5> windowKeys;  // five-part key first, k5 alone last
  // Maps a window key to the Base64 text of its reply; decoding waits until a request selects it.
  std::map<std::string, std::string> playbackTable;
  // The decoded reply to the latest request; empty when none was selected. Reads consume it from
  // playbackPosition onwards.
  std::vector<uint8_t> playback;
  size_t playbackPosition = 0;
  NativeModel::PBDataRepo recording;
};

// A function-local static is constructed on first use, and C++ makes that construction
// thread-safe, so callers need the mutex only for the contents.
RecordingState& State() {
  static RecordingState state;
  return state;
}

// Eight digits hold any 32-bit value. std::to_chars writes no terminator, so the end pointer gives
// the length; zero comes out as "0".
void AppendHex(std::string& text, unsigned value) {
  char digits[8];
  auto result = std::to_chars(digits, digits + sizeof(digits), value, 16);
  text.append(digits, result.ptr);
}

// Joins window[first] to the newest key for each start, so index order is also longest first.
// Slots not yet filled still add their separator: with only "30" and "31" seen, the keys are
// "___30_31", "__30_31", "_30_31", "30_31" and "31". Recording and playback both use this text, so
// a change here stops saved tables from matching.
void BuildWindowKeys(RecordingState& state) {
  for (size_t first = 0; first < state.window.size(); ++first) {
    std::string key;
    for (size_t i = first; i < state.window.size(); ++i) {
      if (i > first) key += "_";
      key += state.window[i];
    }
    state.windowKeys[first] = key;
  }
}

}  // namespace

NativeModel::Bridge::PBUnitDevicesState UnitDevicesState() {
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  return State().state;
}

bool SetUnitDevicesState(NativeModel::Bridge::PBUnitDevicesState state) {
  // The host's enum is open: a number it does not name would switch every listing
  // and recording rule off at once.
  if (!NativeModel::Bridge::PBUnitDevicesState_IsValid(state)) return false;
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  State().state = state;
  // Runs even when the state was already UDS_RECORD. Leaving that state keeps the recording, so
  // RecordingRepo can still fetch it afterwards.
  if (state == NativeModel::Bridge::UDS_RECORD) State().recording.clear_transmissions();
  return true;
}

bool IsRecordingUnitDeviceReplies() { return UnitDevicesState() == NativeModel::Bridge::UDS_RECORD; }

NativeModel::PBDataRepo RecordingRepo() {
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  return State().recording;
}

void LoadReplayTable(const NativeModel::PBDataRepo& repo) {
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  State().playbackTable.clear();
  for (const auto& transmission : repo.transmissions()) {
    // emplace leaves an existing id alone. Short window keys recur often in a recording, and the
    // earliest reply stored under such a key is the one played back.
    State().playbackTable.emplace(transmission.id(), transmission.emission_id());
  }
}

// For example, opcode 160 on machine type 9 with request 03 A0 00 5E starts at index 1 and gives
// "a005e"; on a type above 10 it starts at index 2 and gives "05e". A null request, or one with
// nothing at the start index, gives an empty key for opcode 160.
std::string UnitDeviceCommandKey(CommandType opcode, const uint8_t* request, int length, int machineType) {
  std::string key;
  if (opcode != kPersistentMemoryReadOpcode) {
    AppendHex(key, static_cast<unsigned>(opcode) & 0xFF);
    return key;
  }
  const int start = machineType > 10 ? 2 : 1;
  if (request == nullptr || length <= start) return key;
  const int last = std::min(length - 1, kLastKeyedRequestIndex);
  for (int i = start; i <= last; ++i) AppendHex(key, request[i]);
  return key;
}

void RecordCommandRequest(CommandType opcode, const uint8_t* request, int length, int machineType) {
  const std::string key = UnitDeviceCommandKey(opcode, request, length, machineType);
  RecordingState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  // The previous reply is dropped before the lookup, so a request without a match leaves nothing
  // to read instead of stale bytes.
  state.playback.clear();
  state.playbackPosition = 0;
  // The rotation moves the oldest key to the back, where the new one overwrites it.
  std::rotate(state.window.begin(), state.window.begin() + 1, state.window.end());
  state.window.back() = key;
  BuildWindowKeys(state);
  if (state.state == NativeModel::Bridge::UDS_RECORD) return;
  // The longest key comes first, so a reply recorded after the same run of requests wins over one
  // that shares only the newest request.
  for (const std::string& windowKey : state.windowKeys) {
    auto found = state.playbackTable.find(windowKey);
    if (found != state.playbackTable.end()) {
      Encoding::Base64::FromBase64(found->second, state.playback);
      return;
    }
  }
}

void RecordCommandResponse(const uint8_t* reply, int length) {
  RecordingState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  if (state.state != NativeModel::Bridge::UDS_RECORD || reply == nullptr || length < 1 ||
      length > kLargestRecordedReply) {
    return;
  }
  std::string text;
  Encoding::Base64::ToBase64(reply, static_cast<size_t>(length), text);
  // Uses the keys built by the last RecordCommandRequest, so the request must be registered before
  // its reply is stored.
  for (const std::string& windowKey : state.windowKeys) {
    NativeModel::PBTransmission* transmission = state.recording.add_transmissions();
    transmission->set_id(windowKey);
    transmission->set_emission_id(text);
  }
}

// Successive calls walk through the selected reply: a 10-byte reply read 4 bytes at a time gives
// 4, 4, 2 and then 0. When nothing is left or wanted, only the size is set to 0 and the envelope's
// data stays as it was.
void ServeUnitDeviceBytes(NativeModel::Bridge::PBCommonBridge& envelope) {
  RecordingState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  const int wanted = envelope.bluetooth_read_size();
  if (state.playback.empty() || state.playbackPosition >= state.playback.size() || wanted <= 0) {
    envelope.set_bluetooth_read_size(0);
    return;
  }
  const size_t count = std::min(static_cast<size_t>(wanted), state.playback.size() - state.playbackPosition);
  const auto from = state.playback.begin() + static_cast<std::ptrdiff_t>(state.playbackPosition);
  std::string handedOut(from, from + static_cast<std::ptrdiff_t>(count));
  // The new bytes go in front of data already in the envelope, so a reader takes them from the
  // beginning.
  envelope.set_bluetooth_read_data(handedOut + envelope.bluetooth_read_data());
  state.playbackPosition += count;
  envelope.set_bluetooth_read_size(static_cast<int32_t>(count));
}

// Takes the same path as the envelope form, through a fresh envelope, so its data holds just the
// bytes of this read. Returns 0 when there is nothing to copy.
int ReadUnitDeviceBytes(const NativeModel::Bridge::PBBrivexDeviceSerialized& record, uint8_t* buffer, int count) {
  if (buffer == nullptr || count <= 0) return 0;
  NativeModel::Bridge::PBCommonBridge envelope;
  *envelope.mutable_device() = record;
  envelope.set_bluetooth_read_size(count);
  ServeUnitDeviceBytes(envelope);
  const int handedOut = envelope.bluetooth_read_size();
  if (handedOut <= 0 || static_cast<int>(envelope.bluetooth_read_data().size()) < handedOut) return 0;
  std::copy_n(envelope.bluetooth_read_data().begin(), handedOut, buffer);
  return handedOut;
}

// The mutex is recursive, so the holder may call the other functions here while other threads
// wait. The lock must be released on the thread that took it.
std::unique_lock<std::recursive_mutex> LockUnitDeviceExchange() {
  return std::unique_lock<std::recursive_mutex>(State().mutex);
}

void ResetUnitDeviceRecording() {
  RecordingState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  state.state = NativeModel::Bridge::UDS_DISABLE;
  state.window = {};
  state.windowKeys = {};
  state.playbackTable.clear();
  state.playback.clear();
  state.playbackPosition = 0;
  state.recording.Clear();
}
