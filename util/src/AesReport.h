// How the OpenSSL AES layer reports a refused call: on standard error, or not at all in
// the device bridge's build. Refusal texts name the argument at fault and nothing of its
// content.
#pragma once

// `reason` is a whole line without its newline.
void ReportAesRefusal(const char* reason);
// The AES layer's error number, printed after "PlusAES reported an error: ".
void ReportAesError(int number);
