// PumpRunLoop over the platform run loop of the calling thread.
#include "interaction/RunLoopPump.h"

#include <chrono>

#include "platform/RunLoop.h"

void PumpRunLoop() { platform::RunLoop::Current().RunFor(std::chrono::milliseconds(10)); }
