// Writing a heat press's serial and temperature and reading its information fields, as
// the host's device commands and the serial write (SerialNumberWrite.h) do, over the
// app-mode exchange below (../HeatPressExchange.h: its machine types, frame and codes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BrivexDevice;

// Packed serial text: the characters at the listed positions travel as their ASCII
// code, every other character (a decimal digit) as one hexadecimal digit, two to a
// byte. "H000000IU0000" with positions 0, 7, 8 is 48 00 00 00 49 55 00 00. A text
// shorter than `length` encodes to nothing.
std::vector<uint8_t> EncodeHeatPressSerialText(const std::string& text, const std::vector<int>& positions,
                                               size_t length);

// On the current device: 13 and 15 characters.
int WriteCalvexSerial(const std::string& serial);
int WriteAmbrixSerial(const std::string& serial);
// Firmware version, serial and the `heat_press_info` fields of an Ambrix press.
int ReadHeatPressInfo(BrivexDevice* device);
// Sets the current press's temperature (opcode 41, the value in hexadecimal digits).
int HeatPressWriteTemperature(int temperature);

// The serial write's way in, by the press's family: the Calvex press in app mode
// (-101), else the Ambrix presses.
int WriteHeatPressSerial(BrivexDevice& device, const std::string& serial);
