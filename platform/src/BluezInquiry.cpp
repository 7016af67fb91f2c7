// Discovery and pairing through BlueZ over the system bus.
//
// An inquiry is the adapter's discovery session limited to classic (BR/EDR) devices;
// a device counts as found when its object appears (InterfacesAdded) or when it
// answers the inquiry again (its RSSI or Name changes). Pairing calls Device1.Pair
// without waiting for the answer, with the bridge's agent registered on the same
// connection, so the daemon's PIN request can be answered while the pairing runs.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>

#include "BluezObjects.h"
#include "SdBus.h"
#include "platform/BluetoothInquiry.h"

namespace platform {
namespace {

// Pairing may wait for the machine for a long time; the caller's own limit ends it
// sooner.
constexpr uint64_t kPairCallMicroseconds = 180'000'000;
// One path serves three calls: the handler is exported at it, and RegisterAgent and
// UnregisterAgent name it, so the daemon's calls reach OnAgentCall only while all three agree.
constexpr const char* kAgentPath = "/org/brivex/bridge/pairing_agent";
// No keyboard or display is at hand: pairings that need no PIN go ahead on their own,
// and a PIN request is answered with the bridge's PIN.
constexpr const char* kAgentCapability = "NoInputNoOutput";
constexpr const char* kAgentManagerInterface = "org.bluez.AgentManager1";
constexpr const char* kRejected = "org.bluez.Error.Rejected";
constexpr const char* kInterfacesAddedMatch =
    "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.ObjectManager',member='InterfacesAdded'";
constexpr const char* kPropertiesChangedMatch =
    "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "arg0='org.bluez.Device1'";

class BluezInquiryBackend final : public BluetoothInquiryBackend {
 public:
  BluezInquiryBackend() : mApi(sdbus::LoadApi()) {}
  // Stopping here, while mBus still exists, lets the daemon be told to end discovery and pairing,
  // and releases the slots whose callbacks hold a pointer to this object.
  ~BluezInquiryBackend() override {
    StopInquiry();
    StopPairing();
  }

  // Takes the first adapter in the daemon's object list. The same pass stores the names of devices
  // already known, so that a later signal carrying only an RSSI can still be reported with a name.
  bool AdapterAvailable() override {
    mAdapter.clear();
    if (!Connect()) return false;
    const auto objects = bluez::ManagedObjects(*mBus);
    if (!objects) return false;
    for (const bluez::BluezObject& object : *objects) {
      if (object.isAdapter && mAdapter.empty()) mAdapter = object.path;
      if (object.isDevice && object.device.name) mNames[object.path] = *object.device.name;
    }
    return !mAdapter.empty();
  }

  // The signal matches go in before StartDiscovery so that no early device is missed. When a step
  // fails, `complete` runs inside this call, before it returns, and no inquiry state has been set.
  void StartInquiry(std::chrono::seconds length, DeviceFound found, InquiryComplete complete) override {
    StopInquiry();
    if (!AdapterAvailable() ||
        mApi.addMatch(mBus->get(), &mAddedSlot, kInterfacesAddedMatch, &OnInterfacesAdded, this) < 0 ||
        mApi.addMatch(mBus->get(), &mChangedSlot, kPropertiesChangedMatch, &OnPropertiesChanged, this) < 0) {
      DropMatches();
      complete();
      return;
    }
    // Daemons too old for a filter search every transport; that only finds more.
    Call(mAdapter, bluez::kAdapterInterface, "SetDiscoveryFilter", "a{sv}", 1, "Transport", "s", "bredr");
    if (!Call(mAdapter, bluez::kAdapterInterface, "StartDiscovery", "")) {
      DropMatches();
      complete();
      return;
    }
    mFound = std::move(found);
    mComplete = std::move(complete);
    mInquiryEnd = std::chrono::steady_clock::now() + length;
    mInquiring = true;
  }

  void StopInquiry() override {
    // mInquiring is true only after StartDiscovery succeeded, so calling this with no inquiry
    // running sends nothing to the daemon.
    if (mInquiring) Call(mAdapter, bluez::kAdapterInterface, "StopDiscovery", "");
    mInquiring = false;
    DropMatches();
    mFound = nullptr;
    mComplete = nullptr;
  }

