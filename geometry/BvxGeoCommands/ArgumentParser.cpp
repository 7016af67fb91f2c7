// Parsing a command line against a root of declared commands: selecting the subcommand,
// filling a fresh record from the words, and composing the full message of every way a
// command line can end without a result.
#include "BvxGeoCommands/ArgumentParser.h"

#include <new>

namespace bvx {

namespace {

constexpr int parseFailureStatus = 64;  // the words do not form a command line it takes
constexpr int runFailureStatus = 1;

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLowerOrDigit(char c) { return isLower(c) || (c >= '0' && c <= '9'); }
char lowered(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// A refused word can be a whole drawing: its message quotes enough to recognise it and
// says how long it was, so a bad megabyte of path data makes no megabyte of error text.
constexpr std::size_t quotedCharacterLimit = 64;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string quotedPrefix(const std::string& word) {
  if (word.size() <= quotedCharacterLimit) return word;
  std::size_t end = quotedCharacterLimit;
  while (end > 0 && isContinuationByte(word[end])) --end;
  return word.substr(0, end) + "… (" + std::to_string(word.size()) + " bytes)";
}

// The words of a camel-case name, lower-cased and joined by hyphens. A capital starts a
// word after a lower-case letter or digit, and so does the last capital of a run when a
// lower-case letter follows it ("SVGEmit": "svg", "emit").
std::string hyphenatedWords(std::string_view name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i > 0 && isUpper(c)) {
      const bool afterLower = isLowerOrDigit(name[i - 1]);
      const bool endsCapitalRun =
          isUpper(name[i - 1]) && i + 1 < name.size() && isLower(name[i + 1]);
      if (afterLower || endsCapitalRun) text += '-';
    }
    text += lowered(c);
  }
  return text;
}

// The state of one leaf parse: which positional comes next and what went wrong first.
// Help and version requests are looked for in every word before "--", so they win over a
// fault found earlier on the line.
class LeafParser {
 public:
  LeafParser(std::span<const CommandConfiguration* const> commandPath, ParsableCommand& command)
      : mCommandPath(commandPath), mConfiguration(*commandPath.back()), mCommand(command) {
    for (const ArgumentDeclaration& argument : mConfiguration.arguments) {
      if (argument.isHidden) mHidesValues = true;
      if (argument.kind == ArgumentDeclaration::Kind::positional) mPositionals.push_back(&argument);
    }
  }

