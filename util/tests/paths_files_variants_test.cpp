// PathUtil behaviour that differs between the builds of the util library: the canvas
// and renderer listings take an extra argument, and the renderer's older build answers
// false where the others throw and reads and writes JSON files.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BuiltFamily.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"
#include "util/UtilBuild.h"

#if defined(BRIVEX_UTIL_RENDERER)
#include <json/value.h>

#include "util/StringUtil.h"
#endif

namespace {

namespace fs = std::filesystem;

using util_test::kRenderer;

// Gives a test its own folder under /tmp and removes it, with what the test put in it, when the
// object leaves scope. A failed creation leaves mPath empty, and the destructor then removes
// nothing.
class VariantTempFolder {
 public:
  VariantTempFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/pathutil-variants-XXXXXX";
    if (::mkdtemp(pattern)) mPath = pattern;
  }
  ~VariantTempFolder() {
    // The error_code overload of remove_all reports a failed removal through its argument, where
    // the other overload would throw out of a destructor.
    std::error_code ignored;
    if (!mPath.empty()) fs::remove_all(mPath, ignored);
  }
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

std::vector<std::string> ListFolder(const std::string& folder) {
  // The list starts with an entry that is no file. It would show up in the comparisons below if
  // the listing appended instead of replacing what the list held.
  std::vector<std::string> out{"stale"};
#if defined(BRIVEX_UTIL_CANVAS) || defined(BRIVEX_UTIL_RENDERER)
  EXPECT_TRUE(PathUtil::GetAllFilesInPath(folder, "ignored", out));
#else
  EXPECT_TRUE(PathUtil::GetAllFilesInPath(folder, out));
#endif
  // Directory order is unspecified, so the paths are sorted before they are compared with a fixed
  // list.
  std::sort(out.begin(), out.end());
  return out;
}

// True when `operation` threw CommonError* status 5; false when it returned `false`.
template <typename Operation>
bool FailsByThrowing(Operation operation) {
  try {
    // A true result fails the test here, yet the function still answers false, so the caller's
    // comparison judges only the way the failure was reported.
    const bool result = operation();
    EXPECT_FALSE(result) << "a failure must not be reported as success";
    return false;
  } catch (CommonError* error) {
    // The error is thrown as a heap pointer, which makes the catcher its owner; unique_ptr frees
    // it on leaving the handler.
    std::unique_ptr<CommonError> owned(error);
    EXPECT_EQ(owned->status, kCommonStatusExceptionThrown);
    EXPECT_EQ(owned->detail, "");
    return true;
  }
}

TEST(PathUtilVariants, OneLevelListing) {
  VariantTempFolder folder;
  std::ofstream(folder / "x") << "x";
  std::ofstream(folder / ".hidden") << "h";
  fs::create_directory(folder / "sub");
  // The listing gives full paths, leaves out the dot file and names the subfolder itself. "sub"
  // sorts before "x".
  EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{folder / "sub", folder / "x"}));
  // A missing folder is no failure: the call still answers true, and the seeded entry is gone.
  EXPECT_TRUE(ListFolder(folder / "missing").empty());
}

TEST(PathUtilVariants, FileFailuresThrowExceptInTheRenderer) {
  VariantTempFolder folder;
  std::string text;
  std::vector<unsigned char> bytes;
  const std::string missing = folder / "missing";
  // FailsByThrowing gives true for a throw, so comparing with !kRenderer demands a throw in the
  // other builds and a plain false in the renderer.
  EXPECT_EQ(FailsByThrowing([&] { return PathUtil::ReadFileContents(missing, text); }), !kRenderer);
  EXPECT_EQ(FailsByThrowing([&] { return PathUtil::ReadFileContents(missing, bytes); }), !kRenderer);
  // The parent folder "no" does not exist, so this holds only while writing a file does not create
  // missing parents.
  EXPECT_EQ(FailsByThrowing([&] { return PathUtil::WriteFileContents(folder / "no/file", std::string("x")); }),
            !kRenderer);
  // The second argument decides whether a missing file counts as a failure. With false, the next
  // check expects success in each build.
  EXPECT_EQ(FailsByThrowing([&] { return PathUtil::_DeleteFile(missing, true); }), !kRenderer);
  EXPECT_TRUE(PathUtil::_DeleteFile(missing, false));
}

TEST(PathUtilVariants, WriteReadDeleteRoundTrip) {
  VariantTempFolder folder;
  // Neither "a" nor "a/b" exists yet, so CreateFolder has to make the parent as well.
  std::string nested = folder / "a/b";
  EXPECT_TRUE(PathUtil::CreateFolder(nested));
  const std::string path = nested + "/file";
  EXPECT_TRUE(PathUtil::WriteFileContents(path, std::string("one\ntwo")));
  std::string text;
  EXPECT_TRUE(PathUtil::ReadFileContents(path, text));
  EXPECT_EQ(text, "one\ntwo");
  // Deleting "a" has to take "a/b" and its file along; a plain rmdir would refuse a folder that is
  // not empty.
  EXPECT_TRUE(PathUtil::_DeleteFile(folder / "a", true));
  EXPECT_FALSE(fs::exists(folder / "a"));
}

#if defined(BRIVEX_UTIL_RENDERER)

TEST(PathUtilVariants, RendererJsonFiles) {
  VariantTempFolder folder;
  Json::Value value(Json::objectValue);
  value["width"] = 640;
  value["name"] = "label";
  const std::string path = folder / "size.json";
  EXPECT_TRUE(PathUtil::WriteFileContents(path, value));
  Json::Value read;
  EXPECT_TRUE(PathUtil::ReadFileContents(path, read));
  EXPECT_EQ(read, value);

  // The text stops before the member's value, so the file opens but does not parse. That failure
  // answers false, as the missing file does.
  std::ofstream(folder / "broken.json") << "{\"width\": ";
  EXPECT_FALSE(PathUtil::ReadFileContents(folder / "broken.json", read));
  EXPECT_FALSE(PathUtil::ReadFileContents(folder / "missing.json", read));
}

TEST(PathUtilVariants, RendererWidensItsOwnPathByteWise) {
  std::string narrow;
  std::wstring wide;
  PathUtil::GetRunningAppPath(narrow);
  PathUtil::GetRunningAppPath(wide);
  EXPECT_FALSE(narrow.empty());
  EXPECT_EQ(wide, StringUtil::NarrowToWide(narrow));
}

#endif

}  // namespace
