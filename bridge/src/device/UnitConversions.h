// Conversions between lengths and machine steps with the Z gear ratios. Accessory kinds
// 2 and 5 run on the first gear ratio, every other kind on the second; machine types 10
// and below count in steps.
#pragma once

// mm / 25.4 * steps per inch + 0.5 in single precision; `steps` is its integer part.
float MillimetersToSteps(float millimeters, float stepsPerInch, int& steps);
int LengthToSteps(int accessoryKind, float firstRatio, float secondRatio, double millimeters, int machineType);
double StepsToLength(int accessoryKind, float firstRatio, float secondRatio, double steps);
