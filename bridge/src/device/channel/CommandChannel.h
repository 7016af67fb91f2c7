// The one path by which every machine command travels: ExecuteCommand runs a command
// with its tries, re-synchronising the channel between them and telling the host when
// a command failed for good; SendAndReceiveCommand is one exchange (build, trace,
// encipher, write, read, decipher, check, deliver).
//
// Wire exchange. A request is the device's frame header and the command's payload; once
// a session key is in force it goes as a cipher frame (CommandCipher.h) unless it is a
// session reset, a new session key, zero filler, or opcode 69, 70 or 71. A reply is
//   one-byte family (machine types below 11): header L (bit 7 the enciphered flag, the
//     low 7 bits the count; 0x5E is an escape: 0x5E 0xA2 stands for 0x24), L bytes;
//   two-byte family: H0 H1, count ((H0 & 0x7F) << 8) + H1 at most 512;
//   HID connections (and the two-byte family in its bootloader): 34 bytes, no header.
// An enciphered reply carries the same inner frame, zero bytes and a checksum byte.
//
// The device's exchange mutex is held for a whole command, tries included.
#pragma once

#include "device/ICommand.h"

class BrivexDevice;

// Opcodes the channel treats specially.
inline constexpr CommandType kSendZerosOpcode = 255;
inline constexpr CommandType kBootloaderStatusOpcode = 2;

// Runs the command with up to three timed-out and three other failed tries. True only
// when the command was done: its reply was taken (a refusal saying the request never
// arrived whole, 61 or 68, is a failed try), or, for a single-shot command and zero
// filler, which expect no reply, when the request went out; and for a unit device, a
// simulation that works without recordings. False after the last try (the host is then
// told with riCommandFailedNotice and kDeviceTimeout, and the transport is closed and
// the bridge stopped unless a stop came first), at once for a device in its bootloader
// or opcode 2, and when the bridge stopped before the command was done: a stop ends the
// tries quietly, without a notice, but never as success.
bool ExecuteCommand(ICommand* command, bool singleShot, BrivexDevice* device);

// One exchange. `timedOut` is set when the write failed or no reply came.
bool SendAndReceiveCommand(ICommand* command, bool& timedOut, BrivexDevice* device);

// Reads the reply and delivers it to the command. `allowance` is the number of UART
// frame refusals (machine error 77) still taken as delivered. Reads nothing when the
// command expects no reply (true) or the bridge stopped (true only for a command that
// expects no reply).
bool ReadCommandResponse(ICommand* command, int& allowance, bool& timedOut, BrivexDevice* device, int timeoutSeconds);

// Tells the host and the traffic log that a command failed ("TIMED OUT" when no reply
// arrived, "FAILED" when one was refused) and drains what is left of the reply: single
// bytes until a one-second read comes back empty, at most 2048 bytes and 5 seconds (times
// the time-out multiplier), so that a line that never falls quiet cannot hold the command.
void LogCommandFailure(ICommand* command, bool replyReceived, BrivexDevice* device);
