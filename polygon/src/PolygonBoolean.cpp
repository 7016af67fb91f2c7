// The entry point: checks what the sweep cannot check itself, then sweeps.
#include "polygon/PolygonBoolean.h"

#include "Sweep.h"

namespace polygon {

BooleanResult ComputeBoolean(std::span<const InputRing> rings, std::span<const FillRule> rules, Operation operation,
                             const BooleanLimits& limits) {
  if (rules.empty()) throw PolygonInputError("a polygon operation needs at least one operand");
  Sweep sweep(rings, rules, operation, limits);
  return sweep.Run();
}

}  // namespace polygon
