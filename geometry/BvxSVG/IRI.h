// A reference in SVG text: an image's href and the reference inside a paint's "url(...)".
// The readers make local references ("#id") and data references ("data:type/subtype;
// parameters[;base64],data"); absolute and relative references are held and written
// like the others but never read, since the engine loads nothing from outside.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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
  // A data reference's parameters in the order its text gives them, so that the
  // reference is written back as it was read. A key given again keeps its first place and
  // takes the later value. Equality and hashing see a map: the order plays no part.
  class Parameters {
   public:
    using Entry = std::pair<std::string, std::string>;

    Parameters() = default;
    Parameters(std::initializer_list<Entry> entries);

    void set(std::string key, std::string value);
    std::vector<Entry>::const_iterator begin() const { return mEntries.begin(); }
    std::vector<Entry>::const_iterator end() const { return mEntries.end(); }
    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }

    friend bool operator==(const Parameters& a, const Parameters& b);
    void hashInto(Hasher& hasher) const;

   private:
    std::vector<Entry> mEntries;
    // Each key's place in mEntries, in key order.
    std::map<std::string, std::size_t, std::less<>> mPlaces;
  };

  struct Data {
    std::string type, subtype;
    Parameters parameters;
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
  // The attribute text. A data reference writes its parameters in the order they were
  // read, and always a ";" after the subtype, so that the reader reads every written
  // reference back as it was.
  std::string description() const;

  friend bool operator==(const IRI& a, const IRI& b) { return a.mValue == b.mValue; }
  void hashInto(Hasher& hasher) const;

 private:
  Value mValue;
};

}  // namespace bvx::svg
