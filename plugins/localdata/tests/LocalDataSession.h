// Host-side helpers of the local-data tests: a throw-away application-data folder,
// envelopes built as the host builds them, and whole sessions of the real program
// run through its pipes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativeLocalData.pb.h"

namespace localdata_test {

using Envelope = NativeLocalData::PBLocalDataInteractionMessage;

// Base64 of 48 bytes each: two different shared keys a host might hand over.
inline const std::string kSharedKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v";
inline const std::string kOtherSharedKey = "MDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5f";

// A fresh folder below $TMPDIR (or /tmp), removed with everything in it at the end.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return mRoot; }
  // The application-data folder handed to the program: root()/AppData.
  std::string appData() const { return mRoot + "/AppData"; }
  std::string userFolder(uint32_t userId) const { return appData() + "/LocalData/" + std::to_string(userId); }

 private:
  std::string mRoot;
};

Envelope StartRequest(const std::string& appData, uint32_t userId, const std::string& sharedKey,
                      const std::string& logId = "", bool rebuild = false);
Envelope StopRequest();

// A canvas as the write tests store it: JSON padded with `padBytes` letters of the
// version, and details and preview made from the JSON, so that a file of one write
// beside a file of another shows.
std::string CanvasJson(int32_t id, int version, size_t padBytes);
std::string CanvasDetails(const std::string& json);
std::string CanvasPreview(const std::string& json);
// Sets canvas `id` to `json` (details and preview made from it), linked to entity `id`.
Envelope SetCanvasRequest(int32_t id, const std::string& json);

struct SessionResult {
  std::vector<Envelope> answers;  // in the order the program wrote them
  int exitStatus = -1;
  int signal = 0;
  std::string err;
};

// Frames `requests` as they are (nothing added) and runs the program on them.
SessionResult RunRaw(const std::string& input);
SessionResult RunRequests(const std::vector<Envelope>& requests);

// A normal session: the start request, `requests` (each given request_id "r<index>"),
// the stop request. `replies` are the answers to `requests` alone; `start` is the
// first answer. Fails the calling test (ADD_FAILURE) when the answer count is off.
struct Session {
  Envelope start;
  std::vector<Envelope> replies;
  SessionResult raw;
};
Session RunSession(const Sandbox& sandbox, uint32_t userId, const std::vector<Envelope>& requests,
                   const std::string& sharedKey = kSharedKey);

// Every path below `folder`, files and folders, relative to it, sorted.
std::vector<std::string> ListTree(const std::string& folder);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// The user packet of a user folder, opened as the program opens it.
NativeLocalData::PBUserReturnPacket ReadUserPacket(const std::string& userFolder);

}  // namespace localdata_test
