/*
 * Holds one process-wide batch behind a mutex, which taking, restoring, discarding and counting
 * each lock for their own duration only. A generation number ties them together: taking leaves it
 * unchanged, discarding raises it, and restoring compares it.
 */
#include "cutpath/PendingDrawVectors.h"

#include <mutex>

namespace {

struct Pending {
  std::mutex mutex;
  PendingBatch batch;
};

Pending& State() {
  static Pending pending;
  return pending;
}

}  // namespace

bool PendingBatch::BelongsTo(const BrivexDevice* other) const {
  if (vectors.vectors_size() == 0) return true;
  // A batch whose device was not the registry's knows it by address alone.
  return device == other && !(tracked && alive.expired());
}

PendingBatch TakePendingDrawVectors() {
  Pending& pending = State();
  std::lock_guard<std::mutex> lock(pending.mutex);
  PendingBatch taken = std::move(pending.batch);
  pending.batch = PendingBatch{};
  // The emptied batch keeps its generation; starting again at 0 would make the later restore fail.
  pending.batch.generation = taken.generation;
  return taken;
}

void RestorePendingDrawVectors(PendingBatch batch) {
  Pending& pending = State();
  std::lock_guard<std::mutex> lock(pending.mutex);
  // A batch taken at generation 4 is dropped if a discard has made it 5 meanwhile.
  if (batch.generation != pending.batch.generation) return;
  pending.batch = std::move(batch);
}

void DiscardPendingDrawVectors() {
  Pending& pending = State();
  std::lock_guard<std::mutex> lock(pending.mutex);
  const uint64_t next = pending.batch.generation + 1;
  pending.batch = PendingBatch{};
  pending.batch.generation = next;
}

size_t PendingDrawVectorCount() {
  Pending& pending = State();
  std::lock_guard<std::mutex> lock(pending.mutex);
  return static_cast<size_t>(pending.batch.vectors.vectors_size());
}
