// The trace-log form of an envelope. Requests and answers carry keys, user packets
// and the user's own documents, so the log gets only their shape: the ids, the
// processing time, which request and response members are set and how many bytes
// each holds, and an error's number.
#pragma once

#include <string>

#include "NativeLocalData.pb.h"

std::string DescribeEnvelope(const NativeLocalData::PBLocalDataInteractionMessage& envelope);
