// Texts that come from a machine or a listing (serials, keys, names) keep only what can
// be shown and compared as written.
#pragma once

#include <string>

// Removes every character that is not printable ASCII.
void TrimNonPrintable(std::string& text);
