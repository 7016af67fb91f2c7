// The disk-step seam (see DiskSteps.h).
#include "util/DiskSteps.h"

namespace disk_steps {
namespace {

Hook installed = nullptr;

}  // namespace

void SetHook(Hook hook) { installed = hook; }

int Before(const char* step, int usualError) { return installed ? installed(step, usualError) : 0; }

}  // namespace disk_steps
