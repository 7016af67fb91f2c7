// The help and usage texts of a command: its abstract, its synopsis, and one entry per
// argument, option and subcommand in declaration order. Hidden arguments and subcommands
// not shown in help are left out.
#include <string>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx {

namespace {

// Labels are padded to this column; a longer label puts its text on the next line.
constexpr std::size_t textColumn = 26;

// Joins the names from the outermost command inward, with a blank only between them.
std::string commandPathText(std::span<const CommandConfiguration* const> commandPath) {
  std::string text;
  for (const CommandConfiguration* command : commandPath) {
    if (!text.empty()) text += ' ';
    text += command->commandName;
  }
  return text;
}

// Brackets mark what may be left out, so options and flags always get them. For an optional list
// the dots stay inside, as in "[name ...]".
std::string synopsis(const ArgumentDeclaration& argument) {
  if (argument.kind != ArgumentDeclaration::Kind::positional) {
    return "[" + argument.displayName() + "]";
  }
  std::string text = argument.displayName();
  if (argument.takesRemaining) text += " ...";
  return argument.isOptional ? "[" + text + "]" : text;
}

// Text that is empty or all blanks makes find_last_not_of return npos, which is handled apart
// because npos + 1 would wrap to 0.
std::string withoutTrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// "  label     text", further lines of the text indented to the text column; a final line
// feed of the text adds no empty line.
void appendEntry(std::string& help, const std::string& label, const std::string& text) {
  std::string lead = "  " + label;
  // The 2 keeps at least two blanks between label and text: a label of 22 characters makes a lead
  // of 24 and still fits, while one of 23 goes on its own line.
  if (lead.size() + 2 > textColumn) {
    help += lead + "\n";
    lead.clear();
  }
  // The lead is at most 24 long here, so resize only pads and never cuts a label.
  lead.resize(textColumn, ' ');
  std::size_t start = 0;
  // The body runs at least once, so an entry with empty text still prints its label. For "a\nb\n"
  // start goes 0, 2, 4 and stops at the size, 4.
  do {
    const std::size_t end = text.find('\n', start);
    const std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
    help += piece.empty() ? withoutTrailingBlanks(lead) : lead + piece;
    help += "\n";
    lead.assign(textColumn, ' ');
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  } while (start < text.size());
}

// Gives, for example, "Help (values: a, b) (default: a)". A positional never shows a default, and
// a flag shows neither part.
std::string argumentText(const ArgumentDeclaration& argument) {
  std::string text = argument.help;
  if (!argument.allValues.empty() && argument.kind != ArgumentDeclaration::Kind::flag) {
    text += " (values: ";
    for (std::size_t i = 0; i < argument.allValues.size(); ++i) {
      if (i > 0) text += ", ";
      text += argument.allValues[i];
    }
    text += ")";
  }
  if (argument.kind == ArgumentDeclaration::Kind::option && !argument.defaultText.empty()) {
    text += " (default: " + argument.defaultText + ")";
  }
  return text;
}

// With both names set this gives "-x, --long <name>"; a flag takes no value and ends after its
// names.
std::string optionLabel(const ArgumentDeclaration& argument) {
  std::string label;
  if (argument.shortName != 0) label = std::string("-") + argument.shortName;
  if (!argument.longName.empty()) {
    if (!label.empty()) label += ", ";
    label += "--" + argument.longName;
  }
  if (argument.kind == ArgumentDeclaration::Kind::option) label += " <" + argument.name + ">";
  return label;
}

}  // namespace

// The path must not be empty, since its last entry is the command described. A command with
// subcommands shows only that placeholder, not its own arguments.
std::string usageLine(std::span<const CommandConfiguration* const> commandPath) {
  std::string line = commandPathText(commandPath);
  const CommandConfiguration& command = *commandPath.back();
  if (!command.subcommands.empty()) return line + " <subcommand>";
  for (const ArgumentDeclaration& argument : command.arguments) {
    if (!argument.isHidden) line += " " + synopsis(argument);
  }
  return line;
}

std::string usageText(std::span<const CommandConfiguration* const> commandPath) {
  return "Usage: " + usageLine(commandPath) + "\n  See '" + commandPathText(commandPath) +
         " --help' for more information.";
}

std::string helpText(std::span<const CommandConfiguration* const> commandPath) {
  const CommandConfiguration& command = *commandPath.back();
  std::string help;
  if (!command.abstract.empty()) help += "OVERVIEW: " + command.abstract + "\n\n";
  if (!command.discussion.empty()) help += command.discussion + "\n\n";
  help += "USAGE: " + usageLine(commandPath) + "\n";

  // Collected apart, so that positionals and options declared in mixed order still land in their
  // own sections, each in declaration order.
  std::string arguments;
  std::string options;
  for (const ArgumentDeclaration& argument : command.arguments) {
    if (argument.isHidden) continue;
    if (argument.kind == ArgumentDeclaration::Kind::positional) {
      appendEntry(arguments, argument.displayName() + (argument.takesRemaining ? " ..." : ""),
                  argumentText(argument));
    } else {
      appendEntry(options, optionLabel(argument), argumentText(argument));
    }
  }
  if (!command.version.empty()) appendEntry(options, "--version", "Show the version.");
  // Added for every command, so options is never empty and its heading needs no check.
  appendEntry(options, "-h, --help", "Show help information.");
  if (!arguments.empty()) help += "\nARGUMENTS:\n" + arguments;
  help += "\nOPTIONS:\n" + options;

  if (!command.subcommands.empty()) {
    help += "\nSUBCOMMANDS:\n";
    for (const CommandConfiguration* subcommand : command.subcommands) {
      if (!subcommand->shouldDisplay) continue;
      // Compares addresses and not names, so the default must point to the same configuration
      // object as the list entry.
      const bool isDefault = subcommand == command.defaultSubcommand;
      appendEntry(help, subcommand->commandName + (isDefault ? " (default)" : ""),
                  subcommand->abstract);
    }
    // This closing line has no line feed, whereas a help text without subcommands ends with one
    // from its last entry.
    help += "\n  See '" + commandPathText(commandPath) + " <subcommand> --help' for detailed help.";
  }
  return help;
}

}  // namespace bvx
