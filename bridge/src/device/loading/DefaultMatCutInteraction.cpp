#include "device/loading/DefaultMatCutInteraction.h"

#include "interaction/IInteraction.h"

namespace {

constexpr int kMatCutCode = 700;

// Stands in for the mat-cut job until the loads can make that job with its defaults:
// like it, every flag is clear and it is never run.
class IdleMatCut : public IInteraction {
 public:
  IdleMatCut() : IInteraction(kMatCutCode) {}
  void RunInteraction() override {}
};

}  // namespace

std::unique_ptr<IInteraction> MakeDefaultMatCutInteraction() { return std::make_unique<IdleMatCut>(); }
