// The command-line argument parser of the geometry command line (and of any other root
// built the same way): commands declare their arguments once, in a table of
// ArgumentDeclaration values bound to the fields of the command's record; the parser
// selects a subcommand, fills a fresh record from the words and validates it. Parsing
// keeps no state outside one call, so runs may nest.
//
// Grammar, in the order the parser applies it to the words after the subcommand name:
// - "--" ends the options: every later word is positional.
// - "-h"/"--help" and "--version" among the options ask for help or the version; help wins
//   when both are asked for, and both win over every parse error.
// - "--<long name>" and "-<letter>" name a declared option or flag, exactly: "-s0.5",
//   "--x=1" and bundled letters are unknown options, as is a negative number.
// - An option's value is the next word, whatever it looks like ("-1", "", "--help").
// - Every other word fills the next positional argument; a list takes all that remain.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BvxGeoCommands/ArgumentForms.h"

namespace bvx {

// A command the parser fills and runs: a plain record of its declared arguments.
class ParsableCommand {
 public:
  virtual ~ParsableCommand() = default;
  // Checks between fields once every word is read; throws ValidationError.
  virtual void validate() const {}
  // Computes and prints; a command's own failure is a CommandError. A ValidationError
  // thrown here is reported as one thrown by validate().
  virtual void run() = 0;
};

// A failure of run() by one of the command's error cases: the text is the case name
// ("indexOutOfRange"), which callers look for inside the error text.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A rejection of the parsed arguments with a message of the command's own, reported with
// the command's usage.
class ValidationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How an option or flag is named on the command line: "-<shortName>", "--<long name>"
// (the field name, its words in lower case joined by hyphens), or both.
struct OptionNames {
  char shortName = 0;  // 0: none
  bool hasLongName = true;
};
inline constexpr OptionNames longName{};
constexpr OptionNames shortName(char letter) { return {letter, false}; }
constexpr OptionNames shortAndLongName(char letter) { return {letter, true}; }

// One declared argument of a command, bound to a field of its record.
struct ArgumentDeclaration {
  enum class Kind { positional, option, flag };

  Kind kind = Kind::positional;
  std::string name;      // the field name: the value name in usage and messages
  std::string longName;  // without "--"; empty for none
  char shortName = 0;    // 0 for none
  std::string help;
  std::string defaultText;             // an option's default as help shows it
  std::vector<std::string> allValues;  // the case names of an enumeration, for help
  bool takesRemaining = false;         // a positional list: every positional word left
  bool isOptional = false;             // a positional that may be left out
  bool isHidden = false;               // left out of help and usage; its values are never echoed
  // Stores one word into the field (a flag ignores it); false when the word is not in the
  // field's text form.
  std::function<bool(ParsableCommand&, std::string_view)> assign;

  // The same declaration, left out of help and usage.
  ArgumentDeclaration hidden() const;
  // The same positional, which may be left out (a list then stays empty).
  ArgumentDeclaration optional() const;
  // How usage shows it: "<name>", "-s <ts>", "--kerf <kerf>", "--omit".
  std::string displayName() const;
};

// The declaration of one command: a leaf that runs, or a root that groups subcommands.
struct CommandConfiguration {
  std::string commandName;
  std::string abstract;
  std::string discussion;
  std::string version;  // empty: the version of the nearest root that has one applies
  bool shouldDisplay = true;
  std::vector<ArgumentDeclaration> arguments;
  std::vector<const CommandConfiguration*> subcommands;
  const CommandConfiguration* defaultSubcommand = nullptr;
  // A fresh record with every field at its default; absent for a root, whose own run is a
  // request for its help.
  std::function<std::unique_ptr<ParsableCommand>()> make;
};

// The parser's name for a command type: its words in lower case joined by hyphens, a run
// of capitals counting as one word ("PathCommandConvertMLQCZ" gives
// "path-command-convert-mlqcz", "SVGEmitXMLSchema" gives "svg-emit-xml-schema").
std::string commandNameFromTypeName(std::string_view typeName);

// Why a command line ended without a successful run, and the full message to show for it.
class CommandLineFailure : public std::exception {
 public:
  enum class Kind { helpRequest, versionRequest, parseError, validationError, runError };

  CommandLineFailure(Kind kind, std::string fullMessage)
      : mKind(kind), mFullMessage(std::move(fullMessage)) {}

  Kind kind() const { return mKind; }
  const std::string& fullMessage() const { return mFullMessage; }
  const char* what() const noexcept override { return mFullMessage.c_str(); }
  // What a program ends with: 0 for help and version, 64 for words the command does not
  // take, 1 for a run that failed.
  int exitStatus() const;

