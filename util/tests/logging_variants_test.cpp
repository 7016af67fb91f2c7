// Logger behaviour that differs between the builds: the level texts, the marker that
// switches verbose logging on (".txt" in the canvas family's build), and the image
// renderer's older single-file log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "BuiltFamily.h"
#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/UtilBuild.h"

namespace {

namespace fs = std::filesystem;

using util_test::kCanvas;
using util_test::kRenderer;

// An unreadable file gives the same empty string as an empty one, so a missing log shows up as a
// failed text match and not as an exception.
std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Takes the month as 1 to 12 and the full year, while std::tm counts months from 0 and years from
// 1900: 2026, 3, 5 is stored as 126, 2, 5. std::mktime then fills in the weekday and the day of
// the year.
std::tm CalendarDate(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;  // noon keeps a daylight-saving shift from changing the day
  date.tm_isdst = -1;
  std::mktime(&date);
  return date;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  // An empty optional removes the variable, whereas an empty string would set it to nothing. The
  // old value is copied before the change, because setenv may invalidate the pointer getenv
  // returned.
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that did not exist before is removed again, not left empty. Overrides of the same
  // name must end in reverse order, or an outer value is restored too early.
  ~ScopedEnvironment() {
    if (mOld) {
      setenv(mName, mOld->c_str(), 1);
    } else {
      unsetenv(mName);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* mName;
  std::optional<std::string> mOld;
};

// A scratch folder that also serves as the user's home: application data in
// home/data, the desktop in home/Desktop, no user-dirs configuration.
class LoggingVariantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/brivex-logvariants-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    home.emplace("HOME", folder.string());
    dataHome.emplace("XDG_DATA_HOME", (folder / "data").string());
    configHome.emplace("XDG_CONFIG_HOME", (folder / "config").string());
  }
  // Log "7" and the reporting level outlive a single test, so both are put back here. The log is
  // closed before its folder is deleted.
  void TearDown() override {
    KelvoOutput2FILE::CloseLogFile("7");
    KelvoFILELog::ReportingLevel() = ERROR;
    home.reset();
    dataHome.reset();
    configHome.reset();
    fs::remove_all(folder);
  }

  // Opens log "7" where this build puts it; the path of its file.
  fs::path OpenLog() {
#if defined(BRIVEX_UTIL_RENDERER)
    EXPECT_TRUE(KelvoOutput2FILE::OpenLogFile("7"));
    // The renderer picks the folder itself, so it is asked for after the log has been opened.
    return fs::path(KelvoOutput2FILE::GetLogFolder()) / "log7.txt";
#else
    EXPECT_TRUE(KelvoOutput2FILE::OpenLogFile("7", folder.string()));
    return folder / "7_000.log";
#endif
  }

  fs::path folder;
  std::optional<ScopedEnvironment> home, dataHome, configHome;
};

TEST_F(LoggingVariantsTest, LevelTexts) {
  const char* const padded[] = {"ERROR  ", "WARNING", "INFO   ", "DEBUG  ", "TRACE  ", "VERBOSE"};
  const char* const plain[] = {"ERROR", "WARNING", "INFO", "DEBUG", "TRACE", "VERBOSE"};
  // The level doubles as the array index, so both tables must follow the order of TLogLevel from
  // ERROR to VERBOSE. The padded texts are all seven characters wide, the length of "WARNING".
  for (int level = ERROR; level <= VERBOSE; ++level) {
    EXPECT_EQ(KelvoFILELog::ToString(static_cast<TLogLevel>(level)), kRenderer ? plain[level] : padded[level]);
  }
}

TEST_F(LoggingVariantsTest, WhatFollowsTheLevelText) {
  const fs::path file = OpenLog();
  KelvoFILELog::ReportingLevel() = VERBOSE;
  KELVO_LOG("7", INFO) << "i";
  KELVO_LOG("7", TRACE) << "t";
  KELVO_LOG("7", VERBOSE) << "v";
  // The process-dependent number and the time are matched by shape only. After them the renderer
  // indents the message by one tab for TRACE and two for VERBOSE, where the other builds pad the
  // level text.
  const std::string stamp = R"( : \d+ : \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} : )";
  const std::string expected = kRenderer ? stamp + "INFO : i\n" + stamp + "TRACE : \tt\n" + stamp + "VERBOSE : \t\tv\n"
                                         : stamp + "INFO    : i\n" + stamp + "TRACE   : t\n" + stamp + "VERBOSE : v\n";
  const std::string text = ReadWhole(file);
  // regex_match must cover the whole file, so an extra or missing line fails too.
  EXPECT_TRUE(std::regex_match(text, std::regex(expected))) << text;
}

TEST_F(LoggingVariantsTest, MarkerNameIsAGuidThatChangesDaily) {
  // Year, month and day appear as two digits each at the end of the third, fourth and fifth
  // groups: 26, 03 and 05 here, then 31, 12 and 31 below.
  EXPECT_EQ(KelvoOutput2FILE::GetLogCheckNameFor(CalendarDate(2026, 3, 5)), "7f3a9c2e-4b1d-8e26-c503-d90a6b3f1e05");
  EXPECT_EQ(KelvoOutput2FILE::GetLogCheckNameFor(CalendarDate(2031, 12, 31)), "7f3a9c2e-4b1d-8e31-c512-d90a6b3f1e31");
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(KelvoOutput2FILE::GetLogCheckName(), guid)) << KelvoOutput2FILE::GetLogCheckName();
}

