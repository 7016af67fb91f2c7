// The heat presses' application-mode exchange. Heat presses in their app mode (machine
// types -101, -110 and -112) speak no enciphered command channel: each request is one
// 64-byte report written straight to the open transport, '#' and an opcode, the payload
// and zeros (the Ambrix family ends the payload with CR LF), and the answer is one
// read of up to 34 bytes. On it: firmware version, serial number (sent and read in a
// packed form), the press's information fields and its temperature. Heat presses
// outside app mode and simulated unit devices get fixed answers without traffic.
//
// Here the exchange and the firmware and serial reads that the device's open runs
// (through ReadFirmwareVersion and ReadDeviceSerial); writing a serial or the
// temperature and reading the information fields, which only the host's device commands
// and the serial write run, are above (operations/HeatPressInfoAndWrites.h).
//
// Codes are PBBridgeError values: 1, -2 not supported, -10 no device, -12 a
// temperature below zero, -38 a write that failed, -45 an exchange that failed or an
// answer too short for what is read from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BrivexDevice;

// The heat presses by machine type: the Calvex press in app mode, and the Ambrix
// presses of 120 V and 230 V, in app mode and outside it.
inline constexpr int kCalvexAppType = -101;
inline constexpr int kAmbrixAppType = -110;
inline constexpr int kAmbrixApp230Type = -112;
inline constexpr int kAmbrixType = -108;
inline constexpr int kAmbrix230Type = -114;

// The serials' lengths, and the serial an Ambrix press gets that does not tell its own.
inline constexpr size_t kCalvexSerialLength = 13;
inline constexpr size_t kAmbrixSerialLength = 15;
inline constexpr const char* kAmbrixTemplateSerial = "CMP000000I10000";

// The report bytes before their zero padding: '#', the opcode, the payload and, with
// `lineEnd`, CR LF.
std::vector<uint8_t> BuildHeatPressRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd);

// The exchange's steps on the open transport: drop what answers are pending, write one
// request report (false when it could not be written whole), read one answer.
void FlushHeatPressAnswers();
bool SendHeatPressRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd);
std::vector<uint8_t> ReadHeatPressAnswer();

// One request and its answer with an Ambrix app-mode press (-110, -112): the answer's
// bytes are appended to `answer`. Any other device, or a unit device, answers 1 with
// nothing exchanged.
int HeatPressExchange(BrivexDevice* device, uint8_t opcode, const std::vector<uint8_t>& payload,
                      std::vector<uint8_t>& answer);

// Packed serial text (operations/HeatPressInfoAndWrites.h encodes it) from an answer whose
// first byte is the opcode's echo; the positions count in the answer's hexadecimal
// form. Characters that are not printable ASCII are dropped and the text is cut to
// `length`.
std::string DecodeHeatPressSerialText(const std::vector<uint8_t>& answer, const std::vector<int>& positions,
                                      size_t length);

// Into the device record's `firmware.version` and `firmware_version_simple`.
int ReadCalvexFirmwareVersion(BrivexDevice* device);
int ReadAmbrixFirmwareVersion(BrivexDevice* device);
// Into the device record's `serial`; a press that does not answer gets its family's
// template serial.
int ReadCalvexSerial(BrivexDevice* device);
int ReadAmbrixSerial(BrivexDevice* device);
// The Ambrix presses in app mode, 120 V and 230 V: the presses the heat-press exchange
// talks to.
bool IsAmbrixAppMode(int machineType);

// The device operations' way in, by the press's family: the Calvex press in app mode
// (-101), else the Ambrix presses.
int ReadHeatPressFirmwareVersion(BrivexDevice& device);
int ReadHeatPressSerial(BrivexDevice& device);
