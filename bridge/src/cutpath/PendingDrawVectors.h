// The batch of draw vectors collected for the machine but not yet handed to the sender:
// SendDrawVectors holds vectors back until enough are pending to fill the machine's
// buffer. It is process-wide and belongs to one device; vectors left from an aborted cut
// must never be cut first by the next job, so the batch is emptied when an interaction
// starts, a cut is aborted, or the vectors are sent for another device.
//
// A hand-over takes the batch out under the lock and sends without holding it; what it
// puts back is dropped when the batch was discarded meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;

struct PendingBatch {
  NativeModel::Bridge::PBDrawVectors vectors;
  // The device the vectors were collected for; `alive` expires with it, so a new device
  // at the same address is still another device.
  const BrivexDevice* device = nullptr;
  std::weak_ptr<BrivexDevice> alive;
  bool tracked = false;  // `alive` was taken from the registry's current device
  uint64_t generation = 0;

  // Whether the vectors were collected for `other` (an empty batch belongs to anyone).
  bool BelongsTo(const BrivexDevice* other) const;
};

// Takes the pending vectors out.
PendingBatch TakePendingDrawVectors();
// Puts a batch back, unless the pending vectors were discarded since it was taken.
void RestorePendingDrawVectors(PendingBatch batch);
// Empties the pending vectors.
void DiscardPendingDrawVectors();
size_t PendingDrawVectorCount();
