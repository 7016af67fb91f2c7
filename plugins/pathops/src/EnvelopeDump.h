// Trace-level dumps of the envelope as JSON, with the path key blanked out: the log
// may travel where the key must not.
#pragma once

#include <string>

#include "NativePathOperation.pb.h"

void DumpEnvelope(const std::string& logName, const char* heading,
                  const NativePathOperation::PBPathOperationInteractionMessage& envelope);
