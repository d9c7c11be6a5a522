// The orders in which the effects visit cells, strips and pixels.
#include "TransitionOrders.h"
#include "TransitionBlocks.h"

// Fills caller-supplied lists with item numbers that an effect then walks from front to back.
// ShuffleOrder swaps each position with a partner that ShuffleSwapIndex folds from four random
// draws. SpiralOrder tracks visited cells in a temporary block, while BlindsOrder needs no extra
// memory.
int ShuffleSwapIndex(int first, int second, int third, int fourth, int n)
{
    uint32_t v = (uint32_t)(first & 0xFF) << 24 | (uint32_t)second << 16 | (uint32_t)(third & 0xFF) << 8 |
                 (uint32_t)(fourth & 0xFF);
    // Unsigned negation keeps 0x80000000 defined, and the remainder then lies in 0..n-1; n must be
    // above 0.
    uint32_t magnitude = (v & 0x80000000u) ? 0u - v : v;
    return (int)(magnitude % (uint32_t)n);
}

void ShuffleOrder(int32_t* list, int n, int (*random)())
{
    for (int i = 0; i < n; i++)
        list[i] = i;
    for (int i = 0; i < n; i++) {
        int a = random(), b = random(), c = random(), d = random();
        int r = ShuffleSwapIndex(a, b, c, d, n);
        if (r != i) {
            int32_t t = list[i];
            list[i] = list[r];
            list[r] = t;
        }
    }
}

int PacingStep(int n)
{
    // For example, 100 items give step 5 and so 20 paced items; up to 39 items give step 1.
    return n <= 20 ? 1 : n / 20;
}

int SpiralOrder(int cols, int rows, int32_t* list)
{
    if (cols <= 0 || rows <= 0)
        return 0;
    const int n = cols * rows;
    char* listed = (char*)AllocBlock((size_t)n);
    if (!listed)
        return 0;
    int count = 0;
    auto add = [&](int r, int c) {
        // Rings may run over the edges or meet listed cells; skipping both keeps every entry valid
        // and unique.
        if (count >= n || r < 0 || r >= rows || c < 0 || c >= cols || listed[(size_t)r * cols + c])
            return;
        listed[(size_t)r * cols + c] = 1;
        list[count++] = r * cols + c;
    };
    // A 4 x 4 grid starts 9, 10, 14, 13, 12, 8, 4, 5, 6: down, left, up, right, with arms two
    // longer each ring.
    add(rows / 2, cols / 2 - 1);
    int r = rows / 2, c = cols / 2;
    const int longest = 2 * (rows + cols) + 8; // rings beyond this lie wholly outside the grid
    for (int L = 2; count < n && L <= longest; L += 2) {
        for (int k = 0; k < L; k++)
            add(r + k, c);
        r += L;
        c -= 1;
        for (int k = 0; k < L; k++)
            add(r - 1, c - k);
        c -= L;
        r -= 2;
        for (int k = 0; k < L; k++)
            add(r - k, c + 1);
        r -= L;
        c += 2;
        r += 1;
        for (int k = 0; k < L; k++)
            add(r, c + k);
        c += L;
    }
    FreeBlock(&listed);
    return count;
}

void BlindsOrder(int n, int32_t* list)
{
    int k = 0;
    for (int i = 0; i < n; i += 2)
        list[k++] = i;
    for (int i = 1; i < n; i += 2)
        list[k++] = i;
}
