// Turning a drag knife's blade before a cut: by the machine's orient-blade command, or
// in software by dragging the blade a short way in the wanted direction beside the mat's
// corner. Angles are travel angles in degrees (PathPoint.h); codes as in
// DrawVectorSender.h.
#pragma once

class BrivexDevice;

// Needs a loaded mat (1 without one, and when the bridge stops). Mode 2
// (BLO_SOFTWARE_ALIGN) orients in software; otherwise the machine turns the blade between
// an end and a begin of its drawing session.
int OrientBlade(BrivexDevice* device, int bladeAlignMode, float angle);

// Down at (9, 9) points, a drag to the point 1.6 mm away at the angle, up there; the
// traffic log notes "SOFTWARE BLADE ORIENTATION: <angle> (<x>,<y>)" in inches.
int OrientBladeInSoftware(BrivexDevice* device, float angle);
