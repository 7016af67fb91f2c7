// The in-process host of the interaction tests.
#include "JobHost.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "BridgeTestHooks.h"
#include "base/InteractionClock.h"
#include "testkit/Eventually.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

JobHost::JobHost() {
  InstallRunningFlag(true);
  const auto origin = InteractionClockType::now();
  InteractionTime time;
  // The job's now is a fixed origin plus the pauses asked for so far; real time plays no part.
  // After pauses of 500 ms and 60000 ms it stands 60.5 s past the origin.
  time.now = [this, origin] { return origin + std::chrono::milliseconds(mElapsedMs.load()); };
  time.pause = [this](std::chrono::milliseconds duration) {
    mElapsedMs += duration.count();
    // A real moment too, so that the host's updates interleave as they would.
    std::this_thread::sleep_for(200us);
  };
  SetInteractionTime(std::move(time));
}

JobHost::~JobHost() {
  // The close goes out while the virtual clock is still installed. The clock's functions hold this
  // object, so they are replaced before its members go.
  if (mHost.Manager().IsInteractionRunning()) {
    nb::PBCommonBridge close;
    close.mutable_handle()->set_current_interaction(nb::riCloseInteraction);
    close.set_status(nb::riCloseInteraction);
    mHost.Manager().OnInteractionUpdate(close);
  }
  SetInteractionTime({});
  InstallRunningFlag(true);
}

void JobHost::Start(int code, nb::PBCommonBridge request) {
  request.set_interaction(static_cast<nb::PBInteractionStatus>(code));
  mHost.Manager().OnInteractionUpdate(request);
}

void JobHost::Update(int code, int status, nb::PBCommonBridge update) {
  // An update names its job in the handle, whereas Start names it in the interaction field; the
  // manager receives both through the same entry.
  update.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(code));
  update.set_status(static_cast<nb::PBInteractionStatus>(status));
  mHost.Manager().OnInteractionUpdate(update);
}

bool JobHost::WaitForStatus(int status, int count) const {
  return testkit::Eventually(
      [&] {
        // Counts over everything sent since the host was made, so a status sent before the call
        // satisfies it at once. To wait for a second one, pass a count of 2.
        const std::vector<int> statuses = mHost.SentStatuses();
        return std::count(statuses.begin(), statuses.end(), status) >= count;
      },
      60s);
}

bool JobHost::WaitForJobTime(std::chrono::milliseconds span) const {
  // The goal is fixed before the polling starts: called at 3000 ms with a span of 500, it waits
  // for 3500.
  const std::chrono::milliseconds until = Elapsed() + span;
  return testkit::Eventually([&] { return Elapsed() >= until; }, 60s);
}
