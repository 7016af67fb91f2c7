// The job a large-format load reports through when its caller has none.
#pragma once

#include <memory>

class IInteraction;

// A mat cut with its defaults: no material chosen, so a load through it ends before
// the machine feeds anything.
std::unique_ptr<IInteraction> MakeDefaultMatCutInteraction();
