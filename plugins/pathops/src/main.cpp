// BrivexPluginPathOperations: welds and slices paths, traces bitmaps, fills paths and
// encrypts, decrypts and inspects path strings for the host, one framed request per run.
#include <cstdio>
#include <cstring>

#include "PathOperationProgram.h"
#include "util/ProcessUtil.h"

int main(int argc, char** argv) {
  // Only on its own, so that a version switch anywhere still answers the version.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(
        "usage: BrivexPluginPathOperations [-v|--version]\n"
        "  reads one framed PBPathOperationInteractionMessage on standard input, writes the answer framed on\n"
        "  standard output and exits (5 when the answer is an error)\n"
        "  -v, --version: writes the version and one zero byte to standard output\n",
        stdout);
    return 0;
  }
  if (!ParseParams(argc, argv)) return 0;
  return RunPathOperationProgram();
}