TEST_F(LoggingVariantsTest, MarkerSwitchesVerboseLoggingOn) {
  const std::tm today = DateUtil::LocalDateToday();
  std::tm yesterday = today;
  // On the first of a month this gives day 0, which std::mktime below turns into the last day of
  // the month before.
  yesterday.tm_mday -= 1;
  yesterday.tm_hour = 12;
  yesterday.tm_isdst = -1;
  std::mktime(&yesterday);
  const std::string suffix = kCanvas ? ".txt" : "";
  const std::string todayName = KelvoOutput2FILE::GetLogCheckNameFor(today);

  enum Kind { kNone, kFile, kFolder };
  struct Case {
    std::string entry;
    Kind kind;
    int level;
  };
  const Case cases[] = {
      {"", kNone, ERROR},
      {todayName + suffix, kFile, VERBOSE},
      {todayName + suffix, kFolder, VERBOSE},
      {KelvoOutput2FILE::GetLogCheckNameFor(yesterday) + suffix, kFile, ERROR},
      // The canvas family's marker carries ".txt"; the others' does not.
      {todayName + (kCanvas ? "" : ".txt"), kFile, ERROR},
  };
  for (const Case& c : cases) {
    // The distance from the start of the array numbers the folders 0 to 4, so no case sees
    // another's marker. This needs c to be a reference into the array.
    const fs::path caseFolder = folder / std::to_string(&c - cases);
    fs::create_directories(caseFolder);
    if (c.kind == kFile) std::ofstream(caseFolder / c.entry);
    if (c.kind == kFolder) fs::create_directory(caseFolder / c.entry);
    // DEBUG is neither expected result, so a call that leaves the level alone fails in every case.
    KelvoFILELog::ReportingLevel() = DEBUG;
    KelvoFILELog::InitReportingLevel(caseFolder.string());
    EXPECT_EQ(KelvoFILELog::ReportingLevel(), c.level) << c.entry;
  }
}

#if defined(BRIVEX_UTIL_RENDERER)

const fs::path kAppDataLogs = fs::path("data") / "BrivexVellumo3" / "LOGS";

// The temporary stream is closed at the end of its statement, so its one byte is on file before
// resize_file stretches the file to the wanted size.
void MakeFileOfSize(const fs::path& path, uintmax_t size) {
  std::ofstream(path).put('x');
  fs::resize_file(path, size);
}

TEST_F(LoggingVariantsTest, RendererLogsIntoApplicationDataWithoutTheDesktopMarker) {
  const fs::path file = OpenLog();
  EXPECT_EQ(file, folder / kAppDataLogs / "log7.txt");
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(LoggingVariantsTest, RendererEmptiesAnOversizedApplicationDataLog) {
  struct Case {
    uintmax_t size;
    uintmax_t sizeAfterOpen;
  };
  // The limit itself is still allowed: a log of exactly that size is kept, and one byte more
  // empties it.
  const Case cases[] = {{KelvoOutput2FILE::kRendererLogLimit, KelvoOutput2FILE::kRendererLogLimit},
                        {KelvoOutput2FILE::kRendererLogLimit + 1, 0}};
  fs::create_directories(folder / kAppDataLogs);
  for (const Case& c : cases) {
    MakeFileOfSize(folder / kAppDataLogs / "log7.txt", c.size);
    EXPECT_EQ(fs::file_size(OpenLog()), c.sizeAfterOpen);
    // Closing here makes the next round open the file afresh and look at its new size.
    KelvoOutput2FILE::CloseLogFile("7");
  }
}

TEST_F(LoggingVariantsTest, RendererLogsIntoTheDesktopMarkerFolderWithoutALimit) {
  const fs::path marker = folder / "Desktop" / KelvoOutput2FILE::GetLogCheckName();
  fs::create_directories(marker);
  MakeFileOfSize(marker / "log7.txt", KelvoOutput2FILE::kRendererLogLimit + 1);
  const fs::path file = OpenLog();
  EXPECT_EQ(file, marker / "log7.txt");
  EXPECT_EQ(fs::file_size(file), uintmax_t(KelvoOutput2FILE::kRendererLogLimit + 1));
  // With the marker folder present, the application data folder is not even created.
  EXPECT_FALSE(fs::exists(folder / kAppDataLogs));
}

TEST_F(LoggingVariantsTest, RendererIgnoresAMarkerFileOnTheDesktop) {
  fs::create_directories(folder / "Desktop");
  std::ofstream(folder / "Desktop" / KelvoOutput2FILE::GetLogCheckName());
  EXPECT_EQ(OpenLog(), folder / kAppDataLogs / "log7.txt");
}

// These overrides end before TearDown, so the fixture's own values come back first. OpenLogFile is
// called directly because OpenLog expects success.
TEST_F(LoggingVariantsTest, RendererWithoutAnyKnownFolderOpensNothing) {
  ScopedEnvironment noHome("HOME", std::nullopt);
  ScopedEnvironment noData("XDG_DATA_HOME", std::nullopt);
  EXPECT_FALSE(KelvoOutput2FILE::OpenLogFile("7"));
  EXPECT_EQ(KelvoOutput2FILE::LogStream("7"), nullptr);
}

#endif

}  // namespace
