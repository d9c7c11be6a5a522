// Selecting several books with Shift and Ctrl.
#include "BookSelection.h"
#include <stdlib.h>
#include <string.h>

// Keeps the further selected books as a sorted array that the selection owns, with the focused
// book held apart by the caller. A click is checked first, then either toggles one book or
// replaces the array with a range. Lookups by rank merge the focus back in by walking the shelf in
// order.
int IsInSelection(const ShelfSelection* selection, int n)
{
    for (int i = 0; i < selection->count; i++)
        if (selection->items[i] == n)
            return 1;
    return 0;
}

static int CompareInts(const void* a, const void* b)
{
    int x = *(const int*)a, y = *(const int*)b;
    // Compares instead of subtracting, since a difference of two ints can overflow.
    return x < y ? -1 : x > y;
}

void SortSelection(ShelfSelection* selection)
{
    if (selection->count > 1)
        qsort(selection->items, (size_t)selection->count, sizeof(int), CompareInts);
}

void FreeSelection(ShelfSelection* selection)
{
    free(selection->items);
    selection->items = nullptr;
    selection->count = 0;
}

static int Toggle(ShelfSelection* selection, int n)
{
    for (int i = 0; i < selection->count; i++)
        if (selection->items[i] == n) {
            memmove(selection->items + i, selection->items + i + 1,
                    sizeof(int) * (size_t)(selection->count - i - 1));
            selection->count--;
            return 1;
        }
    // A failed realloc leaves the old block valid, so the list is unchanged when -1 is returned.
    int* grown = (int*)realloc(selection->items, sizeof(int) * (size_t)(selection->count + 1));
    if (!grown)
        return -1;
    selection->items = grown;
    selection->items[selection->count++] = n;
    SortSelection(selection);
    return 1;
}

static int Range(ShelfSelection* selection, int focus, int n)
{
    // Leaves the focus out on either side: focus 5 with n 2 gives 2 to 4, and with n 8 gives 6 to
    // 8.
    int first = n < focus ? n : focus + 1, last = n < focus ? focus - 1 : n;
    int count = last - first + 1;
    int* items = (int*)malloc(sizeof(int) * (size_t)count);
    if (!items)
        return -1;
    for (int i = 0; i < count; i++)
        items[i] = first + i;
    // Freed after the new array exists, so a failed allocation keeps the old selection.
    free(selection->items);
    selection->items = items;
    selection->count = count;
    return 1;
}

int ApplySelectionClick(ShelfSelection* selection, int focus, int n, int shift, int ctrl)
{
    if ((shift != 0) == (ctrl != 0) || n == focus || n < 0)
        return 0;
    return ctrl ? Toggle(selection, n) : Range(selection, focus, n);
}

int SelectedBookAt(const ShelfSelection* selection, int focus, int bookCount, int k)
{
    int seen = -1;
    // With focus 4 and items 2 and 7, k = 1 returns 4.
    for (int i = 0; i < bookCount; i++)
        if (i == focus || IsInSelection(selection, i))
            if (++seen == k)
                return i;
    return 0;
}
