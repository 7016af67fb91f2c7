// AES refusals on standard error, as every build that uses OpenSSL's AES but the device
// bridge's reports them.
#include <cstdio>

#include "AesReport.h"

void ReportAesRefusal(const char* reason) { std::fprintf(stderr, "%s\n", reason); }

void ReportAesError(int number) { std::fprintf(stderr, "PlusAES reported an error: %d\n", number); }
