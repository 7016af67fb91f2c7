// The first three groups of every placed-input debug document: the inputs as sent,
// transformed, and moved to the group origin.
#pragma once

#include "DebugDocument.h"
#include "PlacedInputs.h"

// Inputs that arrived encrypted are left out: the document is plain text on disk.
void AddPlacedInputGroups(const PlacedInputs& placed, DebugDocument& document);
