// BrivexPluginLocalData: the per-user encrypted offline store, served over framed
// messages on standard input and output.
#include "LocalDataProgram.h"

int main(int argc, char** argv) { return RunLocalDataProgram(argc, argv); }
