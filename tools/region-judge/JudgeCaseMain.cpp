// judge-case: one boolean result judged from the command line, for a person chasing a
// failing case. Prints the verdict's report; exits 0 within the allowance, 1 beyond it,
// 2 for a usage or input error; "--help" alone prints the usage and exits 0.
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "region_judge/Verdict.h"

namespace {

constexpr const char* kJudgeCaseUsage =
    "usage: judge-case [--strip W] [--rule nonzero|evenodd] [--rules R1,R2,...] <operation> <operand>... <result>\n"
    "  operation: union, intersection, xor (two or more operands), a-minus-b, b-minus-a (two)\n"
    "  each operand and the result is absolute path text, or @file to read it from a file\n"
    "  --strip: the engine's stated accuracy, a width along the outlines (default 0)\n"
    "  --rule: the fill rule of every operand (default nonzero); --rules: one per operand\n";

// A leading '@' makes the rest a file name, and the file's bytes are taken whole, line ends
// included, which the path reader skips as separators. Anything else, an empty argument too, is
// passed on as the path text itself.
std::string TextArgument(const std::string& argument) {
  if (argument.empty() || argument[0] != '@') return argument;
  std::ifstream file(argument.substr(1), std::ios::binary);
  if (!file) throw std::invalid_argument("cannot read " + argument.substr(1));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Read independently of the locale, as every number of ours.
double StripArgument(const std::string& text) {
  double value = 0;
  // from_chars stops at the first character it cannot use, so the end must be checked as well:
  // "0.5px" parses as 0.5 but is refused. It also accepts "inf" and "nan", which the finite test
  // turns away.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
    throw std::invalid_argument("--strip takes a finite number of 0 or more, not \"" + text + "\"");
  return value;
}

// An empty name between two commas is kept and left to ParseRule, but a trailing comma adds none:
// "evenodd," gives one name. An empty list gives no names, which the caller treats as if --rules
// were not given.
std::vector<std::string> SplitRules(const std::string& list) {
  std::vector<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

region_judge::CaseToJudge ParseJudgeCaseArguments(int argc, char** argv) {
  region_judge::CaseToJudge judged;
  region_judge::FillRule rule = region_judge::FillRule::kNonZero;
  std::vector<std::string> rules;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool valued = argument == "--strip" || argument == "--rule" || argument == "--rules";
    if (valued && i + 1 >= argc) throw std::invalid_argument(argument + " needs a value");
    if (argument == "--strip") {
      // The next argument is taken as the value whatever it looks like, and the step of i keeps it
      // from being read again as a positional.
      judged.strip = StripArgument(argv[++i]);
    } else if (argument == "--rule") {
      rule = region_judge::ParseRule(argv[++i]);
    } else if (argument == "--rules") {
      rules = SplitRules(argv[++i]);
    } else {
      // An option of unknown name lands here too and counts as an operation, operand or result by
      // its place.
      positional.push_back(argument);
    }
  }
  if (positional.size() < 3) throw std::invalid_argument("an operation, an operand and a result are needed");
  judged.operation = region_judge::ParseOperation(positional.front());
  // Operands are built only after all arguments are read, so --rule applies to each of them
  // wherever it stands, and the last one given wins. With five positionals, 1 to 3 are operands
  // and 4 is the result.
  for (size_t i = 1; i + 1 < positional.size(); ++i) judged.operands.push_back({TextArgument(positional[i]), rule});
  if (!rules.empty() && rules.size() != judged.operands.size())
    throw std::invalid_argument("--rules names " + std::to_string(rules.size()) + " rules for " +
                                std::to_string(judged.operands.size()) + " operands");
  // Names from --rules replace the rule set by --rule; the count check above keeps the index
  // within the operands.
  for (size_t i = 0; i < rules.size(); ++i) judged.operands[i].rule = region_judge::ParseRule(rules[i]);
  judged.result = TextArgument(positional.back());
  return judged;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kJudgeCaseUsage;
    return 0;
  }
  // Parsing and judging share this block, so an exception from either ends in exit code 2 and
  // cannot be taken for a failed verdict's 1.
  try {
    const region_judge::CaseToJudge judged = ParseJudgeCaseArguments(argc, argv);
    const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
    std::cout << verdict.report;
    return verdict.passed ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "judge-case: " << error.what() << "\n" << kJudgeCaseUsage;
    return 2;
  }
}
