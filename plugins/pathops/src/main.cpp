// BrivexPluginPathOperations: welds and slices paths, traces bitmaps, fills paths and
// encrypts, decrypts and inspects path strings for the host, one framed request per run.
#include "PathOperationProgram.h"
#include "util/ProcessUtil.h"

int main(int argc, char** argv) {
  if (!ParseParams(argc, argv)) return 0;
  return RunPathOperationProgram();
}
