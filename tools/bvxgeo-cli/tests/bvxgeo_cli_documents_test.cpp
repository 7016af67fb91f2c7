// The document commands through the bvxgeo-cli program, as a person or a script runs them:
// what each prints where, with what status, and what svg-validate leaves on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunCli.h"
#include "testkit/ProgramRun.h"

namespace {

// Runs document commands of bvxgeo-cli as child processes and compares exit status, standard
// output and standard error. Most tests go through runCli; the validation test starts a shell
// instead, because it needs its own working directory. The helper here splits output into lines
// for checks on single lines. It keeps empty lines but drops a tail without a newline, so "a\nb"
// gives only "a".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(BvxGeoCliDocuments, ComposesPathsOnTheDefaultMat) {
  const testkit::ProgramResult result = runCli({"composition-layout", "--", "M 0 0 L 72 0 L 72 72 Z"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = linesOf(result.out);
  // Stops the test here if output is short, since the checks below index up to lines[3].
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0 0.0 936.0 936.0\">");
  EXPECT_EQ(lines[2], "    <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">");
  EXPECT_EQ(lines[3], "        <g transform=\"matrix(1.0 0.0 0.0 1.0 36.0 72.0)\">");

  // At 2000 units each way the path is larger than the 936 by 936 view box above, so there is no
  // place for it.
  const testkit::ProgramResult tooLarge = runCli({"composition-layout", "--", "M 0 0 L 2000 0 L 2000 2000 Z"});
  EXPECT_EQ(tooLarge.exitStatus, 1);
  EXPECT_EQ(tooLarge.out, "");
  EXPECT_EQ(tooLarge.err, "Error: couldNotPlace\n");
}

TEST(BvxGeoCliDocuments, LaysPathsOutInRows) {
  const testkit::ProgramResult result = runCli({"layout-paths", "-v", "M 0 0 L 100 0 L 100 100 L 0 100 Z", "rows",
                                                "M 0 0 L 30 0 L 30 20 L 0 20 Z", "M 0 0 L 30 0 L 30 10 L 0 10 Z"});
  EXPECT_EQ(result.exitStatus, 0);
  // The second shape starts at x 30, where the first ends, and spans y 10 to 20: the shapes in a
  // row share their lower edge at 20, the height of the taller one.
  EXPECT_EQ(result.out,
            "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\n"
            "M 30.0,10.0 L 60.0,10.0 L 60.0,20.0 L 30.0,20.0 L 30.0,10.0 Z\n"
            "Violations:\n");
  EXPECT_EQ(result.err, "");
}

TEST(BvxGeoCliDocuments, ValidatesInAReadOnlyFolderLeavingNoFile) {
  // Must be a modifiable string, because mkdtemp writes the chosen name over the X characters in
  // place.
  std::string pattern = (std::filesystem::temp_directory_path() / "cli-validate-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  const std::filesystem::path workingDirectory = folder / "readonly";
  const std::filesystem::path temporary = folder / "tmp";
  std::filesystem::create_directory(workingDirectory);
  std::filesystem::create_directory(temporary);
  // Read and execute let the program enter the folder and the test list it, while creating files
  // there is denied to an ordinary user.
  std::filesystem::permissions(workingDirectory,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

  // Through a shell that changes into the folder first; temporary files would go to TMPDIR.
  auto validateThere = [&](const std::string& document) {
    testkit::ProgramRun run;
    run.path = "/bin/sh";
    // The word "sh" fills $0, so the folder is $1, the program $2 and the document $3. Passing the
    // document as an argument spares its quotes and angle brackets from the shell's parsing. The
    // program path is made absolute because a relative one would no longer resolve after the cd.
    run.arguments = {"-c",
                     "cd \"$1\" && exec \"$2\" svg-validate -- \"$3\"",
                     "sh",
                     workingDirectory.string(),
                     std::filesystem::absolute(testkit::ProgramPath("bvxgeo-cli")).string(),
                     document};
    run.environment = {{"TMPDIR", temporary.string()}};
    return testkit::RunProgram(run);
  };
  const testkit::ProgramResult valid =
      validateThere("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L1 1\"/></svg>");
  EXPECT_EQ(valid.exitStatus, 0);
  EXPECT_EQ(valid.out, "1\n");
  EXPECT_EQ(valid.err, "");
  // An invalid document still ends with status 0: the verdict is the 0 on standard output and the
  // reason goes to standard error.
  const testkit::ProgramResult empty = validateThere("");
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out, "0\n");
  EXPECT_TRUE(empty.err.starts_with("Validation failed:\n")) << empty.err;

  EXPECT_TRUE(std::filesystem::is_empty(workingDirectory));
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  // Write permission returns first, since deleting anything inside the folder needs it. The checks
  // above do not stop the test, so this cleanup runs even when they fail.
  std::filesystem::permissions(workingDirectory, std::filesystem::perms::owner_all);
  std::filesystem::remove_all(folder);
}

TEST(BvxGeoCliDocuments, KeepsTheHiddenArgumentsOfTheDisabledDownloadToItself) {
  const testkit::ProgramResult disabled = runCli({"canvas-image-download", "--", "M123"});
  EXPECT_EQ(disabled.exitStatus, 1);
  EXPECT_EQ(disabled.out, "");
  EXPECT_EQ(disabled.err, "Error: disabled\n");
  // As the command service words it: four positional texts, one more than it takes.
  const testkit::ProgramResult refused =
      runCli({"canvas-image-download", "--", "\"M1 M2\" ", "someone", "s3cret-pass", " "});
  EXPECT_EQ(refused.exitStatus, 64);
  EXPECT_EQ(refused.out, "");
  // Errors about refused words may quote them, so the test makes sure that neither of these two
  // arguments is repeated.
  EXPECT_EQ(refused.err.find("someone"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("s3cret"), std::string::npos) << refused.err;
}

}  // namespace
