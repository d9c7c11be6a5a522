// Books in hand: the focused book plus a sorted list of further selected books that never holds
// the focused one.
#pragma once

struct ShelfSelection {
    int* items; // sorted ascending
    int count;
};

// Shift: the list becomes the books between the focus and n (the focus left out). Ctrl: n leaves
// the list or joins it. Exactly one of the two must be down; a click on the focused book changes
// nothing. 1 when the list changed, 0 when not, -1 when there was no memory (nothing changed).
int ApplySelectionClick(ShelfSelection* selection, int focus, int n, int shift, int ctrl);
// The k-th selected book in shelf order (the focus included); 0 when k is out of range.
int SelectedBookAt(const ShelfSelection* selection, int focus, int bookCount, int k);
int IsInSelection(const ShelfSelection* selection, int n);
void SortSelection(ShelfSelection* selection);
void FreeSelection(ShelfSelection* selection);
