// Requests longer than a session takes (ProcessUtil::kMaxFrameLength). Such a frame is
// refused alone and the session goes on: its bytes are read and dropped as they come,
// never held, so that the next frame is found again. On the way the top level of the
// envelope is read for what the refusal needs: the request's ids and which request
// member it carried.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "NativeLocalData.pb.h"

// Answers one oversized request: `Skimmed` holds its ids and, when the frame named one,
// an empty member of its request case.
class OversizedRequestError : public std::runtime_error {
 public:
  OversizedRequestError(NativeLocalData::PBLocalDataInteractionMessage skimmed, uint32_t length);
  const NativeLocalData::PBLocalDataInteractionMessage& Skimmed() const { return mSkimmed; }

 private:
  NativeLocalData::PBLocalDataInteractionMessage mSkimmed;
};

// Reads and drops the `length` bytes of one frame body from `input`, keeping in
// `skimmed` what its top level says of ids and request case. Bytes that are no
// envelope are dropped too. False when input ends before the frame does.
bool SkimOversizedFrame(FILE* input, uint32_t length, NativeLocalData::PBLocalDataInteractionMessage& skimmed);
