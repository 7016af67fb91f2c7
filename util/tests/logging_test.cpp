// The numbered log files of the plugin family's logger: which file a log opens, which
// lines reach it, and the exact shape of a line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/ThreadUtil.h"

namespace {

namespace fs = std::filesystem;

// Runs the numbered file logger against real files in a scratch folder. A test registers a name
// through Open, writes with KELVO_LOG and reads the file back with ReadAll, often while the log is
// still open, so it relies on each line having reached the file when its statement ends. Open logs
// and the reporting level are shared by the whole process, which is why the fixture closes what a
// test opened and resets the level. The later tests add threads and names with awkward characters.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the one-byte file is on disk when
// Touch returns.
void Touch(const fs::path& path) { std::ofstream(path).put('x'); }

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so sorting is what makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A scratch folder per test; the logs it opened are closed and the level restored.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/brivex-logging-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    // Logs are closed before their folder is removed. Some names were already closed by the test
    // or never opened, so closing must tolerate both.
    for (const std::string& name : opened) KelvoOutput2FILE::CloseLogFile(name);
    KelvoFILELog::ReportingLevel() = ERROR;
    fs::remove_all(folder);
  }
  bool Open(const std::string& name, const fs::path& where) {
    // Recorded before the attempt, so a name is also closed when opening it fails.
    opened.push_back(name);
    return KelvoOutput2FILE::OpenLogFile(name, where.string());
  }

  fs::path folder;
  std::vector<std::string> opened;
};

TEST_F(LoggingTest, OpensTheFirstFreeNumberedFile) {
  struct Case {
    std::vector<std::string> present;
    std::string expected;
  };
  // Only an exact name and number counts as taken: in the last row abcd_000 and ab_000 do not
  // block abc_000.
  const Case cases[] = {
      {{}, "abc_000.log"},
      {{"abc_000.log"}, "abc_001.log"},
      {{"abc_000.log", "abc_002.log"}, "abc_001.log"},  // gaps are filled first
      {{"abc_001.log", "abcd_000.log", "ab_000.log"}, "abc_000.log"},
  };
  for (const Case& c : cases) {
    // The row's index names its folder, which keeps one case's files from using up numbers in the
    // next.
    const fs::path caseFolder = folder / std::to_string(&c - cases);
    fs::create_directories(caseFolder);
    for (const std::string& name : c.present) Touch(caseFolder / name);
    ASSERT_TRUE(Open("abc", caseFolder));
    EXPECT_TRUE(fs::exists(caseFolder / c.expected)) << c.expected;
    // One more file than before shows that a new one was created and no existing one taken over.
    EXPECT_EQ(FileNames(caseFolder).size(), c.present.size() + 1);
    KelvoOutput2FILE::CloseLogFile("abc");
  }
}

TEST_F(LoggingTest, ReopeningANameMovesItToTheNextFile) {
  ASSERT_TRUE(Open("abc", folder));
  KELVO_LOG("abc", ERROR) << "first";
  // Opened again without a close in between: file 000 exists by now, so the name moves to 001 and
  // later lines go there alone.
  ASSERT_TRUE(Open("abc", folder));
  KELVO_LOG("abc", ERROR) << "second";
  EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"abc_000.log", "abc_001.log"}));
  EXPECT_NE(ReadAll(folder / "abc_000.log").find("first"), std::string::npos);
  EXPECT_EQ(ReadAll(folder / "abc_000.log").find("second"), std::string::npos);
  EXPECT_NE(ReadAll(folder / "abc_001.log").find("second"), std::string::npos);
}

TEST_F(LoggingTest, CreatesMissingFolders) {
  const fs::path nested = folder / "Native" / "Logs";
  ASSERT_TRUE(Open("abc", nested));
  EXPECT_TRUE(fs::exists(nested / "abc_000.log"));
  EXPECT_EQ(KelvoOutput2FILE::GetLogFolder(), nested.string());
}

TEST_F(LoggingTest, AThousandFilesExhaustTheCounter) {
  char name[32];
  // Numbers have three digits, so 000 to 999 uses up all thousand names.
  for (int i = 0; i <= 999; ++i) {
    std::snprintf(name, sizeof name, "abc_%03d.log", i);
    std::ofstream(folder / name);
  }
  // Lets every level through, so the line below is dropped for lack of a stream and not by the
  // level.
  KelvoFILELog::ReportingLevel() = VERBOSE;
  EXPECT_FALSE(Open("abc", folder));
  EXPECT_EQ(KelvoOutput2FILE::LogStream("abc"), nullptr);
  KELVO_LOG("abc", INFO) << "dropped";
  EXPECT_EQ(FileNames(folder).size(), 1000u);
  // The failed open must not have truncated or written to a file that was already there.
  EXPECT_EQ(fs::file_size(folder / "abc_000.log"), 0u);
  EXPECT_EQ(KelvoOutput2FILE::GetLogFolder(), folder.string());
}

