// Cutting a file name down to its stem.
#pragma once

#include <string>

// The text before the first "." of the name, or the whole name when it has none.
std::string getFileFromFileName(std::string fileName);
