// PumpRunLoop over the platform run loop of the calling thread.
#include "base/RunLoopPump.h"

#include <chrono>

#include "platform/RunLoop.h"
#include "settings/BridgeClock.h"

namespace {

// A polling slice, not a wait for a peer: callbacks that are due run at once, so the
// sped-up test clock shortens it like any other pause.
constexpr auto kTurn = std::chrono::milliseconds(10);

}  // namespace

void PumpRunLoop() {
  platform::RunLoop::Current().RunFor(std::chrono::ceil<std::chrono::milliseconds>(BridgePauseLength(kTurn)));
}
