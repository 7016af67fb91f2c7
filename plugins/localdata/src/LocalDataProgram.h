// The local-data program from its arguments to its exit status: the version switch,
// the start request, the session, and the final envelope.
#pragma once

int RunLocalDataProgram(int argc, char** argv);
