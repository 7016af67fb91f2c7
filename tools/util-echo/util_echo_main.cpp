// util-echo: the smallest program on the util library's program frame. It answers the
// version switch as the plugins do and sends every framed message back unchanged,
// so framing can be exercised from outside a real plugin.
#include <cstdio>
#include <memory>

#include "util/CommonError.h"
#include "util/ProcessUtil.h"
#include "util_echo.pb.h"

int main(int argc, char** argv) {
  if (!ParseParams(argc, argv)) return 0;
  try {
    brivex::tools::EchoMessage message;
    while (ProcessUtil::ReadProtoMessage(message)) ProcessUtil::WriteProtoMessage(message);
  } catch (CommonError* raw) {
    std::unique_ptr<CommonError> error(raw);
    std::fprintf(stderr, "util-echo: %s %s (status %d)\n", error->message.c_str(), error->detail.c_str(),
                 error->status);
    return 5;
  }
  return 0;
}
