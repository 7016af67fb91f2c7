#include "BvxGeoCommands/CommandGroups.h"
namespace bvx::command_groups {
Group pathOperationCommands() { return {}; }
}
