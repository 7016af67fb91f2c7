// The renderer's integer size: its JSON form and its 8-byte wire form.
#include <json/value.h>

#include <string>

#include "util/CommonError.h"
#include "util/GeometryValues.h"

namespace {

// A missing member reads as JSON null, which asInt turns into 0; text, an object or a number
// outside int's range makes it throw instead.
int32_t JsonMemberAsInt(const Json::Value& value, const char* name) {
  try {
    return value[name].asInt();
  } catch (const Json::Exception& error) {
    common_throw_error(kCommonStatusInvalidParameter, std::string("size member \"") + name + "\" is not an int",
                       error.what());
  }
}

// Shifts on the unsigned copy give the same order on any host, lowest byte first: 258 goes out as
// 02 01 00 00.
void PutLittleEndian32(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

int32_t GetLittleEndian32(const uint8_t* in) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | in[i];
  return static_cast<int32_t>(bits);
}

}  // namespace

Json::Value _SIZE_INT::ToJson() const {
  Json::Value json(Json::objectValue);
  json["width"] = width;
  json["height"] = height;
  return json;
}

void _SIZE_INT::FromJson(const Json::Value& value) {
  if (!value.isNull() && !value.isObject()) {
    common_throw_error(kCommonStatusInvalidParameter, "size is not a JSON object", "");
  }
  // Both members are read before either field is stored, so a throw on the second leaves the old
  // size whole. A null value passes the check above and gives 0 by 0.
  const int32_t newWidth = JsonMemberAsInt(value, "width");
  const int32_t newHeight = JsonMemberAsInt(value, "height");
  width = newWidth;
  height = newHeight;
}

void _SIZE_INT::Serialize(std::vector<uint8_t>& out) const {
  PutLittleEndian32(out, width);
  PutLittleEndian32(out, height);
}

// A short input answers false with the fields untouched; bytes past the first eight are not read.
bool _SIZE_INT::DeSerialize(std::span<const uint8_t> in) {
  if (in.size() < SerializeSize()) return false;
  width = GetLittleEndian32(in.data());
  height = GetLittleEndian32(in.data() + 4);
  return true;
}
