// The last-user file {app-data}/LocalData/LastLoggedInUser: the decimal id of the
// user who last started a session on this machine, as an encrypted path string under
// the build's ID-file key. A start request with user id 0 means that user.
#pragma once

#include <cstdint>
#include <string>

// The session's user for a start request's `requestedId`: a non-zero id is recorded
// in the file (replacing it whole) and returned; 0 is read from the file, and must
// have a user packet in its folder. Throws CommonError* (status 5 for an unreadable or
// unwritable file, 7 "Invalid Brivex ID File", 11 "User information missing") and
// std::out_of_range for a recorded number beyond 64 bits.
uint32_t SettleSessionUser(uint32_t requestedId, const std::string& localDataFolder);
