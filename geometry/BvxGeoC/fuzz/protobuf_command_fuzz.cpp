// BvxGeoExecuteProtobufCommand on any bytes, both variants, as a host could call them: a
// response always comes back, decodes as a CommandResponse, and fits what was asked.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BvxGeo.pb.h"
#include "BvxGeoC/BvxGeoC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto length = static_cast<std::int32_t>(size);

  std::int32_t needed = 0;
  BvxGeoExecuteProtobufCommand(data, length, nullptr, &needed);
  std::vector<std::uint8_t> response(static_cast<std::size_t>(needed));
  std::int32_t delivered = needed;
  BvxGeoExecuteProtobufCommand(data, length, response.data(), &delivered);
  if (delivered != needed) std::abort();
  BvxGeo::CommandResponse answer;
  if (!answer.ParseFromArray(response.data(), delivered)) std::abort();
  if (answer.type_case() == BvxGeo::CommandResponse::TYPE_NOT_SET) std::abort();

  std::uint8_t* allocated = nullptr;
  std::int32_t allocatedLength = 0;
  BvxGeoExecuteProtobufCommandWithAllocatedResponse(data, length, &allocated, &allocatedLength);
  if (allocated == nullptr || allocatedLength != needed) std::abort();
  BvxGeoDeallocateExecuteProtobufCommandResponse(allocated);
  return 0;
}
