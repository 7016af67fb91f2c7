// The text of whatever was thrown, for the catch-all sites of the bridge: machine
// commands throw plain texts, the util library heap CommonError objects, the runtime
// standard exceptions.
#pragma once

#include <exception>
#include <string>

// Call only inside a catch block (it rethrows the exception being handled). A thrown
// CommonError* is freed here. Anything unrecognised gives `fallback`.
std::string CaughtExceptionText(const std::string& fallback = "unknown error...");
