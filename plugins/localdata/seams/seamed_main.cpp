// BrivexPluginLocalDataWithSeams: the local-data program as it ships, with the test
// seams of TestSeams.h installed first. Only test builds make it.
#include "LocalDataProgram.h"
#include "TestSeams.h"

int main(int argc, char** argv) {
  if (!InstallTestSeams()) return kMalformedSeamSettingStatus;
  return RunLocalDataProgram(argc, argv);
}
