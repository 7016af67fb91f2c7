// What svg-parse-dump does, apart from its command line: read a document, parse it and
// print the tree; write the schema files.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace svg_parse_dump {

// Parses the document; on success prints its serialized tree and a line feed to `out`
// and returns 0, else prints the error case's name and a line feed to `err` and returns 1.
// The document is let go once parsed, before the tree's text is made.
int dumpDocument(std::string document, std::ostream& out, std::ostream& err);

// Writes the two schemas into the folder under their file names; 0, or 1 with a message.
int writeSchemas(const std::filesystem::path& folder, std::ostream& err);

}  // namespace svg_parse_dump