  // `helpAsked` and `versionAsked` carry what the words before the subcommand asked for.
  void parse(std::span<const std::string> words, bool helpAsked, bool versionAsked) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      if (optionsEnded || !looksLikeOption(word)) {
        takePositional(word);
        continue;
      }
      if (word == "--") {
        optionsEnded = true;
      } else if (word == "-h" || word == "--help") {
        helpAsked = true;
      } else if (word == "--version") {
        versionAsked = true;
      } else if (const ArgumentDeclaration* named = findNamed(word)) {
        if (named->kind == ArgumentDeclaration::Kind::flag) {
          named->assign(mCommand, {});
        } else if (i + 1 < words.size()) {
          ++i;
          if (!named->assign(mCommand, words[i])) rejectValue(*named, words[i]);
        } else {
          fail("Missing value for '" + named->displayName() + "'", named);
        }
      } else {
        fail("Unknown option '" + echoed(word) + "'", nullptr);
      }
    }
    if (helpAsked) {
      throw CommandLineFailure(CommandLineFailure::Kind::helpRequest, helpText(mCommandPath));
    }
    if (versionAsked) throw CommandLineFailure(CommandLineFailure::Kind::versionRequest, version());
    if (!mFirstFault) checkEveryPositionalGiven();
    if (mFirstFault) throw *mFirstFault;
  }

 private:
  static bool looksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

  const ArgumentDeclaration* findNamed(const std::string& word) const {
    const bool isLong = word.starts_with("--");
    for (const ArgumentDeclaration& argument : mConfiguration.arguments) {
      if (argument.kind == ArgumentDeclaration::Kind::positional) continue;
      if (isLong ? (!argument.longName.empty() &&
                    word.compare(2, std::string::npos, argument.longName) == 0)
                 : (argument.shortName != 0 && word.size() == 2 && word[1] == argument.shortName)) {
        return &argument;
      }
    }
    return nullptr;
  }

  void takePositional(const std::string& word) {
    if (mNextPositional >= mPositionals.size()) {
      fail("Unexpected argument '" + echoed(word) + "'", nullptr);
      return;
    }
    const ArgumentDeclaration& argument = *mPositionals[mNextPositional];
    if (!argument.assign(mCommand, word)) rejectValue(argument, word);
    if (argument.takesRemaining) {
      mTookAny = true;
    } else {
      ++mNextPositional;
    }
  }

  void checkEveryPositionalGiven() {
    for (std::size_t k = mNextPositional; k < mPositionals.size(); ++k) {
      const ArgumentDeclaration& argument = *mPositionals[k];
      if (argument.isOptional || (argument.takesRemaining && mTookAny)) continue;
      fail("Missing expected argument '" + argument.displayName() + "'", &argument);
      return;
    }
  }

  void rejectValue(const ArgumentDeclaration& argument, const std::string& word) {
    const std::string shown =
        argument.isHidden || mHidesValues ? "" : "'" + quotedPrefix(word) + "' ";
    fail("The value " + shown + "is invalid for '" + argument.displayName() + "'", &argument);
  }

  // A command with a hidden argument may be handed a secret in any position: its words are
  // never repeated in a message.
  std::string echoed(const std::string& word) const {
    return mHidesValues ? "…" : quotedPrefix(word);
  }

  void fail(const std::string& message, const ArgumentDeclaration* argument) {
    if (mFirstFault) return;
    std::string full = "Error: " + message + "\n";
    if (argument && !argument->isHidden && !argument->help.empty()) {
      full += "Help:  " + argument->help + "\n";
    }
    full += usageText(mCommandPath);
    mFirstFault.emplace(CommandLineFailure::Kind::parseError, std::move(full));
  }

  std::string version() const {
    for (auto command = mCommandPath.rbegin(); command != mCommandPath.rend(); ++command) {
      if (!(*command)->version.empty()) return (*command)->version;
    }
    return {};
  }

  std::span<const CommandConfiguration* const> mCommandPath;
  const CommandConfiguration& mConfiguration;
  ParsableCommand& mCommand;
  std::vector<const ArgumentDeclaration*> mPositionals;
  std::size_t mNextPositional = 0;
  bool mTookAny = false;
  bool mHidesValues = false;
  std::optional<CommandLineFailure> mFirstFault;
};

CommandLineFailure validationFailure(const ValidationError& error,
                                     std::span<const CommandConfiguration* const> commandPath) {
  return CommandLineFailure(CommandLineFailure::Kind::validationError,
                            "Error: " + std::string(error.what()) + "\n" + usageText(commandPath));
}

const CommandConfiguration* subcommandNamed(const CommandConfiguration& root,
                                            const std::string& name) {
  for (const CommandConfiguration* subcommand : root.subcommands) {
    if (subcommand->commandName == name) return subcommand;
  }
  return nullptr;
}

}  // namespace

std::string commandNameFromTypeName(std::string_view typeName) { return hyphenatedWords(typeName); }

std::string argument_declaration::longNameFromFieldName(std::string_view fieldName) {
  return hyphenatedWords(fieldName);
}

ArgumentDeclaration argument_declaration::named(ArgumentDeclaration::Kind kind, std::string name,
                                                std::optional<OptionNames> names,
                                                std::string help) {
  ArgumentDeclaration declaration;
  declaration.kind = kind;
  if (names) {
    if (names->hasLongName) declaration.longName = longNameFromFieldName(name);
    declaration.shortName = names->shortName;
  }
  declaration.name = std::move(name);
  declaration.help = std::move(help);
  return declaration;
}

ArgumentDeclaration ArgumentDeclaration::hidden() const {
  ArgumentDeclaration copy = *this;
  copy.isHidden = true;
  return copy;
}

ArgumentDeclaration ArgumentDeclaration::optional() const {
  ArgumentDeclaration copy = *this;
  copy.isOptional = true;
  return copy;
}

