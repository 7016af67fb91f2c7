// The material feed behind the measurement command.
#include "fake_machine/MaterialFeed.h"

#include <algorithm>
#include <charconv>

#include "ReplyBytes.h"

namespace fake_machine {
namespace {

// Simulates material being fed to a target length, advancing by polls and not by time. A request
// with a positive length starts a feed, and later requests without one each move the measured
// length one step until the target or the end of the material. Running out can leave a status
// error behind, which TakeStatusError hands over once. One mutex guards the state, so test
// settings and protocol requests may come from different threads.
constexpr int32_t kEndOfMaterialError = 116;
constexpr uint8_t kEndedByte = 0x01;

}  // namespace

void MaterialFeed::SetMeasured(float inches) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMaterial.reset();
  mMeasured = inches;
}

void MaterialFeed::SetMaterial(float inches, float step) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMaterial = inches;
  mStep = step;
  mMeasured = 0.0f;
  mFeeding = false;
}

void MaterialFeed::SetJammed(bool jammed) {
  std::lock_guard<std::mutex> lock(mMutex);
  mJammed = jammed;
}

void MaterialFeed::SetUncovered(bool uncovered) {
  std::lock_guard<std::mutex> lock(mMutex);
  mUncovered = uncovered;
}

void MaterialFeed::SetReportsEndOfMaterial(bool reports) {
  std::lock_guard<std::mutex> lock(mMutex);
  mReportsEnd = reports;
}

// No lock is taken here because the setters take the non-recursive mutex themselves.
bool MaterialFeed::HandleControlWord(const std::string& word) {
  if (word == "jam" || word == "free") {
    SetJammed(word == "jam");
  } else if (word == "uncovered" || word == "covered") {
    SetUncovered(word == "uncovered");
  } else {
    float inches = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), inches);
    // The whole word must be a number, so "2.5in" is refused, and the negated comparison also
    // turns away NaN.
    if (error != std::errc() || end != word.data() + word.size() || !(inches > 0.0f)) return false;
    SetMaterial(inches, 1.0f);
  }
  return true;
}

std::vector<uint8_t> MaterialFeed::Answer(const std::vector<uint8_t>& request) {
  std::lock_guard<std::mutex> lock(mMutex);
  // An uncovered sensor answers with this one byte; the request is neither recorded nor acted on.
  if (mUncovered) return {kEndedByte};
  const float requested = FloatOfBits(BigEndian32At(request, 1));
  if (requested > 0.0f) {
    mRequests.push_back(requested);
    mTarget = requested;
    // Without material the request is only recorded, and polls keep returning the fixed measured
    // length.
    mFeeding = mMaterial.has_value();
  } else if (mFeeding && !mJammed) {
    // With 2.5 inches of material, step 1 and target 5, the polls measure 1, 2 and 2.5, and the
    // third one stops the feed.
    const float end = std::min(mTarget, *mMaterial);
    mMeasured = std::min(mMeasured + mStep, end);
    if (mMeasured >= end) {
      mFeeding = false;
      // Material that ends exactly at the target is no error, since the measured length then
      // equals the target.
      if (mMeasured < mTarget && mReportsEnd) mStatusError = kEndOfMaterialError;
    }
  }
  std::vector<uint8_t> reply{0x00, static_cast<uint8_t>(mFeeding ? 1 : 0)};
  PutFloat(reply, mMeasured);
  return reply;
}

std::optional<int32_t> MaterialFeed::TakeStatusError() {
  std::lock_guard<std::mutex> lock(mMutex);
  std::optional<int32_t> error = mStatusError;
  mStatusError.reset();
  return error;
}

std::vector<float> MaterialFeed::FeedRequests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests;
}

float MaterialFeed::Measured() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMeasured;
}

}  // namespace fake_machine
