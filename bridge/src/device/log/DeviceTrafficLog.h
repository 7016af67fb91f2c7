// The device-traffic log: per opened device, every request and reply of the command
// channel as records in an enciphered ".bdtlog" file, written only while a traffic-log
// folder is set.
//
// File: lines ending in "\n". A record line is the Base64 text of one serialized
// PBCommandLog enciphered with AES-256-CBC (zero-padded) under the traffic-log key and
// IV, the same IV for every line. The first record of each file is a header whose
// `details` reads "BRIDGE VERSION:v5.4.23 KEY:<key> SERIAL:<serial> FIRMWARE VERSION:
// <number> PLATFORM:osx ". Plain failure lines ("%Y-%m-%d %H:%M:%S,TIMED OUT: 0x9")
// may stand between records. A file holds the header and at most 1001 records more.
// Name: <folder>/<%Y_%m_%d_%H_%M_%S>_<key for Bluetooth, else the machine type's
// name>_<serial>_<generation>.bdtlog, outside names made safe as path components.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "NativeModel.Commands.pb.h"

class BrivexDevice;
class ICommand;

// Missing-reply codes of a reply record.
inline constexpr int kTrafficBridgeStopped = -1;
inline constexpr int kTrafficNoReplyExpected = -2;
inline constexpr int kTrafficEmptyReply = -3;
inline constexpr int kTrafficWriteFailed = -4;

// An empty folder switches message traces off at once and device files from the next
// device opened on.
void SetTrafficLogFolder(const std::string& folder);
std::string TrafficLogFolder();
// Forgets the current file and message-trace paths (bridge set-up); keeps the folder.
void ClearTrafficLogPaths();

// Names the device's traffic file and restarts the record count; without a folder the
// device gets no file. `generation` is the number in the name. A machine type without a
// name leaves its part of the name empty.
void StartDeviceTrafficLog(const std::string& key, int connectionType, const std::string& serial, int machineType,
                           int generation);
// The file generation; the registry sets it to 0 when a device is opened.
void SetTrafficLogFileGeneration(int generation);
std::string DeviceTrafficLogPath();
// Forgets the device's file after a failed open; the folder stays.
void ClearDeviceTrafficLogPath();

// The clock whose local time names files; null puts the system clock back.
using TrafficLogClock = std::chrono::system_clock::time_point (*)();
void SetTrafficLogClock(TrafficLogClock clock);

// Whether a record of this device goes to the log; moves to the next file when due,
// writes the header of a new file and counts the record.
bool ShouldLogDeviceTraffic(const BrivexDevice* device);

// One record for a request or reply (`bytes` null for a missing reply, with its code).
void LogCommandTraffic(const ICommand& command, const uint8_t* bytes, int count, bool reply, int missingReplyCode,
                       const BrivexDevice* device);
// One free-text record.
void WriteCommandLogNote(const std::string& text, const BrivexDevice* device);
// Appends a plain line to the current file, when there is one.
void AppendTrafficLogLine(const std::string& line);

// The 16-byte IV followed by the 32-byte key of the record cipher.
std::vector<uint8_t> TrafficLogKeyMaterial();
// Clock reading into `timestamp` and `timestamp_str` (local, "2025-03-02_09:05:07.042").
void SetCommandLogTimestamp(NativeModel::Bridge::PBCommandLog& record);
// Bytes as lower-case hexadecimal without leading zeros, joined by single spaces.
std::string SpacedHexText(const uint8_t* bytes, size_t length);
