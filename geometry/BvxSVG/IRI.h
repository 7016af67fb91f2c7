// A reference in SVG text: an image's href and the reference inside a paint's "url(...)".
// The readers make local references ("#id") and data references ("data:type/subtype;
// parameters[;base64],data"); absolute and relative references are held and written
// like the others but never read, since the engine loads nothing from outside.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "BvxPrimitive/Hash.h"

namespace bvx::svg {

class IRI {
 public:
  // Each field holds its own punctuation ("https:", "//host", ":8080", "?q", "#f").
  struct Absolute {
    std::string scheme, host, port, path, query, fragment;
    friend bool operator==(const Absolute&, const Absolute&) = default;
  };
  struct Relative {
    std::string path, query, fragment;
    friend bool operator==(const Relative&, const Relative&) = default;
  };
  struct Local {
    std::string id;
    friend bool operator==(const Local&, const Local&) = default;
  };
  struct Data {
    std::string type, subtype;
    std::map<std::string, std::string> parameters;
    bool base64 = false;
    std::string data;
    friend bool operator==(const Data&, const Data&) = default;
  };
  using Value = std::variant<Absolute, Relative, Local, Data>;

  IRI(Value value) : mValue(std::move(value)) {}
  static IRI local(std::string id) { return IRI(Local{std::move(id)}); }

  // "#id" (the id is what follows the last "#"), or a data reference; anything else,
  // absolute and relative references included, gives no value.
  static std::optional<IRI> fromHref(std::string_view text);
  // "url(" reference ")" (any letter case, white space before the "(" ignored, the
  // inside taken exactly), or a bare reference as fromHref reads it.
  static std::optional<IRI> read(std::string_view text);

  const Value& value() const { return mValue; }
  // The attribute text. A data reference writes its parameters in key order, and always
  // a ";" after the subtype, so that the reader reads every written reference back.
  std::string description() const;

  friend bool operator==(const IRI& a, const IRI& b) { return a.mValue == b.mValue; }
  void hashInto(Hasher& hasher) const;

 private:
  Value mValue;
};

}  // namespace bvx::svg
