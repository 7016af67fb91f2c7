// The verbose-logging marker entry of every build but the canvas's: the daily name alone.
#include "KelvoLogForm.h"

const char* kelvo_form::MarkerSuffix() { return ""; }
