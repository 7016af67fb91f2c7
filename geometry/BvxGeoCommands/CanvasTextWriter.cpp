// The layout of nlohmann's dump(): "{", members "key":value (": " when indented) separated
// by ",", "}"; indented, each member on a line of its own, two blanks per level, and an
// empty object or array stays "{}" or "[]".
#include "BvxGeoCommands/CanvasTextWriter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx::canvas_json {

namespace {

// Appends JSON text to the caller's string, using a stack with one flag per open container to
// place commas and line breaks. key() separates an object's members and sets mAfterKey, so the
// value after it adds no separator of its own; array elements get theirs from beforeValue().
// Scalars that cannot be written only leave a mark, so finish() has to be called before the text
// is used.
constexpr std::size_t indentStep = 2;

}  // namespace

CanvasTextWriter::CanvasTextWriter(std::string& out, bool pretty, int depth)
    : mOut(out), mPretty(pretty), mBaseDepth(static_cast<std::size_t>(depth)) {}

// With a base depth of 2, a key in the outermost object is indented by (2 + 1) * 2 = 6 blanks.
void CanvasTextWriter::newLine(std::size_t depth) {
  mOut += '\n';
  mOut.append((mBaseDepth + depth) * indentStep, ' ');
}

void CanvasTextWriter::beforeValue() {
  if (mAfterKey) {
    mAfterKey = false;
    return;
  }
  // An outermost value stands in no container, so it needs no separator.
  if (mFilled.empty()) return;
  if (mFilled.back()) mOut += ',';
  mFilled.back() = true;
  if (mPretty) newLine(mFilled.size());
}

void CanvasTextWriter::beginObject() {
  beforeValue();
  mOut += '{';
  mFilled.push_back(false);
}

void CanvasTextWriter::endObject() {
  const bool filled = mFilled.back();
  // Popped before the line break, so the closing brace lines up with the level that holds the
  // object.
  mFilled.pop_back();
  if (filled && mPretty) newLine(mFilled.size());
  mOut += '}';
}

void CanvasTextWriter::beginArray() {
  beforeValue();
  mOut += '[';
  mFilled.push_back(false);
}

void CanvasTextWriter::endArray() {
  endObject();
  // endObject() has just appended '}', which is replaced here.
  mOut.back() = ']';
}

void CanvasTextWriter::key(std::string_view name) {
  if (mFilled.back()) mOut += ',';
  mFilled.back() = true;
  if (mPretty) newLine(mFilled.size());
  mOut += '"';
  mOut += name;  // the writer's own keys, plain ASCII
  mOut += mPretty ? "\": " : "\":";
  mAfterKey = true;
}

void CanvasTextWriter::value(double number) {
  beforeValue();
  // dump() would write null for such a number.
  if (!std::isfinite(number)) {
    mNonFinite = true;
    return;
  }
  mOut += nlohmann::json(number).dump();
}

void CanvasTextWriter::value(std::int64_t number) {
  beforeValue();
  mOut += std::to_string(number);
}

void CanvasTextWriter::value(bool truth) {
  beforeValue();
  mOut += truth ? "true" : "false";
}

void CanvasTextWriter::value(std::string_view text) {
  beforeValue();
  try {
    mOut += nlohmann::json(text).dump();
  } catch (...) {
    if (!mTextFailure) mTextFailure = std::current_exception();
  }
}

// The text is neither escaped nor checked.
void CanvasTextWriter::raw(std::string_view text) {
  beforeValue();
  mOut += text;
}

void CanvasTextWriter::finish() const {
  if (mNonFinite) {
    throw CommandError(
        "The canvas holds a number that is not finite (a transform or size out of range), "
        "which JSON cannot carry");
  }
  if (mTextFailure) std::rethrow_exception(mTextFailure);
}

}  // namespace bvx::canvas_json