  // Ends any earlier pairing, then runs the steps as one && chain that stops at the first failure.
  // In that case `finished(false)` comes before this call returns. Otherwise the result arrives
  // through OnPairReply during a later Serve.
  void StartPairing(const FoundBluetoothDevice& device, const std::string& pin, PairingFinished finished) override {
    StopPairing();
    mPin = pin;
    mPairingDevice = device.id;
    mFinished = std::move(finished);
    sdbus::Message* call = nullptr;
    const bool started =
        Connect() && mApi.addObject(mBus->get(), &mAgentSlot, kAgentPath, &OnAgentCall, this) >= 0 &&
        // A refused agent still leaves the pairings that need no PIN working.
        (Call("/org/bluez", kAgentManagerInterface, "RegisterAgent", "os", kAgentPath, kAgentCapability), true) &&
        mApi.messageNewMethodCall(mBus->get(), &call, bluez::kService, device.id.c_str(), bluez::kDeviceInterface,
                                  "Pair") >= 0 &&
        mApi.callAsync(mBus->get(), &mPairSlot, call, &OnPairReply, this, kPairCallMicroseconds) >= 0;
    // The pending call keeps its own reference to the message, so this one is dropped whether or
    // not the chain got as far as sending it.
    if (call != nullptr) mApi.messageUnref(call);
    if (!started) Finish(false);
  }

  void StopPairing() override {
    if (mPairSlot != nullptr) {
      // Finish empties mFinished, so a callback still present means Pair has not been answered and
      // there is something to cancel.
      if (mFinished) Call(mPairingDevice, bluez::kDeviceInterface, "CancelPairing", "");
      mApi.slotUnref(mPairSlot);
      mPairSlot = nullptr;
    }
    if (mAgentSlot != nullptr) {
      Call("/org/bluez", kAgentManagerInterface, "UnregisterAgent", "o", kAgentPath);
      mApi.slotUnref(mAgentSlot);
      mAgentSlot = nullptr;
    }
    mFinished = nullptr;
    // clear() only resets the length, so the characters are overwritten first.
    std::fill(mPin.begin(), mPin.end(), '\0');
    mPin.clear();
  }

  void Serve() override {
    if (!mBus || mBus->get() == nullptr) return;
    // process returns a positive number as long as it handled something, so this empties the
    // queue. The signal, agent and pair-reply callbacks run from inside this loop.
    while (mApi.process(mBus->get(), nullptr) > 0) {
    }
    if (mInquiring && std::chrono::steady_clock::now() >= mInquiryEnd) {
      // Moved out first because StopInquiry clears mComplete. Calling it last means the callback
      // sees a finished inquiry and may start another one without having it torn down here.
      InquiryComplete complete = std::move(mComplete);
      StopInquiry();
      if (complete) complete();
    }
  }

 private:
  // Opens the bus on first use and tries again on later calls if the previous attempt gave no
  // connection.
  bool Connect() {
    if (!mApi.EventsLoaded()) return false;
    if (!mBus || mBus->get() == nullptr) mBus = std::make_unique<sdbus::SystemBus>(bluez::kCallTimeoutMicroseconds);
    return mBus->get() != nullptr;
  }

  // Makes a blocking method call and tells only whether it succeeded; the reply's content is
  // discarded. `arguments` go to a C variadic function, so they must match the D-Bus signature in
  // `types` exactly: "os" takes two C strings, and "a{sv}" takes an entry count, then key, variant
  // type and value for each entry.
  template <typename... Arguments>
  bool Call(const std::string& path, const char* interface, const char* member, const char* types,
            Arguments... arguments) {
    if (!mBus || mBus->get() == nullptr || path.empty()) return false;
    sdbus::Error error{nullptr, nullptr, 0};
    sdbus::Message* reply = nullptr;
    const int result = mApi.callMethod(mBus->get(), bluez::kService, path.c_str(), interface, member, &error, &reply,
                                       types, arguments...);
    if (reply != nullptr) mApi.messageUnref(reply);
    mApi.errorFree(&error);
    return result >= 0;
  }

  // Releasing a slot removes its match. The pointers are reset so that repeated calls, or a start
  // that added only the first match, are handled alike.
  void DropMatches() {
    if (mAddedSlot != nullptr) mApi.slotUnref(mAddedSlot);
    if (mChangedSlot != nullptr) mApi.slotUnref(mChangedSlot);
    mAddedSlot = mChangedSlot = nullptr;
  }

  void Report(const std::string& path, const bluez::DeviceProperties& device) {
    // The slash keeps adapters with a common prefix apart: with mAdapter "/org/bluez/hci1", a
    // device below "/org/bluez/hci10" does not pass.
    if (!mInquiring || !mFound || path.rfind(mAdapter + "/", 0) != 0) return;
    if (device.name) mNames[path] = *device.name;
    FoundBluetoothDevice found;
    found.id = path;
    if (const auto name = mNames.find(path); name != mNames.end()) found.name = name->second;
    mFound(found);
  }

