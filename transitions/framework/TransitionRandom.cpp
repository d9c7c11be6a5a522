// A linear congruential generator of the C library's kind, so a plug-in needs no C runtime.
#include "TransitionRandom.h"

static uint32_t g_state = 1;

void SeedTransitionRandom(uint32_t seed)
{
    g_state = seed;
}

int TransitionRandom()
{
    g_state = g_state * 214013u + 2531011u;
    return (int)((g_state >> 16) & 0x7FFF);
}
