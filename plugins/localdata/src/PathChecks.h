// Checks on the names and relative paths that requests hand to the store, before any
// of them reaches the file system, and small folder helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace path_checks {

// A path inside the user folder: any number of levels, a leading "/" allowed (it
// still lands inside), but no ".." component and no NUL (which would cut the path
// short where the system reads it). Throws CommonError* status 10 naming `what`.
void RequireUserRelativePath(const std::string& path, const std::string& what);
// The file name of a raw-file request: a user-relative path (as
// RequireUserRelativePath) whose last component names a file, so not empty and not
// ".", which name the folder it would go in. Throws CommonError* status 10 naming
// `what`.
void RequireFileName(const std::string& name, const std::string& what);
// A user-relative path (as RequireUserRelativePath) that names none of the store's own
// files and lies inside none of them: the database and the files the database library
// keeps beside it (its journal, WAL and shared-memory files), the user packet, and
// the staging folder. A write there would destroy the store for every later start.
// Throws CommonError* status 10 naming `what`.
void RequireNotStoreOwned(const std::string& path, const std::string& what);
// A name that becomes exactly one path component (PathUtil::IsSafePathComponent).
// Throws CommonError* status 10 naming `what`.
void RequireSingleComponent(const std::string& name, const std::string& what);

// The names of the entries directly inside `folder` that do not begin with "." (so
// staging and temporary files never show), sorted; empty when there is no folder.
std::vector<std::string> ListEntryNames(const std::string& folder);

// Decimal texts that read back exactly: no sign (unless negative), no leading zeros.
bool ParseCanonicalUInt32(const std::string& text, uint32_t& out);
bool ParseCanonicalInt32(const std::string& text, int32_t& out);

}  // namespace path_checks
