// A picture with every channel moved toward mid-grey.
#pragma once

// New 24-bit DIB: every channel v moves toward 128 by percent x 128 / 100; null when out of memory.
void* FadeTowardGrey(const void* dib, int percent);
