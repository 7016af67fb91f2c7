// Whole-file reads, crash-safe whole-file writes, removal and folder creation, each
// answering an errno-style number (0 for success) for PathUtil to throw or to answer
// as its family's build does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace whole_files {

using ErrorNumber = int;

// The whole file, read to its end; `out` is replaced only on success.
ErrorNumber ReadWholeFile(const std::string& path, std::string& out);
ErrorNumber ReadWholeFile(const std::string& path, std::vector<unsigned char>& out);
// Through a temporary name beside the file, flushed and renamed over it; a replaced
// file keeps its permissions and a symbolic link is written through.
ErrorNumber WriteWholeFile(const std::string& path, const char* data, size_t size);
// A new file holding `data` whole, or nothing at all: written and flushed under a
// temporary name, then linked to `path`. EEXIST when something is there already.
ErrorNumber CreateWholeFile(const std::string& path, const char* data, size_t size);
// `data` at the end of the existing file, synced, or nothing at all: a write or sync
// that fails is cut off again and the file synced at its old length. The file is
// locked (flock) meanwhile, so that appends of other writers wait for it.
ErrorNumber AppendWhole(const std::string& path, const char* data, size_t size);
// 0 when the item is gone (or was never there and that is allowed), else the failure.
ErrorNumber DeleteItem(const std::string& path, bool failIfMissing);
// The folder and its missing parents; true when the folder exists afterwards.
bool CreateFolderTree(const std::string& path);

}  // namespace whole_files
