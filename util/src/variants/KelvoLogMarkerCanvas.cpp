// The canvas build's verbose-logging marker entry: the daily name as a text file.
#include "KelvoLogForm.h"

const char* kelvo_form::MarkerSuffix() { return ".txt"; }
