// Turning a picture by any angle, with interpolation.
#pragma once
#include <windows.h>

// New 24-bit DIB of the picture turned clockwise by angle (hundredths of a degree) on a canvas of the
// background colour cut to the turned picture. Null when the picture is empty, memory runs short, or a
// right click or Escape is waiting (other key-downs met on the way are dropped).
void* RotateDibByAngle(const void* dib, int angle, COLORREF background);
