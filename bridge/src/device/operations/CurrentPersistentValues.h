// The current device's persistent values, as the host's jobs and cut-path planning read,
// try and keep them: the operations of ../PersistentValues.h (its indexes and codes) on
// whichever device is current.
#pragma once

#include <cstdint>

int ReadCurrentPersistentValue(uint16_t index, uint32_t& firstWord, uint32_t& valueWord);
int WriteCurrentPersistentValue(uint16_t index, uint32_t value);
// Puts a value a job changed for a trial back, even when the bridge is stopping: a stop
// lets no exchange through, but a trial value must not outlive the job and be committed
// by a later one.
int RestoreCurrentPersistentValue(uint16_t index, uint32_t value);
int CommitCurrentPersistentValues();
