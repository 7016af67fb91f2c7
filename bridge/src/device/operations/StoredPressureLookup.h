// Looking a pressure up in the current device's stored pressure tables, as the host's
// device command does; reading the tables and interpolating a position, which the
// families' tool settings run, are below (../StoredPressures.h).
#pragma once

// The grams of the first row of the tool's kind at or above `position`.
int LookupStoredPressure(int position, int toolType);
