// A running device-bridge driven the way the host drives it: requests written
// enciphered and framed at the moments the test chooses, replies read as they come.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"

// The request as the host sends it: serialized, zero-padded, AES-256-ECB enciphered
// under the request key, and framed.
std::string EncipheredFrame(const NativeModel::Bridge::PBCommonBridge& request);
// Any plaintext enciphered and framed the same way (for bodies no message serializes to).
std::string EncipheredFrameOfBytes(const std::string& plaintext);

class BridgeChild {
 public:
  // Starts build/bin/device-bridge with `arguments`, with its application-data and
  // home folders in a fresh temporary folder.
  explicit BridgeChild(const std::vector<std::string>& arguments = {});
  // Kills the bridge if it still runs and removes the temporary folder.
  ~BridgeChild();
  BridgeChild(const BridgeChild&) = delete;
  BridgeChild& operator=(const BridgeChild&) = delete;

  void Send(const NativeModel::Bridge::PBCommonBridge& request);
  void SendBytes(const std::string& bytes);
  void CloseInput();
  // Waits until the bridge has read everything written to its input so far: a piece sent
  // alone has then reached it in a read of its own. False when that did not happen within
  // `timeout` (stretched by BRIVEX_TEST_TIME_SCALE; it only ends a hang).
  bool WaitUntilInputTaken(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

  // The next whole reply, or none when none came within `timeout` (stretched by
  // BRIVEX_TEST_TIME_SCALE; it only ends a hang).
  std::optional<NativeModel::Bridge::PBCommonBridge> NextReply(
      std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

  // Waits for the bridge to end: its exit status, or -1 when it did not end in time
  // (stretched like a reply's; it is then killed).
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
  // The temporary folder that serves as home; application data is in its "data".
  const std::string& Folder() const { return mFolder; }
  // Everything read from standard output so far that is not yet taken as a reply.
  const std::string& PendingOutput() const { return mOutput; }

 private:
  // Reads what the bridge wrote within `timeout`; false at the end of its output.
  bool ReadOutput(std::chrono::milliseconds timeout);

  int mPid = -1;
  int mInput = -1;
  int mOutputFd = -1;
  bool mOutputOpen = true;
  std::string mOutput;
  std::string mFolder;
  int mExitStatus = -1;
};
