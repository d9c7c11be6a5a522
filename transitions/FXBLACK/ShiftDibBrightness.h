// A picture made lighter or darker by a fixed amount.
#pragma once

// New 24-bit DIB with every channel v + amount (lighten) or v - amount, within 0..255; null when out of memory.
void* ShiftDibBrightness(const void* dib, int lighten, int amount);
