// The device bridge's AES refusals: silent, since its standard error is nobody's to read.
#include "AesReport.h"

void ReportAesRefusal(const char* /*reason*/) {}

void ReportAesError(int /*number*/) {}