 private:
  Kind mKind;
  std::string mFullMessage;
};

// A parsed command line: the chain of commands from the root to the one selected, and the
// filled, validated record of that command.
struct Invocation {
  std::vector<const CommandConfiguration*> commandPath;
  std::unique_ptr<ParsableCommand> command;
};

// Selects and fills the command the words name (the program name not among them).
// Throws CommandLineFailure for help and version requests, words the command does not
// take, and validation failures.
Invocation parseCommandLine(const CommandConfiguration& root, std::span<const std::string> words);

// The failure a run ended with, as the root reports it: "Error: " and the error's text.
CommandLineFailure runFailure(std::exception_ptr failure);

// Parses and runs one command line; every failure comes back as a CommandLineFailure
// (help and version requests included), nothing else escapes.
std::optional<CommandLineFailure> parseAndRun(const CommandConfiguration& root,
                                              std::span<const std::string> words);

// Help and usage texts. `commandPath` runs from the root to the command addressed.
std::string helpText(std::span<const CommandConfiguration* const> commandPath);
// "Usage: <command path> <synopsis>\n  See '<command path> --help' for more information."
std::string usageText(std::span<const CommandConfiguration* const> commandPath);
std::string usageLine(std::span<const CommandConfiguration* const> commandPath);

// --- Declaring arguments ---------------------------------------------------------------------
namespace argument_declaration {
std::string longNameFromFieldName(std::string_view fieldName);

// What every declaration holds: its kind, its names (an option's or flag's names on the
// command line, none for a positional) and its help.
ArgumentDeclaration named(ArgumentDeclaration::Kind kind, std::string name,
                          std::optional<OptionNames> names, std::string help);

// A field's value type: an optional field is read in the form of what it holds.
template <class T>
struct FieldValue {
  using type = T;
};
template <class T>
struct FieldValue<std::optional<T>> {
  using type = T;
};

template <class C, class T>
std::function<bool(ParsableCommand&, std::string_view)> storeInto(T C::*field) {
  return [field](ParsableCommand& command, std::string_view text) {
    auto value = ArgumentResultConvertable<typename FieldValue<T>::type>::fromArgument(text);
    if (!value) return false;
    static_cast<C&>(command).*field = std::move(*value);
    return true;
  };
}

template <class T>
std::vector<std::string> valueNames() {
  using Form = ArgumentResultConvertable<typename FieldValue<T>::type>;
  if constexpr (requires { Form::allValueNames(); }) {
    return Form::allValueNames();
  } else {
    return {};
  }
}
}  // namespace argument_declaration

// A required positional argument.
template <class C, class T>
ArgumentDeclaration positional(T C::*field, std::string name, std::string help) {
  ArgumentDeclaration declaration = argument_declaration::named(
      ArgumentDeclaration::Kind::positional, std::move(name), std::nullopt, std::move(help));
  declaration.allValues = argument_declaration::valueNames<T>();
  declaration.assign = argument_declaration::storeInto(field);
  return declaration;
}

// A positional argument that may be left out; it stays absent then.
template <class C, class T>
ArgumentDeclaration optionalPositional(std::optional<T> C::*field, std::string name,
                                       std::string help) {
  return positional(field, std::move(name), std::move(help)).optional();
}

// A positional list: one element per remaining positional word, at least one.
template <class C, class T>
ArgumentDeclaration positionalList(std::vector<T> C::*field, std::string name, std::string help) {
  ArgumentDeclaration declaration = argument_declaration::named(
      ArgumentDeclaration::Kind::positional, std::move(name), std::nullopt, std::move(help));
  declaration.takesRemaining = true;
  declaration.allValues = argument_declaration::valueNames<T>();
  declaration.assign = [field](ParsableCommand& command, std::string_view text) {
    std::optional<T> value = ArgumentResultConvertable<T>::fromArgument(text);
    if (!value) return false;
    (static_cast<C&>(command).*field).push_back(std::move(*value));
    return true;
  };
  return declaration;
}

// An option with a value; its default is the field's value in a fresh record (an optional
// field has none).
template <class C, class T>
ArgumentDeclaration option(T C::*field, std::string name, OptionNames names, std::string help) {
  ArgumentDeclaration declaration = argument_declaration::named(
      ArgumentDeclaration::Kind::option, std::move(name), names, std::move(help));
  if constexpr (requires(const T& value) {
                  ArgumentResultConvertable<T>::defaultDescription(value);
                }) {
    declaration.defaultText = ArgumentResultConvertable<T>::defaultDescription(C{}.*field);
  }
  declaration.allValues = argument_declaration::valueNames<T>();
  declaration.assign = argument_declaration::storeInto(field);
  return declaration;
}

// A yes/no field, off by default, set by its name alone.
template <class C>
ArgumentDeclaration flag(bool C::*field, std::string name, OptionNames names, std::string help) {
  ArgumentDeclaration declaration = argument_declaration::named(
      ArgumentDeclaration::Kind::flag, std::move(name), names, std::move(help));
  declaration.assign = [field](ParsableCommand& command, std::string_view) {
    static_cast<C&>(command).*field = true;
    return true;
  };
  return declaration;
}

// The configuration of a leaf command of type C, named after its type.
template <class C>
CommandConfiguration subcommand(std::string_view typeName, std::string abstract,
                                std::vector<ArgumentDeclaration> arguments) {
  CommandConfiguration configuration;
  configuration.commandName = commandNameFromTypeName(typeName);
  configuration.abstract = std::move(abstract);
  configuration.arguments = std::move(arguments);
  configuration.make = [] { return std::make_unique<C>(); };
  return configuration;
}

}  // namespace bvx
