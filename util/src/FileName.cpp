// The stem of a file name, cut at its first dot (so "a.b.c" gives "a").
#include "util/FileName.h"

std::string getFileFromFileName(std::string fileName) {
  const size_t dot = fileName.find('.');
  if (dot != std::string::npos) fileName.resize(dot);
  return fileName;
}
