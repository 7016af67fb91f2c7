// The failure a machine command throws: a fixed text naming the operation, such as
// "ACK Command - Unexpected response received from device!". The command channel
// counts it as a failed try; the text never reaches the host.
#pragma once

#include <stdexcept>
#include <string>

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};
