// Recording of real machines' replies and their playback to simulated unit devices.
//
// Every keyed request (any non-HID device while recording, a unit device otherwise)
// gets a command key: for opcode 160 (persistent-memory read) the request bytes from
// index 1 (2 for machine types above 10) to index 11, each in lower-case hexadecimal
// without leading zeros, run together; for any other opcode the opcode's low byte the
// same way. The keys of the last five requests k1..k5 (k5 the newest) give five window
// keys: k1_k2_k3_k4_k5, k2_.._k5, k3_k4_k5, k4_k5 and k5. A recorded reply is stored
// under all five (as PBTransmission id -> Base64 emission_id); playback looks them up
// longest first. All state is process-wide and guarded by one mutex, which a unit
// device's exchange holds from start to end.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.BridgeEnums.pb.h"
#include "NativeModel.Learning.pb.h"
#include "device/ICommand.h"

NativeModel::Bridge::PBUnitDevicesState UnitDevicesState();
// Setting UDS_RECORD empties the recording; the playback table is left alone. A value
// the enum does not name is refused (false) and changes nothing.
bool SetUnitDevicesState(NativeModel::Bridge::PBUnitDevicesState state);
bool IsRecordingUnitDeviceReplies();

// A copy of the recording.
NativeModel::PBDataRepo RecordingRepo();
// Replaces the playback table with the repo's transmissions (the first reply of an id
// wins).
void LoadReplayTable(const NativeModel::PBDataRepo& repo);

// The command key of a request frame.
std::string UnitDeviceCommandKey(CommandType opcode, const uint8_t* request, int length, int machineType);

// Moves the key window with this request and, outside recording, selects the reply a
// unit device will give (none when no window key is in the table).
void RecordCommandRequest(CommandType opcode, const uint8_t* request, int length, int machineType);
// While recording, stores a reply of 1 to 1000 bytes under the last request's keys.
void RecordCommandResponse(const uint8_t* reply, int length);

// Hands out up to `bluetooth_read_size` bytes of the selected reply in
// `bluetooth_read_data` and sets `bluetooth_read_size` to the number handed out.
void ServeUnitDeviceBytes(NativeModel::Bridge::PBCommonBridge& envelope);
// The simulated transport read of a unit device: bytes copied into `buffer`.
int ReadUnitDeviceBytes(const NativeModel::Bridge::PBBrivexDeviceSerialized& record, uint8_t* buffer, int count);

// Held by a unit device's whole exchange, from the reply's selection to its last read,
// so that an exchange on another thread cannot swap the reply in between.
std::unique_lock<std::recursive_mutex> LockUnitDeviceExchange();

// Forgets the state, the key window, the recording and the playback table, as at
// process start.
void ResetUnitDeviceRecording();
