// The dispatch and the names table.
#include "BvxGeoProtobuf/CommandDispatch.h"

#include <unicode/uchar.h>

#include <unordered_map>

#include "BvxSVG/TextRules.h"

namespace bvx {

namespace {

bool isUppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }
bool isLowercase(char32_t c) { return u_isULowercase(static_cast<UChar32>(c)); }

// Gives null for a number without a row, which includes 0, the number of a Command with no case
// set. The map is built on the first call and keeps pointers into commandCases(), so those rows
// must stay in place afterwards.
const CommandCase* servedCase(int number) {
  static const auto byNumber = [] {
    std::unordered_map<int, const CommandCase*> cases;
    for (const CommandCase& served : commandCases()) cases.emplace(served.number, &served);
    return cases;
  }();
  const auto found = byNumber.find(number);
  return found == byNumber.end() ? nullptr : found->second;
}

}  // namespace

std::string convertedToSnakeCase(std::string_view text, char separator) {
  // The characters with their bytes, so each can look at the two that follow it.
  struct Character {
    char32_t value;
    std::string_view bytes;
  };
  std::vector<Character> characters;
  svg::forEachCharacter(text, [&](char32_t value, std::size_t begin, std::size_t end) {
    // The bytes are views into text, kept so that lowering works on the original encoding of a
    // character.
    characters.push_back({value, text.substr(begin, end - begin)});
  });
  std::string result;
  bool separateBeforeUppercase = true;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i].value;
    if (isUppercase(c)) {
      // The check for an empty result keeps a leading capital from producing a separator at the
      // front.
      if (separateBeforeUppercase && !result.empty()) result += separator;
      // "L" in "URLSession": the last capital of a run starts the next word.
      separateBeforeUppercase = i + 2 < characters.size() && isUppercase(characters[i + 1].value) &&
                                isLowercase(characters[i + 2].value);
    } else {
      // A separator already in the text suppresses a second one: "curve-Bounds" with '-' gives
      // "curve-bounds". Digits count as a word's end, so a capital after one is separated.
      separateBeforeUppercase = c != static_cast<unsigned char>(separator);
    }
    result += svg::lowercased(characters[i].bytes);
  }
  return result;
}

std::string nameKey(BvxGeo::Command::TypeCase typeCase) {
  const google::protobuf::FieldDescriptor* field =
      BvxGeo::Command::descriptor()->FindFieldByNumber(static_cast<int>(typeCase));
  // Number 0 has no field and a field outside a oneof is no case; both give an empty key.
  if (field == nullptr || field->containing_oneof() == nullptr) return {};
  return field->camelcase_name();
}

const std::map<std::string, std::string>& commandNames() {
  static const auto names = [] {
    std::map<std::string, std::string> table;
    // Only the first oneof declared in Command is read, so the cases must stay in that one.
    const google::protobuf::OneofDescriptor& cases = *BvxGeo::Command::descriptor()->oneof_decl(0);
    for (int i = 0; i < cases.field_count(); ++i) {
      const std::string key = cases.field(i)->camelcase_name();
      table.emplace(key, convertedToSnakeCase(key, '-'));
    }
    return table;
  }();
  return names;
}

BvxGeo::CommandResponse executeCommand(const BvxGeo::Command& command,
                                       const CommandLineRunner& run) {
  BvxGeo::CommandResponse answer;
  const CommandCase* served = servedCase(static_cast<int>(command.type_case()));
  // Returning before the id is set keeps this answer entirely empty.
  if (served == nullptr) return answer;
  answer.set_id(command.id());
  // The type case is the field's number, so commandField names the member that is set and
  // GetMessage returns the client's request.
  served->execute(*served, command.GetReflection()->GetMessage(command, served->commandField),
                  answer, run);
  return answer;
}

}  // namespace bvx
