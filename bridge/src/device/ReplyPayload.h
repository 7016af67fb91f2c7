// Taking the payload, texts and raw bytes out of a reply frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ICommand;

// Replaces `payload` with the bytes that follow the reply header of the command's
// device, as many as the header states and the frame holds, and returns the stated
// count (0 without a device or a header).
int ExtractReplyPayload(const ICommand& command, const std::vector<uint8_t>& reply, std::vector<uint8_t>& payload);

// The bytes before the first zero byte as text, removed from the front of `bytes`
// (the zero byte stays).
std::string TakeLeadingText(std::vector<uint8_t>& bytes);
// All bytes of the vector, which is emptied.
std::vector<uint8_t> TakeBytesAsBuffer(std::vector<uint8_t>& bytes);
