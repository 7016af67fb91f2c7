// One boolean operation of two path texts on an engine of its own, as the engine
// requires: one engine per operation.
#pragma once

#include <string>
#include <vector>

#include "BooleanOperation.h"
#include "PathTextCodec.h"

namespace engine_call {

// Unusable input gives an empty text. Input beyond the engine's bounds on size and work
// fails the request: CommonError status 10 with the message "<request>: " and the
// engine's reason.
std::string CombinePathTexts(const std::string& pathA, const std::string& pathB, BooleanOperation operation,
                             const char* request);
// The union of all texts (PathBooleanEngine::WeldPaths); fails as CombinePathTexts.
// Where notes are given, the nodes written are noted there, and on return they are
// `continued` only where they stand for the whole answer (their text pointer is then
// cleared: the answer is moved out).
std::string WeldPathTexts(const std::vector<std::string>& paths, const char* request,
                          WrittenPathNodes* notes = nullptr);
// The same weld from the node lists the texts stand for (PathBooleanEngine::WeldPathNodes),
// to the byte; false, with nothing noted, where the texts must be welded instead.
bool WeldPathNodes(const std::vector<PathNodeList>& paths, const char* request, std::string& welded,
                   WrittenPathNodes* notes = nullptr);

}  // namespace engine_call
