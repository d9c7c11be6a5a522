// Limits of what the plug-ins take on: pictures up to these sides and sizes, work areas up to GDI's.
#pragma once
#include <stdint.h>

constexpr int kMaxPictureSide = 32000;
constexpr int64_t kMaxDibBytes = 0x7FFFFFFFLL - 4096;
constexpr int kMaxAreaSide = 16384; // larger work areas are taken as garbage: nothing is drawn
