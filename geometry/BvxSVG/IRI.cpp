// References: local and data references read from href and url() texts, and written back.
#include "BvxSVG/IRI.h"

#include "BvxSVG/TextRules.h"
#include "BvxSVG/UnicodeText.h"

namespace bvx::svg {

namespace {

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
  data.base64 = parameters.ends_with("base64");
  std::size_t start = 0;
  while (start <= parameters.size()) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view piece = parameters.substr(start, end - start);
    const std::size_t equals = piece.find('=');
    if (equals != std::string_view::npos) {
      data.parameters[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    }
    start = end + 1;
  }
  data.data = withoutWhiteSpace(text.substr(comma + 1));
  return IRI(std::move(data));
}

}  // namespace

std::optional<IRI> IRI::fromHref(std::string_view text) {
  if (!text.empty() && text.front() == '#') {
    return local(std::string(text.substr(text.rfind('#') + 1)));
  }
  if (!lowercased(withoutWhiteSpace(text)).starts_with("data:")) return std::nullopt;
  return dataReference(text);
}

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
  for (const auto& [key, value] : data.parameters) text += ";" + key + "=" + value;
  if (data.base64) text += ";base64";
  // Without parameters and base64 a ";" still follows the subtype: the reader needs it.
  if (data.parameters.empty() && !data.base64) text += ";";
  return text + "," + data.data;
}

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
    hasher.combine(static_cast<std::uint64_t>(data.parameters.size()));
    for (const auto& [key, value] : data.parameters) {
      hashBytes(hasher, key);
      hashBytes(hasher, value);
    }
    hasher.combine(data.base64);
    hashBytes(hasher, data.data);
  }
}

}  // namespace bvx::svg
