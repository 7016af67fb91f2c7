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
// Those of them after which the machine did nothing with the request (61, 68): the
// exchange failed, and the command never sees the refusal, so that it cannot pass for
// the machine's answer (a serial, a status with no mat in it).
bool IsLostRequestCode(int code);

// One-byte family. True when the command took the reply, or when it was a UART frame
// refusal (77) while `allowance` lasted (the command then never sees it). False for a
// lost request (61, 68), a reply the command refused, and after a stop (the reply then
// goes undelivered: the command was not done).
bool AcceptShortFrameReply(const std::vector<uint8_t>& reply, ICommand* command, int& allowance, BrivexDevice* device);
// Two-byte family, the same for lost requests and after a stop. A UART frame refusal is
// handed to the command while the allowance lasts, refused after; a machine-status reply
// reporting an error on firmware below 4.153 is refused (marking the motor error for the
// motion-limit codes).
bool AcceptLongFrameReply(const std::vector<uint8_t>& reply, ICommand* command, int& allowance, BrivexDevice* device);
