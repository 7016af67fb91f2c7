// The installed notice sink.
#include "device/channel/BridgeNotice.h"

#include <atomic>

#include "base/BridgeLogName.h"
#include "base/CaughtExceptionText.h"
#include "util/KelvoLog.h"

namespace {

std::atomic<BridgeNoticeSink>& Sink() {
  // Built on the first call, so a sink can be set even while other files' globals are still being
  // initialised.
  static std::atomic<BridgeNoticeSink> sink{nullptr};
  return sink;
}

}  // namespace

void SetBridgeNoticeSink(BridgeNoticeSink sink) { Sink().store(sink); }

bool HasBridgeNoticeSink() { return Sink().load() != nullptr; }

void PostBridgeNotice(const NativeModel::Bridge::PBCommonBridge& message) {
  // Loaded once, so a sink cleared by another thread after the test cannot turn the call into one
  // through null.
  const BridgeNoticeSink sink = Sink().load();
  if (sink == nullptr) return;
  try {
    sink(message);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), ERROR) << "PostBridgeNotice " << CaughtExceptionText() << " exception sending notice...";
  }
}