TEST_F(LoggingTest, GetLogFolderNamesAFolderThatCouldNotBeUsed) {
  // A regular file where a parent folder is needed makes creating the path fail, without relying
  // on permissions.
  Touch(folder / "plain-file");
  const fs::path impossible = folder / "plain-file" / "Logs";
  EXPECT_FALSE(Open("abc", impossible));
  EXPECT_EQ(KelvoOutput2FILE::GetLogFolder(), impossible.string());
  EXPECT_EQ(KelvoOutput2FILE::LogMutex("abc"), nullptr);
}

TEST_F(LoggingTest, ReportingLevelDecidesWhichLinesAreWritten) {
  ASSERT_TRUE(Open("abc", folder));
  // The level is looked up at each statement, so a change applies to a log that is already open. A
  // line passes when its level is not above the reporting level; ERROR is the lowest, and TRACE
  // lies above DEBUG.
  KelvoFILELog::ReportingLevel() = DEBUG;
  KELVO_LOG("abc", DEBUG) << "debug at 3";
  KELVO_LOG("abc", TRACE) << "trace at 3";
  KelvoFILELog::ReportingLevel() = ERROR;
  KELVO_LOG("abc", ERROR) << "error at 0";
  KELVO_LOG("abc", WARNING) << "warning at 0";
  const std::string text = ReadAll(folder / "abc_000.log");
  EXPECT_NE(text.find("debug at 3"), std::string::npos);
  EXPECT_EQ(text.find("trace at 3"), std::string::npos);
  EXPECT_NE(text.find("error at 0"), std::string::npos);
  EXPECT_EQ(text.find("warning at 0"), std::string::npos);
}

// The level and the stream are checked before the streamed operands are evaluated. Side effects
// inside a log statement therefore happen only if the line is written.
TEST_F(LoggingTest, AFilteredStatementDoesNotFormatItsText) {
  ASSERT_TRUE(Open("abc", folder));
  int formatted = 0;
  auto count = [&formatted] { return ++formatted; };
  KELVO_LOG("abc", INFO) << count();
  // Here the level would pass; it is the missing log that stops the statement.
  KELVO_LOG("nobody", ERROR) << count();
  EXPECT_EQ(formatted, 0);
  KELVO_LOG("abc", ERROR) << count();
  EXPECT_EQ(formatted, 1);
}

TEST_F(LoggingTest, LineShape) {
  ASSERT_TRUE(Open("abc", folder));
  KelvoFILELog::ReportingLevel() = INFO;
  KELVO_LOG("abc", INFO) << "::MAIN() Starting " << 42;
  const std::string text = ReadAll(folder / "abc_000.log");

  // The level is padded to seven characters, the width of WARNING and VERBOSE, so the texts line
  // up. The match covers the whole file, which also pins the single newline at the end.
  const std::regex shape(
      R"(^ : (\d+) : (\d\d/\d\d/\d{4}) (\d\d:\d\d:\d\d\.\d{3}) : INFO    : ::MAIN\(\) Starting 42\n$)");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts, shape)) << text;
  EXPECT_EQ(parts[1], std::to_string(ThreadUtil::GetCurrentThreadID()));
  // The first ten characters of the timestamp are the date.
  EXPECT_EQ(parts[2], DateUtil::GetTimeStampString().substr(0, 10));
  // Time since start, not the time of day: a test program is young.
  EXPECT_EQ(parts[3].str().substr(0, 3), "00:");
}

