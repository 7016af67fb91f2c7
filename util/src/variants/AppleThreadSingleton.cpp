// The device bridge's run-loop thread.
#include "util/AppleThreadSingleton.h"

#include <utility>

AppleThreadSingleton* AppleThreadSingleton::sharedInstance() {
  static AppleThreadSingleton* const instance = new AppleThreadSingleton;
  return instance;
}

platform::RunLoop& AppleThreadSingleton::thread() {
  std::call_once(mStartOnce, [this] {
    std::promise<platform::RunLoop*> started;
    std::future<platform::RunLoop*> loopReady = started.get_future();
    mWorker = std::thread(&AppleThreadSingleton::loop, this, std::move(started));
    mWorkerLoop = loopReady.get();
  });
  return *mWorkerLoop;
}

void AppleThreadSingleton::loop(std::promise<platform::RunLoop*> started) {
  platform::RunLoop& runLoop = platform::RunLoop::Current();
  started.set_value(&runLoop);
  // Nothing ever stops this thread: the bridge's connections may need it until the
  // very end of the process.
  for (;;) runLoop.RunFor(kRunSlice);
}
