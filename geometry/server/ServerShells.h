// The program "bvxgeo-server": the geometry engine as a child process of the host, with two
// shells on its standard input and output, chosen by its own command line (parsed like the
// command set's, version "0.5.11"):
//
// - "protobuf-shell", the default: framed Command messages in, one framed CommandResponse
//   out for each, until the input ends. Standard output carries nothing but frames.
// - "text-shell": command lines of the command set, one per line, run as if typed; it ends
//   at the first line that fails or asks for help or the version, an empty line included,
//   and so at the end of its input.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx::server {

// The root "bvxgeo-server" and its two shells.
const CommandConfiguration& serverConfiguration();

// --- Protobuf shell --------------------------------------------------------------------------
// Gives the frames a descriptor of their own and points descriptor 1 at standard error, so
// nothing any code prints can land between two frames. Returns the frames' descriptor.
int reserveStandardOutputForFrames();

// One exchange: reads a frame, answers it with one frame. Bytes that are no Command, and a
// Command without a case, are answered with the empty response. Returns false at a clean
// end of input; throws CommandError when the input breaks off inside a frame, announces a
// length it may not, or the answer cannot be written, having answered nothing.
bool processProtobufMessage(int input, int output);

// --- Text shell ------------------------------------------------------------------------------
// One line: the bytes up to a line feed or the end of input, the line feed left out and
// every byte from 0x80 up dropped, so the line keeps only its ASCII characters.
std::string readCommandLine(std::FILE* input);

// The words of a line: the text between a pair of double quotes is one word as it stands,
// empty or not; the text outside quotes is split at white space. There is no escape, and
// after an unmatched quote the rest of the line is one word.
std::vector<std::string> splitCommandLine(std::string_view line);

// Reads one line and runs it as a command line of the command set, printing straight to
// standard output and standard error. A line that fails, asks for help or the version, or
// is empty throws its CommandLineFailure: the program prints it and ends with its status.
void processCommand(std::FILE* input);

}  // namespace bvx::server
