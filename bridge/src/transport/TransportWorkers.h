// The one current transport worker of the process and the free functions through
// which the bridge's callback table reaches it, so that the command channel and the
// devices never see which kind of connection is in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transport/BrivexIODevice.h"

// A new worker for a transport kind: the HID worker for kind 1, the Bluetooth RFCOMM
// worker for kind 2, a serial worker for kind 0 and any unknown kind.
std::unique_ptr<BrivexIODevice> CreateTransportWorker(int32_t kind);

// Opens the device `info` describes and makes its worker current; the result is the
// info's `status`. The worker of the same key, when current, is kept (1). A failed
// open leaves the current worker as it was.
int32_t OpenTransportForDevice(IODeviceInfo& info);

// Closes, deletes and forgets the current worker and its key; nothing when none.
void CloseCurrentTransport();
void FlushCurrentTransport();
// `got` is 0 without a current worker.
void ReadCurrentTransport(int count, uint8_t* buffer, int& got, int timeoutSeconds);
// `status` is -38 (kUnableToWriteData) without a current worker.
void WriteCurrentTransport(const uint8_t* buffer, int count, int& status, int timeoutSeconds);

// The key the current worker was opened with; empty without one.
std::string CurrentTransportKey();
