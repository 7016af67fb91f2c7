// One session of the local-data plugin: after the start request, every request is
// read, handed to the user's store and answered with exactly one envelope, in order,
// until the stop request. A failed request is answered with response_error (its
// request kept beside it) and the session goes on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "LocalDataUtil.h"
#include "NativeLocalData.pb.h"

// The input stream no longer splits into frames (a negative length was announced):
// the session cannot go on, and the program ends with this error.
class BrokenFrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LocalDataInteraction {
 public:
  LocalDataInteraction(uint32_t userId, const std::string& logName, const std::string& sharedKey,
                       const std::string& appDataPath, const std::string& localDataDirectoryName, bool rebuild);
  LocalDataInteraction(const LocalDataInteraction&) = delete;
  LocalDataInteraction& operator=(const LocalDataInteraction&) = delete;

  // Reads the next envelope from standard input and stamps its processing_time with
  // the milliseconds since launch. False at the end of input (also inside a frame).
  // Throws CommonError* status 7 for a frame that does not parse, BrokenFrameError
  // for one whose length is negative, OversizedRequestError (OversizedRequest.h) for
  // one longer than ProcessUtil::kMaxFrameLength, whose bytes it has dropped.
  static bool ReadMessage(std::string logName, NativeLocalData::PBLocalDataInteractionMessage& envelope);
  // Turns processing_time into the milliseconds spent since the read and writes the
  // envelope as one frame to standard output.
  static void WriteMessage(NativeLocalData::PBLocalDataInteractionMessage& envelope, const std::string& logName);

  // Serves requests until the stop request has been answered or input ends.
  void RunMessageLoop();

  LocalDataUtil& Store() { return mStore; }

 private:
  std::string mLogName;
  LocalDataUtil mStore;
};

// Runs the request in `envelope` on the store and sets its response member. False
// for the stop request (which sets none). Throws for an unhandled request case.
bool DispatchRequest(LocalDataUtil& store, NativeLocalData::PBLocalDataInteractionMessage& envelope);
