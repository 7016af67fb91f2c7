// One run of the path-operation program: read one request, answer it, exit.
#pragma once

#include <string>

#include "NativePathOperation.pb.h"

using PathOperationEnvelope = NativePathOperation::PBPathOperationInteractionMessage;

// The whole run after the version check; returns the exit status, 0 or 5.
int RunPathOperationProgram();

// One framed request from standard input, stamped with the read time. False when the
// input ended before the first byte of a frame; a frame cut short, like one that does
// not parse, throws CommonError* status 7.
bool ReadMessage(const std::string& logName, PathOperationEnvelope& envelope);
// Turns the stamp into the handling time, then writes the answer framed to standard
// output.
void WriteMessage(const std::string& logName, PathOperationEnvelope& envelope);
// Makes the error text the envelope's answer, replacing any answer already set.
void SetResponseError(PathOperationEnvelope& envelope, const std::string& text);
