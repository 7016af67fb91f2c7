/*
 * Keeps a full copy of the envelope for each send, so later changes to it leave earlier records
 * alone.
 */
#include "RecordingJob.h"

namespace nb = NativeModel::Bridge;

int RecordingJob::SendStatus(int status) {
  mEnvelope.set_status(static_cast<nb::PBInteractionStatus>(status));
  mLastStatus = status;
  mSent.push_back(mEnvelope);
  // Fields not reset here carry over into the next send.
  mEnvelope.set_message_progress(0);
  mEnvelope.set_bridge_error(nb::kUnknownError);
  return 1;
}

void RecordingJob::ProcessQueuedUpdates() {
  ++updatesTaken;
  if (onUpdates) onUpdates();
}

std::vector<int> RecordingJob::SentStatuses() const {
  std::vector<int> statuses;
  for (const Envelope& message : mSent) statuses.push_back(message.status());
  return statuses;
}
