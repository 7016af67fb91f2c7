// How this family's build writes a log line, and how it names the marker entry that
// switches verbose logging on. Each family's form is a file of src/variants/.
#pragma once

#include <string>

#include "util/KelvoLog.h"

namespace kelvo_form {

// The level's text in the line's head.
const char* LevelText(TLogLevel level);
// What stands between the line's head and its text.
const char* TextIndent(TLogLevel level);
// Where a completed line goes.
void WriteLine(const std::string& name, const std::string& text);
// What follows the marker's daily name.
const char* MarkerSuffix();

}  // namespace kelvo_form
