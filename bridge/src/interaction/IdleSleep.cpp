// Idle-sleep assertions through the platform's power-assertion stand-in.
#include "interaction/IdleSleep.h"

#include "platform/PowerAssertion.h"

uint32_t PreventIdleSleep() { return platform::CreateNoIdleSleepAssertion("Brivex Interaction Running"); }

void AllowIdleSleep(uint32_t id) {
  if (id != 0) platform::ReleaseNoIdleSleepAssertion(id);
}
