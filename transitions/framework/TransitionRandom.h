// The plug-ins' own random numbers (0..32767, like the C library's), one generator in every plug-in.
#pragma once
#include <stdint.h>

void SeedTransitionRandom(uint32_t seed);
int TransitionRandom();