TEST_F(LoggingTest, LinesOfManyThreadsStayWhole) {
  ASSERT_TRUE(Open("abc", folder));
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The loop variable is captured by value, because it goes on changing while the thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        KELVO_LOG("abc", ERROR) << "thread " << t << " line " << i << std::string(100, '.');
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::istringstream lines(ReadAll(folder / "abc_000.log"));
  // The hundred dots make lines long, so a line broken up by another thread would not match. One
  // digit is enough for thread numbers 0 to 7.
  const std::regex shape(R"( : \d+ : \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} : ERROR   : thread \d line \d+\.{100})");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) ASSERT_TRUE(std::regex_match(line, shape)) << line;
  // Whole lines alone would not reveal a lost one; 8·200 = 1600 must arrive.
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LoggingTest, LoggingGoesOnSafelyWhileTheNameIsReopenedAndClosed) {
  // Writers keep logging while the name is re-registered (which replaces its stream
  // and mutex) and closed: no line may reach a closed stream or a destroyed mutex,
  // and every line that arrives is whole.
  KelvoFILELog::ReportingLevel() = VERBOSE;
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 6; ++t) {
    // The flag is captured by reference and shared by all writers; it outlives them because they
    // are joined below.
    writers.emplace_back([t, &stop] {
      for (int i = 0; !stop.load(); ++i)
        KELVO_LOG("abc", INFO) << "thread " << t << " line " << i << std::string(80, '.');
    });
  }
  for (int round = 0; round < 150; ++round) {
    // Each round opens a new file, 50 in each of three folders, since numbers in use are skipped.
    ASSERT_TRUE(Open("abc", folder / std::to_string(round % 3)));
    // Closing on even rounds only covers both cases: the next open finds the name closed, or
    // replaces a log still in use.
    if (round % 2 == 0) KelvoOutput2FILE::CloseLogFile("abc");
    std::this_thread::yield();
  }
  stop = true;
  // Joined before the files are read, so no line is still being written.
  for (std::thread& writer : writers) writer.join();
  // The last round is 149, an odd one, and leaves the name open.
  KelvoOutput2FILE::CloseLogFile("abc");

  const std::regex shape(R"( : \d+ : \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} : INFO    : thread \d line \d+\.{80})");
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::istringstream lines(ReadAll(entry.path()));
    for (std::string line; std::getline(lines, line);) ASSERT_TRUE(std::regex_match(line, shape)) << line;
  }
  // Files that received no line count too, so the total equals the number of rounds.
  EXPECT_EQ(files, 150u);
  EXPECT_EQ(KelvoOutput2FILE::LogStream("abc"), nullptr);
}

TEST_F(LoggingTest, ClosedOrUnopenedNamesWriteNothing) {
  ASSERT_TRUE(Open("abc", folder));
  KELVO_LOG("abc", ERROR) << "kept";
  KelvoOutput2FILE::CloseLogFile("abc");
  KELVO_LOG("abc", ERROR) << "after close";
  // Closing a name that was never registered does nothing.
  KelvoOutput2FILE::CloseLogFile("never-opened");
  EXPECT_EQ(KelvoOutput2FILE::LogStream("never-opened"), nullptr);
  EXPECT_EQ(KelvoOutput2FILE::LogMutex("never-opened"), nullptr);

  const std::string text = ReadAll(folder / "abc_000.log");
  EXPECT_NE(text.find("kept"), std::string::npos);
  EXPECT_EQ(text.find("after close"), std::string::npos);
}

TEST_F(LoggingTest, LogNamesFromOutsideStayInsideTheFolder) {
  struct Case {
    std::string logName;
    std::string fileName;
  };
  // Slashes, backslashes, NUL and line breaks become underscores. Dots stay when other text
  // surrounds them, but a name of just two dots becomes two underscores. The NUL row needs the
  // explicit length 3, or the string would end after its first letter.
  const Case cases[] = {
      {"../escape", ".._escape_000.log"},
      {"a/b", "a_b_000.log"},
      {"a\\b", "a_b_000.log"},
      {std::string("a\0b", 3), "a_b_000.log"},
      {"line\nbreak", "line_break_000.log"},
      {"..", "__000.log"},
  };
  const fs::path logs = folder / "Logs";
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.logName, logs));
    // Logs under the name as it was passed to Open, so the lookup has to find it in spite of the
    // changed file name.
    KELVO_LOG(c.logName, ERROR) << "arrived";
    EXPECT_EQ(FileNames(logs), std::vector<std::string>{c.fileName});
    EXPECT_NE(ReadAll(logs / c.fileName).find("arrived"), std::string::npos);
    KelvoOutput2FILE::CloseLogFile(c.logName);
    // Three rows map to the same a_b file; without the removal the next would get number 001.
    fs::remove(logs / c.fileName);
  }
  // Nothing may appear beside Logs, which is where a name starting with two dots and a slash would
  // lead if used as it is.
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"Logs"});
}

}  // namespace
