// The material a sensor-equipped machine (types 12 and up) feeds while it measures it:
// the answers to the measurement command (opcode 0xEE). A request above zero starts a
// feed to that length; every later request of zero feeds one step further and answers
// 00, busy, and the length measured so far (big-endian float). The material stops at
// its own end, where the large-format machines also report error 116 in their next
// status; material that jams stops where it is; material that no longer covers the
// sensors is answered 01 (the measurement ended). Without a material length the
// measurement answers a fixed value and never feeds.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fake_machine {

class MaterialFeed {
 public:
  // A fixed answer (no feeding), as before material is set.
  void SetMeasured(float inches);
  // Material of this length lies at the sensor, measured from nothing; each poll of a
  // running feed moves it `step` inches on.
  void SetMaterial(float inches, float step);
  // The material stops moving (or moves again) although there is more of it.
  void SetJammed(bool jammed);
  // The sensors no longer see material: measurements answer that they ended.
  void SetUncovered(bool uncovered);
  // Whether the end of the material is reported as machine error 116.
  void SetReportsEndOfMaterial(bool reports);

  // The word after "material" on the control channel: a length in inches (fed an inch
  // a poll), "jam", "free", "uncovered" or "covered". False for another word.
  bool HandleControlWord(const std::string& word);

  // The reply payload to a measurement request.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request);
  // The error the next status carries once the feed ran to the material's end (taken).
  std::optional<int32_t> TakeStatusError();

  // Observations: every length a feed was started to, in order; the length measured.
  std::vector<float> FeedRequests() const;
  float Measured() const;

 private:
  mutable std::mutex mMutex;
  std::optional<float> mMaterial;
  float mStep = 1.0f;
  float mMeasured = 0.0f;
  float mTarget = 0.0f;
  bool mFeeding = false;
  bool mJammed = false;
  bool mUncovered = false;
  bool mReportsEnd = false;
  std::optional<int32_t> mStatusError;
  std::vector<float> mRequests;
};

}  // namespace fake_machine
