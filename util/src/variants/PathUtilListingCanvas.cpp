// PathUtil's folder listing as the canvas and the renderer builds have it: one level,
// with an argument their callers pass and nothing reads.
#include "FolderEntries.h"
#include "util/PathUtil.h"

bool PathUtil::GetAllFilesInPath(const std::string& folder, const std::string& /*unused*/,
                                 std::vector<std::string>& out) {
  folder_entries::ListVisibleEntries(folder, out);
  return true;
}
