// libFuzzer target over the near-degenerate generator of the judged tables: the input's
// bytes make the generator's choices (the kind of case first), and the region judge is
// the oracle. A wrong region, a weld of three that leaves the pairwise fold, or a refusal
// of these well-defined operands is a crash: the failures are printed and the run
// aborts, so that the input is kept.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CaseChoices.h"
#include "NearDegenerateOperands.h"
#include "NearDegenerateRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pathops_judged::InputChoices choices(data, size);
  const pathops_judged::NearDegenerateKind kind = choices.OneOf(pathops_judged::kNearDegenerateKinds);
  const pathops_judged::NearDegenerateCase made = pathops_judged::MakeNearDegenerateCase(kind, choices);
  const std::vector<std::string> failures = pathops_judged::NearDegenerateFailures(made);
  if (failures.empty()) return 0;
  for (const std::string& failure : failures) std::fprintf(stderr, "%s\n\n", failure.c_str());
  std::abort();
}
