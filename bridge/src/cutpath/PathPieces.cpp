/*
 * Cuts a path text before each capital M by repeated searches, appending the pieces in text order.
 */
#include "cutpath/PathPieces.h"

void SplitAtMoveCommands(const std::string& text, std::vector<std::string>& pieces) {
  size_t start = text.find('M');
  if (start == std::string::npos) {
    if (!text.empty()) pieces.push_back(text);
    return;
  }
  // At start 1 only the separator precedes the M, so nothing is appended.
  if (start > 1) pieces.push_back(text.substr(0, start - 1));
  while (start != std::string::npos) {
    const size_t next = text.find('M', start + 1);
    pieces.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
    start = next;
  }
}
