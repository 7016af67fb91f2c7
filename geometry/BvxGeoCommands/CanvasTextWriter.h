// JSON text written straight into a string, laid out exactly as nlohmann's dump() lays
// out the same value (compact, or indented by two), so that a canvas document can be
// written element by element instead of first being built as a JSON value many times its
// text's size. Scalars are formatted by nlohmann itself. Callers write each object's
// members in the order nlohmann keeps them: sorted by key.
//
// A number that is not finite, which JSON cannot carry, and a text that is not UTF-8 are
// written as nothing and remembered; finish() then throws, the first for any such number,
// else the text's own error, as dump() would.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace bvx::canvas_json {

class CanvasTextWriter {
 public:
  // Writes into `out`, whose text so far stands at `depth` levels of nesting.
  CanvasTextWriter(std::string& out, bool pretty, int depth = 0);

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The next member's key; its value follows.
  void key(std::string_view name);

  void value(double number);
  void value(std::int64_t number);
  void value(int number) { value(static_cast<std::int64_t>(number)); }
  void value(bool truth);
  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void value(const std::string& text) { value(std::string_view(text)); }
  // Text already written elsewhere as one whole value at this writer's current depth.
  void raw(std::string_view text);

  // Throws for the first value that could not be written.
  void finish() const;

 private:
  // Separates the value about to be written from the one before it in its array.
  void beforeValue();
  void newLine(std::size_t depth);

  std::string& mOut;
  bool mPretty;
  std::size_t mBaseDepth;
  // For each open object or array: whether it has a member yet.
  std::vector<bool> mFilled;
  bool mAfterKey = false;
  bool mNonFinite = false;
  std::exception_ptr mTextFailure;
};

}  // namespace bvx::canvas_json
