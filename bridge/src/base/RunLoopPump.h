// One turn of the calling thread's run loop, so that device callbacks scheduled on
// it are delivered while the thread polls or waits.
#pragma once

// Serves the calling thread's run loop for at most 10 ms on the bridge clock.
void PumpRunLoop();
