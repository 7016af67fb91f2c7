// Debug groups of the placed inputs, shared by the weld and the vector fill.
#include "PlacedInputGroups.h"

// Shows each input at three stages: raw text under its matrix, transformed text without a
// transform, and offset text under a translation by the group offset. Inputs that arrived
// encrypted are skipped in all three loops, which keeps their plain path out of the document; a
// new stage needs the same check.
void AddPlacedInputGroups(const PlacedInputs& placed, DebugDocument& document) {
  const std::string toGroup = DebugDocument::Translate(placed.groupOffset.x, placed.groupOffset.y);
  document.BeginGroup("inGroupPathsRaw");
  for (size_t i = 0; i < placed.inputs.size(); ++i) {
    if (placed.inputs[i].arrivedEncrypted) continue;
    // The colour follows the input's index, not the number drawn, so an input keeps its colour in
    // every group: with input 1 skipped, inputs 0 and 2 are red and yellow.
    document.AddPath(DebugDocument::Colour(i), placed.inputs[i].matrix.ToSVGString(), placed.inputs[i].rawText);
  }
  document.EndGroup();
  document.BeginGroup("inGroupPathsTransformed");
  for (size_t i = 0; i < placed.inputs.size(); ++i) {
    if (placed.inputs[i].arrivedEncrypted) continue;
    document.AddPath(DebugDocument::Colour(i), "", placed.TransformedText(i));
  }
  document.EndGroup();
  document.BeginGroup("inGroupPathsOffset");
  for (size_t i = 0; i < placed.inputs.size(); ++i) {
    if (placed.inputs[i].arrivedEncrypted) continue;
    document.AddPath(DebugDocument::Colour(i), toGroup, placed.OffsetText(i));
  }
  document.EndGroup();
}
