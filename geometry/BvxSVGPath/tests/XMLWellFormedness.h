// Whether a document is well-formed XML, as xmllint decides: every SVG document the engine
// writes must open in an XML parser, whatever the geometry in it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace bvx::svg_test {

// True when `xmllint --noout` reads the text from its standard input without complaint.
inline bool isWellFormedXML(const std::string& text) {
  FILE* lint = popen("xmllint --noout - 2>/dev/null", "w");
  if (lint == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), lint) == text.size();
  const int status = pclose(lint);
  return written && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bvx::svg_test
