// The interactions built into the bridge program.
#include "interaction/InteractionFactory.h"

std::unique_ptr<IInteraction> CreateBuiltInInteraction(int /*code*/) { return nullptr; }
