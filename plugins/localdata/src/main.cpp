// BrivexPluginLocalData: the per-user encrypted offline store, served over framed
// messages on standard input and output.
#include <cstdio>
#include <cstring>

#include "LocalDataProgram.h"

int main(int argc, char** argv) {
  // Only on its own, so that a version switch anywhere still answers the version.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(
        "usage: BrivexPluginLocalData [-v|--version]\n"
        "  serves a session on standard input and output: a framed start request first, then one framed\n"
        "  answer per framed request until the stop request or the end of input\n"
        "  -v, --version: writes the version and one zero byte to standard output\n",
        stdout);
    return 0;
  }
  return RunLocalDataProgram(argc, argv);
}
