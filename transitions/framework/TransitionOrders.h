// The orders in which the effects visit cells, strips and pixels: no GDI, no global state.
#pragma once
#include <stdint.h>

// 0..n-1 shuffled with a random source of the C library's kind (0..32767), four draws per swap.
void ShuffleOrder(int32_t* list, int n, int (*random)());
int ShuffleSwapIndex(int first, int second, int third, int fourth, int n);
// Every item i with i % PacingStep(n) == 0 is paced.
int PacingStep(int n);
// Cells of a cols x rows grid from the middle outwards; returns the count written (cols x rows).
int SpiralOrder(int cols, int rows, int32_t* list);
// The even strips, then the odd ones.
void BlindsOrder(int n, int32_t* list);
