// References: local and data references read from href and url() texts, and written back.
#include "BvxSVG/IRI.h"

#include "BvxSVG/TextRules.h"
#include "BvxSVG/UnicodeText.h"

namespace bvx::svg {

namespace {

// Each delimiter is searched for after the one before it, and a missing one means no value.
// "data:image/png;base64,AB" gives type "image", subtype "png", the flag and data "AB", while
// "data:image/png,AB" is refused for lack of a ";". The caller has already made sure that there is
// a colon.
std::optional<IRI> dataReference(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/', colon + 1);
  if (slash == std::string_view::npos) return std::nullopt;
  const std::size_t semicolon = text.find(';', slash + 1);
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::size_t comma = text.find(',', semicolon + 1);
  if (comma == std::string_view::npos) return std::nullopt;

  IRI::Data data;
  data.type = std::string(text.substr(colon + 1, slash - colon - 1));
  data.subtype = std::string(text.substr(slash + 1, semicolon - slash - 1));
  const std::string_view parameters = text.substr(semicolon + 1, comma - semicolon - 1);
  std::string_view lastPiece;
  std::size_t start = 0;
  // The "<=" lets an empty last piece be visited, so after a trailing ";" lastPiece is empty
  // rather than the piece before it. For "a=1;base64" (10 characters) start goes 0, 4, 11 and the
  // loop ends.
  while (start <= parameters.size()) {
    // Without another ";" find gives npos, which the minimum turns into the end of the parameters.
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view piece = parameters.substr(start, end - start);
    // Splitting at the first "=" leaves any later "=" in the value. A piece without one is not
    // stored as a parameter.
    const std::size_t equals = piece.find('=');
    if (equals != std::string_view::npos) {
      data.parameters.set(std::string(piece.substr(0, equals)),
                          std::string(piece.substr(equals + 1)));
    }
    lastPiece = piece;
    start = end + 1;
  }
  // The flag is a piece of its own, the last before the ",": a value that merely ends in
  // "base64" ("name=logo-base64") is no flag, and taking it for one would add a flag to
  // the written text that the reference never had.
  data.base64 = lastPiece == "base64";
  // White space is taken out of the data whether or not the flag is set, so data wrapped over
  // several lines is joined.
  data.data = withoutWhiteSpace(text.substr(comma + 1));
  return IRI(std::move(data));
}

}  // namespace

// Going through set gives repeated keys in the list the same treatment as repeated keys in a text.
IRI::Parameters::Parameters(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) set(entry.first, entry.second);
}

// Setting a=1, b=2, a=3 leaves a=3, b=2: the entry is overwritten where it stands. Entries are not
// removed, so the stored places stay valid.
void IRI::Parameters::set(std::string key, std::string value) {
  const auto place = mPlaces.find(key);
  if (place != mPlaces.end()) {
    mEntries[place->second].second = std::move(value);
    return;
  }
  // The map must take its copy of the key before the next line moves the key away, and
  // mEntries.size() is the new entry's index only until that entry is added.
  mPlaces.emplace(key, mEntries.size());
  mEntries.emplace_back(std::move(key), std::move(value));
}

// Both maps are in key order, so walking them side by side pairs equal keys whatever order they
// were set in. The size check keeps the second iterator from running past its end.
bool operator==(const IRI::Parameters& a, const IRI::Parameters& b) {
  if (a.mPlaces.size() != b.mPlaces.size()) return false;
  auto other = b.mPlaces.begin();
  for (const auto& [key, place] : a.mPlaces) {
    if (key != other->first || a.mEntries[place].second != b.mEntries[other->second].second) {
      return false;
    }
    ++other;
  }
  return true;
}

// Hashing follows key order, not entry order, so that equal parameters set in different orders
// hash alike.
void IRI::Parameters::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mPlaces.size()));
  for (const auto& [key, place] : mPlaces) {
    hashBytes(hasher, key);
    hashBytes(hasher, mEntries[place].second);
  }
}

// The "#" must be the very first character. "#a#b" gives the id "b", and "#" alone gives an empty
// id rather than no value.
std::optional<IRI> IRI::fromHref(std::string_view text) {
  if (!text.empty() && text.front() == '#') {
    return local(std::string(text.substr(text.rfind('#') + 1)));
  }
  // Lower-casing and dropping white space serve this test only; the reference is then cut from the
  // text as written, so type and parameters keep their case.
  if (!lowercased(withoutWhiteSpace(text)).starts_with("data:")) return std::nullopt;
  return dataReference(text);
}

// Taking the first "(" and the last ")" keeps parentheses inside the reference. Text after the
// last ")" is ignored. When what precedes the "(" is not "url", the whole text is read as a bare
// reference, so data containing parentheses still gets its chance.
std::optional<IRI> IRI::read(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close &&
      lowercased(withoutWhiteSpace(text.substr(0, open))) == "url") {
    return fromHref(text.substr(open + 1, close - open - 1));
  }
  return fromHref(text);
}

std::string IRI::description() const {
  if (const auto* absolute = std::get_if<Absolute>(&mValue)) {
    return absolute->scheme + absolute->host + absolute->port + absolute->path + absolute->query +
           absolute->fragment;
  }
  if (const auto* relative = std::get_if<Relative>(&mValue)) {
    return relative->path + relative->query + relative->fragment;
  }
  if (const auto* reference = std::get_if<Local>(&mValue)) return "#" + reference->id;
  const Data& data = std::get<Data>(mValue);
  std::string text = "data:" + data.type + "/" + data.subtype;
  // The parameters come before the flag because dataReference recognises "base64" only as the last
  // piece.
  for (const auto& [key, value] : data.parameters) text += ";" + key + "=" + value;
  if (data.base64) text += ";base64";
  // Without parameters and base64 a ";" still follows the subtype: the reader needs it.
  if (data.parameters.empty() && !data.base64) text += ";";
  return text + "," + data.data;
}

// The index marks the kind of reference, and the fields that follow are those its equality
// compares, with the parameters hashed independently of their order.
void IRI::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mValue.index()));
  if (const auto* absolute = std::get_if<Absolute>(&mValue)) {
    for (const std::string* field : {&absolute->scheme, &absolute->host, &absolute->port,
                                     &absolute->path, &absolute->query, &absolute->fragment}) {
      hashBytes(hasher, *field);
    }
  } else if (const auto* relative = std::get_if<Relative>(&mValue)) {
    for (const std::string* field : {&relative->path, &relative->query, &relative->fragment}) {
      hashBytes(hasher, *field);
    }
  } else if (const auto* reference = std::get_if<Local>(&mValue)) {
    hashBytes(hasher, reference->id);
  } else {
    const Data& data = std::get<Data>(mValue);
    hashBytes(hasher, data.type);
    hashBytes(hasher, data.subtype);
    data.parameters.hashInto(hasher);
    hasher.combine(data.base64);
    hashBytes(hasher, data.data);
  }
}

}  // namespace bvx::svg
