// The heat presses' application-mode exchange. Heat presses in their app mode (machine
// types -101, -110 and -112) speak no enciphered command channel: each request is one
// 64-byte report written straight to the open transport, '#' and an opcode, the payload
// and zeros (the Ambrix family ends the payload with CR LF), and the answer is one
// read of up to 34 bytes. On it: firmware version, serial number (sent and read in a
// packed form), the press's information fields and its temperature. Heat presses
// outside app mode and simulated unit devices get fixed answers without traffic.
//
// Codes are PBBridgeError values: 1, -2 not supported, -10 no device, -12 a
// temperature below zero, -38 a write that failed, -45 an exchange that failed or an
// answer too short for what is read from it.
#pragma once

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

// The report bytes before their zero padding: '#', the opcode, the payload and, with
// `lineEnd`, CR LF.
std::vector<uint8_t> BuildHeatPressRequest(uint8_t opcode, const std::vector<uint8_t>& payload, bool lineEnd);

// One request and its answer with an Ambrix app-mode press (-110, -112): the answer's
// bytes are appended to `answer`. Any other device, or a unit device, answers 1 with
// nothing exchanged.
int HeatPressExchange(BrivexDevice* device, uint8_t opcode, const std::vector<uint8_t>& payload,
                      std::vector<uint8_t>& answer);

// Packed serial text: the characters at the listed positions travel as their ASCII
// code, every other character (a decimal digit) as one hexadecimal digit, two to a
// byte. "H000000IU0000" with positions 0, 7, 8 is 48 00 00 00 49 55 00 00. A text
// shorter than `length` encodes to nothing.
std::vector<uint8_t> EncodeHeatPressSerialText(const std::string& text, const std::vector<int>& positions,
                                               size_t length);
// The reverse, from an answer whose first byte is the opcode's echo; the positions
// count in the answer's hexadecimal form. Characters that are not printable ASCII are
// dropped and the text is cut to `length`.
std::string DecodeHeatPressSerialText(const std::vector<uint8_t>& answer, const std::vector<int>& positions,
                                      size_t length);

// Into the device record's `firmware.version` and `firmware_version_simple`.
int ReadCalvexFirmwareVersion(BrivexDevice* device);
int ReadAmbrixFirmwareVersion(BrivexDevice* device);
// Into the device record's `serial`; a press that does not answer gets its family's
// template serial.
int ReadCalvexSerial(BrivexDevice* device);
int ReadAmbrixSerial(BrivexDevice* device);
// On the current device: 13 and 15 characters.
int WriteCalvexSerial(const std::string& serial);
int WriteAmbrixSerial(const std::string& serial);
// The Ambrix presses in app mode, 120 V and 230 V: the presses the heat-press exchange
// talks to.
bool IsAmbrixAppMode(int machineType);
// Firmware version, serial and the `heat_press_info` fields of an Ambrix press.
int ReadHeatPressInfo(BrivexDevice* device);
// Sets the current press's temperature (opcode 41, the value in hexadecimal digits).
int HeatPressWriteTemperature(int temperature);

// The device operations' way in, by the press's family: the Calvex press in app mode
// (-101), else the Ambrix presses.
int ReadHeatPressFirmwareVersion(BrivexDevice& device);
int ReadHeatPressSerial(BrivexDevice& device);
int WriteHeatPressSerial(BrivexDevice& device, const std::string& serial);