  // The callback is taken out before it runs, so it fires at most once and may set up a new one.
  // The explicit null is needed because a moved-from std::function has no guaranteed state, and
  // StopPairing tests it.
  void Finish(bool paired) {
    PairingFinished finished = std::move(mFinished);
    mFinished = nullptr;
    if (finished) finished(paired);
  }

  // The message body is read in order: the object path first, then the interfaces, which
  // ReadInterfaces takes from where the path ended. Returning 0 leaves the signal open to other
  // handlers.
  static int OnInterfacesAdded(sdbus::Message* message, void* userdata, sdbus::Error*) {
    auto* self = static_cast<BluezInquiryBackend*>(userdata);
    const char* path = nullptr;
    if (self->mApi.messageReadBasic(message, 'o', &path) < 0 || path == nullptr) return 0;
    bluez::BluezObject object;
    object.path = path;
    if (bluez::ReadInterfaces(self->mApi, message, object) && object.isDevice) self->Report(path, object.device);
    return 0;
  }

  static int OnPropertiesChanged(sdbus::Message* message, void* userdata, sdbus::Error*) {
    auto* self = static_cast<BluezInquiryBackend*>(userdata);
    const char* path = self->mApi.messageGetPath(message);
    const char* interface = nullptr;
    if (path == nullptr || self->mApi.messageReadBasic(message, 's', &interface) < 0 || interface == nullptr ||
        std::strcmp(interface, bluez::kDeviceInterface) != 0) {
      return 0;
    }
    bluez::DeviceProperties changed;
    // Only an RSSI or a name counts as an answer to the inquiry; changes to other properties alone
    // are not reported.
    if (bluez::ReadDeviceProperties(self->mApi, message, changed) && (changed.hasRssi || changed.name)) {
      self->Report(path, changed);
    }
    return 0;
  }

  // A call that runs out of time also arrives here as an error reply, so the pairing is then
  // reported as failed.
  static int OnPairReply(sdbus::Message* reply, void* userdata, sdbus::Error*) {
    auto* self = static_cast<BluezInquiryBackend*>(userdata);
    const sdbus::Error* error = self->mApi.messageGetError(reply);
    self->Finish(error == nullptr || error->name == nullptr);
    return 1;
  }

  // Handles each method call the daemon makes on the agent object. Requests other than the PIN,
  // such as RequestPasskey, are rejected, while Release and Cancel just get an empty reply.
  // Returning 1 marks the call as handled, so the bus library does not answer it a second time.
  static int OnAgentCall(sdbus::Message* call, void* userdata, sdbus::Error*) {
    auto* self = static_cast<BluezInquiryBackend*>(userdata);
    const char* member = self->mApi.messageGetMember(call);
    const std::string name = member == nullptr ? "" : member;
    if (name == "RequestPinCode") {
      self->mApi.replyMethodReturn(call, "s", self->mPin.c_str());
    } else if (name == "Release" || name == "Cancel") {
      self->mApi.replyMethodReturn(call, "");
    } else {
      const sdbus::Error rejected{kRejected, "only PIN requests are answered", 0};
      self->mApi.replyMethodError(call, &rejected);
    }
    return 1;
  }

  const sdbus::Api& mApi;
  std::unique_ptr<sdbus::SystemBus> mBus;
  std::string mAdapter;
  // The last name each device object told.
  std::map<std::string, std::string> mNames;

  bool mInquiring = false;
  std::chrono::steady_clock::time_point mInquiryEnd;
  DeviceFound mFound;
  InquiryComplete mComplete;
  // Both are non-null only while the signal matches are installed, and each match holds `this` as
  // its user data.
  sdbus::Slot* mAddedSlot = nullptr;
  sdbus::Slot* mChangedSlot = nullptr;

  std::string mPin;
  std::string mPairingDevice;
  // Set from StartPairing until the result is delivered or the pairing is stopped, so it also
  // tells whether an answer is still awaited.
  PairingFinished mFinished;
  sdbus::Slot* mAgentSlot = nullptr;
  sdbus::Slot* mPairSlot = nullptr;
};

}  // namespace

std::unique_ptr<BluetoothInquiryBackend> MakeBluezInquiryBackend() { return std::make_unique<BluezInquiryBackend>(); }

}  // namespace platform
