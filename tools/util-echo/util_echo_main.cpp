// util-echo: the smallest program on the util library's program frame. It answers the
// version switch as the plugins do and sends every framed message back unchanged,
// so framing can be exercised from outside a real plugin.
#include <cstdio>
#include <cstring>
#include <memory>

#include "util/CommonError.h"
#include "util/ProcessUtil.h"
#include "util_echo.pb.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(
        "usage: util-echo [-v|--version]\n"
        "  echoes every framed message on standard input back on standard output\n",
        stdout);
    return 0;
  }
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
