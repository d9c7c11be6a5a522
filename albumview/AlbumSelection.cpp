// The extra selection. The workers draw from the list, so every change runs with the animation
// worker suspended and the thumbnail worker stopped.
#include "AlbumSelection.h"
#include "AlbumRecord.h"
#include "AlbumWindowInternal.h"
#include "CommonMemory.h"
#include "AlbumThumbnailWorkers.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"

namespace {


int FindEntry(const AlbumRecord* album, int frame)
{
    for (int i = 0; i < album->selectionCount; ++i)
        if (album->selection[i] == frame)
            return i;
    return -1;
}

// On failure the old list and count stay valid. When the list grows, the caller must fill the new
// slots.
int ResizeList(AlbumRecord* album, int count)
{
    void* grown = ReAllocPtr(album->selection, (size_t)count * sizeof(int));
    if (!grown)
        return 0;
    album->selection = (int*)grown;
    album->selectionCount = count;
    return 1;
}

void RemoveEntryAt(AlbumRecord* album, int at)
{
    for (int i = at; i + 1 < album->selectionCount; ++i)
        album->selection[i] = album->selection[i + 1];
    int count = album->selectionCount - 1;
    if (!ResizeList(album, count)) // shrinking keeps the block; only the count changes
        album->selectionCount = count;
}

} // namespace

int HasMultiSelection(const AlbumRecord* album)
{
    return album && album->window && album->selection && album->selectionCount > 0;
}

int IsItemSelected(const AlbumRecord* album, int frame)
{
    return HasMultiSelection(album) && FindEntry(album, frame) >= 0;
}

// Counts the focus frame and the extra ones together in frame order: with focus 4 and list {2, 7},
// n = 0, 1, 2 gives 2, 4, 7. An n out of range also gives 0, so the caller has to bound it.
int GetSelectedItem(const AlbumRecord* album, int n)
{
    if (n < 0)
        return 0;
    int count = 0;
    for (int frame = 0; frame < album->frameCount; ++frame) {
        if (frame == album->focusItem || IsItemSelected(album, frame)) {
            if (count == n)
                return frame;
            ++count;
        }
    }
    return 0;
}

int NormalizeSelection(AlbumRecord* album)
{
    if (!HasMultiSelection(album))
        return 0;
    // After a removal i stays, because the next entry has slid into its place.
    for (int i = 0; i < album->selectionCount;) {
        if (!IsItemFilled(album, album->selection[i]))
            RemoveEntryAt(album, i);
        else
            ++i;
    }
    for (int i = 0; i < album->selectionCount; ++i)
        for (int j = i + 1; j < album->selectionCount; ++j)
            if (album->selection[j] < album->selection[i]) {
                int t = album->selection[i];
                album->selection[i] = album->selection[j];
                album->selection[j] = t;
            }
    return 1;
}

// Returns 1 whenever an extra selection existed, even if the frame was not in it.
int RemoveFromSelection(AlbumRecord* album, int frame, int shiftHigher)
{
    if (!HasMultiSelection(album))
        return 0;
    AlbumWorkersHold hold(album);
    int at = FindEntry(album, frame);
    if (at >= 0)
        RemoveEntryAt(album, at);
    // For a frame taken out of the album, the later ones move down by one: removing 3 from {1, 3,
    // 6} leaves {1, 5}.
    if (shiftHigher)
        for (int i = 0; i < album->selectionCount; ++i)
            if (album->selection[i] > frame)
                --album->selection[i];
    return 1;
}

void ClearSelection(AlbumRecord* album)
{
    if (!HasMultiSelection(album))
        return;
    {
        AlbumWorkersHold hold(album);
        if (!ResizeList(album, 0))
            album->selectionCount = 0;
    }
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
}

// Ctrl toggles one frame, Shift replaces the list with a range from the focus; both keys together,
// or Shift on the focus itself, change nothing.
int ExtendSelection(HWND owner, AlbumRecord* album, int a, int shift, int ctrl)
{
    if (!album->selection || !IsItemFilled(album, album->focusItem) || ProgramState.ViewerMode)
        return 0;
    const int ctrlOnly = ctrl && !shift, shiftOnly = shift && !ctrl && a != album->focusItem;
    if (!ctrlOnly && !shiftOnly)
        return 0;
    AlbumWorkersHold hold(album);
    if (ctrlOnly) {
        if (!IsItemFilled(album, a))
            return 0;
        int at = FindEntry(album, a);
        // Ctrl on the focus hands the focus to the first extra entry: focus 4 with {2, 7} becomes
        // focus 2 with {7}.
        if (a == album->focusItem && at < 0 && album->selectionCount > 0) {
            album->focusItem = album->selection[0];
            RemoveEntryAt(album, 0);
        } else if (at >= 0) {
            RemoveEntryAt(album, at);
        } else {
            if (!ResizeList(album, album->selectionCount + 1)) {
                ShowError(owner, IDS_OUT_OF_MEMORY);
                return 0;
            }
            album->selection[album->selectionCount - 1] = a;
        }
        // An emptied list reports 0, leaving only the focus; no repaint is requested on this path.
        if (album->selectionCount == 0)
            return 0;
    } else {
        // The range excludes both ends: focus 7 and a = 3 give 4 to 6. The count starts at 1 for a
        // itself, which is stored last.
        int from = album->focusItem < a ? album->focusItem + 1 : a + 1;
        int to = album->focusItem < a ? a - 1 : album->focusItem - 1;
        int count = 1;
        for (int f = from; f <= to; ++f)
            count += IsItemFilled(album, f) ? 1 : 0;
        if (!ResizeList(album, count)) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            return 0;
        }
        int n = 0;
        for (int f = from; f <= to; ++f)
            if (IsItemFilled(album, f))
                album->selection[n++] = f;
        album->selection[n] = a;
    }
    // Sorts the new entry into place, {4, 5, 6, 3} becoming {3, 4, 5, 6}, and drops a if its frame
    // is empty.
    NormalizeSelection(album);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
