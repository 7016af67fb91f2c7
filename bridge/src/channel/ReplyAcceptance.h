// Screening a reply before and after the command reads it: transmission refusals,
// recording for unit devices, and the machine-status error rule of long-frame machines.
#pragma once

#include <cstdint>
#include <vector>

class BrivexDevice;
class ICommand;

// Machine error codes of a refusal that says the request never reached the machine
// whole: 61 (decrypt CRC error), 68 (dropped after a time-out), 77 (UART frame error).
bool IsTransmissionRefusalCode(int code);

// One-byte family. True when the command took the reply, or when it was a
// transmission refusal while `allowance` lasted (the command then never sees it), or
// when the bridge stopped (the reply then goes undelivered).
bool AcceptShortFrameReply(const std::vector<uint8_t>& reply, ICommand* command, int& allowance,
                           BrivexDevice* device);
// Two-byte family, the same after a stop. A transmission refusal with the allowance
// spent is refused; a
// machine-status reply reporting an error on firmware below 4.153 is refused (marking
// the motor error for the motion-limit codes).
bool AcceptLongFrameReply(const std::vector<uint8_t>& reply, ICommand* command, int& allowance,
                          BrivexDevice* device);
