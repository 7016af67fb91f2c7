// Polygon operands that nearly meet, the class where an exact predicate and a snapped or
// rounded coordinate can disagree: an edge leaning by 1 to 1,000 units in the last place
// and crossed or met along it, vertices 1e-12 to 1e-3 of the size from another operand's
// edge or vertex (or on it, as far as rounding lets them be), three operands with edges on
// one line, and requests on the answers of an earlier request, taken as the host takes
// them back. Each case is placed at a size that is not round (137 to 271,828) and near or
// far from the origin; every decision comes from a CaseChoices, so a seed or a fuzz input
// makes the same case again.
#pragma once

#include <string>
#include <vector>

#include "CaseChoices.h"
#include "PluginJudging.h"

namespace pathops_judged {

enum class NearDegenerateKind {
  kLeaningEdge,       // an edge leaning by ulps, crossed by a band or met along its line
  kVertexNearEdge,    // one or two vertices within 1e-12 to 1e-3 of an edge of the other
  kVertexNearVertex,  // a vertex, or a spike of three, within that of the other's
  kSharedLine,        // three operands with an edge on one line, welded
  kAnswerFedBack,     // a second request on answers of the first, as the host chains them
};

inline constexpr NearDegenerateKind kNearDegenerateKinds[] = {
    NearDegenerateKind::kLeaningEdge, NearDegenerateKind::kVertexNearEdge, NearDegenerateKind::kVertexNearVertex,
    NearDegenerateKind::kSharedLine, NearDegenerateKind::kAnswerFedBack};

// "LeaningEdge", "VertexNearEdge", ...: names for test rows.
const char* NearDegenerateKindName(NearDegenerateKind kind);

// Where an operand of the second request comes from: an answer of the first request (a
// slice piece or the weld), or one of its operands as it was sent.
struct FedBackOperand {
  bool fromAnswer = false;
  PluginOperation answer = PluginOperation::kWeld;
  size_t operand = 0;
};

struct NearDegenerateCase {
  std::string description;            // what was made, in words and numbers
  std::vector<std::string> operands;  // as the host sends them, placed with a = d = 1
  // Moved into the group frame as the weld and slice handlers move them; else handed to
  // the engine as they are, far from the origin where they were placed so.
  bool placedByHandlers = true;
  std::vector<FedBackOperand> fedBack;  // the second request's operands; none: no second request
};

NearDegenerateCase MakeNearDegenerateCase(NearDegenerateKind kind, CaseChoices& choices);

}  // namespace pathops_judged
