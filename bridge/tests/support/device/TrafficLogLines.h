// Reading a device-traffic log back in tests: its lines, and a record line deciphered
// with the log's key and IV.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NativeModel.Commands.pb.h"

std::vector<std::string> Lines(const std::string& path);
// A record line back into its record; none for a plain line.
std::optional<NativeModel::Bridge::PBCommandLog> Decipher(const std::string& line);
