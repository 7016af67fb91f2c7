// The layout of nlohmann's dump(): "{", members "key":value (": " when indented) separated
// by ",", "}"; indented, each member on a line of its own, two blanks per level, and an
// empty object or array stays "{}" or "[]".
#include "BvxGeoCommands/CanvasTextWriter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "BvxGeoCommands/ArgumentParser.h"

namespace bvx::canvas_json {

namespace {

constexpr std::size_t indentStep = 2;

}  // namespace

CanvasTextWriter::CanvasTextWriter(std::string& out, bool pretty, int depth)
    : out_(out), pretty_(pretty), baseDepth_(static_cast<std::size_t>(depth)) {}

void CanvasTextWriter::newLine(std::size_t depth) {
  out_ += '\n';
  out_.append((baseDepth_ + depth) * indentStep, ' ');
}

void CanvasTextWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  if (pretty_) newLine(filled_.size());
}

void CanvasTextWriter::beginObject() {
  beforeValue();
  out_ += '{';
  filled_.push_back(false);
}

void CanvasTextWriter::endObject() {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled && pretty_) newLine(filled_.size());
  out_ += '}';
}

void CanvasTextWriter::beginArray() {
  beforeValue();
  out_ += '[';
  filled_.push_back(false);
}

void CanvasTextWriter::endArray() { endObject(); out_.back() = ']'; }

void CanvasTextWriter::key(std::string_view name) {
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  if (pretty_) newLine(filled_.size());
  out_ += '"';
  out_ += name;  // the writer's own keys, plain ASCII
  out_ += pretty_ ? "\": " : "\":";
  afterKey_ = true;
}

void CanvasTextWriter::value(double number) {
  beforeValue();
  if (!std::isfinite(number)) {
    nonFinite_ = true;
    return;
  }
  out_ += nlohmann::json(number).dump();
}

void CanvasTextWriter::value(std::int64_t number) {
  beforeValue();
  out_ += std::to_string(number);
}

void CanvasTextWriter::value(bool truth) {
  beforeValue();
  out_ += truth ? "true" : "false";
}

void CanvasTextWriter::value(std::string_view text) {
  beforeValue();
  try {
    out_ += nlohmann::json(text).dump();
  } catch (...) {
    if (!textFailure_) textFailure_ = std::current_exception();
  }
}

void CanvasTextWriter::raw(std::string_view text) {
  beforeValue();
  out_ += text;
}

void CanvasTextWriter::finish() const {
  if (nonFinite_) {
    throw CommandError(
        "The canvas holds a number that is not finite (a transform or size out of range), "
        "which JSON cannot carry");
  }
  if (textFailure_) std::rethrow_exception(textFailure_);
}

}  // namespace bvx::canvas_json