std::string ArgumentDeclaration::displayName() const {
  switch (kind) {
    case Kind::positional: return "<" + name + ">";
    case Kind::option:
      return (longName.empty() ? std::string("-") + shortName : "--" + longName) + " <" + name +
             ">";
    case Kind::flag: return longName.empty() ? std::string("-") + shortName : "--" + longName;
  }
  return name;
}

int CommandLineFailure::exitStatus() const {
  switch (mKind) {
    case Kind::helpRequest:
    case Kind::versionRequest: return 0;
    case Kind::parseError:
    case Kind::validationError: return parseFailureStatus;
    case Kind::runError: return runFailureStatus;
  }
  return runFailureStatus;
}

Invocation parseCommandLine(const CommandConfiguration& root, std::span<const std::string> words) {
  Invocation invocation;
  invocation.commandPath.push_back(&root);
  bool helpAsked = false;
  bool versionAsked = false;
  std::optional<CommandLineFailure> rootFault;
  const auto faultAtRoot = [&](const std::string& message) {
    if (!rootFault) {
      rootFault.emplace(CommandLineFailure::Kind::parseError,
                        "Error: " + message + "\n" + usageText(invocation.commandPath));
    }
  };
  // Words before the subcommand name are the root's options; the first other word names the
  // subcommand, or begins the words of the default subcommand.
  const CommandConfiguration* selected = nullptr;
  std::size_t next = 0;
  for (; next < words.size(); ++next) {
    const std::string& word = words[next];
    if (word == "-h" || word == "--help") {
      helpAsked = true;
    } else if (word == "--version") {
      versionAsked = true;
    } else if (word != "--" && word.size() > 1 && word[0] == '-') {
      faultAtRoot("Unknown option '" + quotedPrefix(word) + "'");
    } else {
      selected = word == "--" ? nullptr : subcommandNamed(root, word);
      if (selected) {
        ++next;
      } else if (root.defaultSubcommand) {
        selected = root.defaultSubcommand;
      } else if (word != "--") {
        faultAtRoot("Unknown subcommand '" + quotedPrefix(word) + "'");
      } else if (next + 1 < words.size()) {
        faultAtRoot("Unexpected argument '" + quotedPrefix(words[next + 1]) + "'");
      }
      break;
    }
  }
  if (!selected && !rootFault && !helpAsked && !versionAsked) selected = root.defaultSubcommand;
  if (!selected || rootFault || !selected->make) {
    if (selected && !rootFault) invocation.commandPath.push_back(selected);
    // A command that only groups others runs by showing its help.
    if (helpAsked || (!versionAsked && !rootFault)) {
      throw CommandLineFailure(CommandLineFailure::Kind::helpRequest,
                               helpText(invocation.commandPath));
    }
    if (versionAsked) {
      throw CommandLineFailure(CommandLineFailure::Kind::versionRequest, root.version);
    }
    throw *rootFault;
  }

  invocation.commandPath.push_back(selected);
  invocation.command = selected->make();
  LeafParser(invocation.commandPath, *invocation.command)
      .parse(words.subspan(next), helpAsked, versionAsked);
  try {
    invocation.command->validate();
  } catch (const ValidationError& error) {
    throw validationFailure(error, invocation.commandPath);
  }
  return invocation;
}

CommandLineFailure runFailure(std::exception_ptr failure) {
  std::string text;
  try {
    std::rethrow_exception(failure);
  } catch (const CommandLineFailure& commandLineFailure) {
    return commandLineFailure;
  } catch (const std::bad_alloc&) {
    text = "not enough memory to complete the command";
  } catch (const std::exception& exception) {
    text = exception.what();
  } catch (...) {
    text = "the command failed";
  }
  return CommandLineFailure(CommandLineFailure::Kind::runError, "Error: " + text);
}

std::optional<CommandLineFailure> parseAndRun(const CommandConfiguration& root,
                                              std::span<const std::string> words) {
  try {
    Invocation invocation = parseCommandLine(root, words);
    try {
      invocation.command->run();
    } catch (const ValidationError& error) {
      // A run may still find its arguments unfit; it is reported as validate() would be.
      return validationFailure(error, invocation.commandPath);
    }
    return std::nullopt;
  } catch (...) {
    return runFailure(std::current_exception());
  }
}

}  // namespace bvx
