// The animated bookend writer: the key gate, the frames of the album's still pictures, the save
// dialog and the delay dialog.
#include "AnimatedBookendExport.h"
#include "StoreDialogIds.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemKinds.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "Bookends.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char kMagic[] = "Zelmio_AnimatedBookend";
enum { FIRST_DELAY = 200, DELAY_TEXT_SIZE = 16 };

int Held(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// Bytes of a packed bottom-up 24-bit DIB of that size.
size_t FrameBytes(SIZE size)
{
    size_t stride = ((size_t)size.cx * 3 + 3) & ~(size_t)3;
    return sizeof(BITMAPINFOHEADER) + stride * (size_t)size.cy;
}

// The size of a picture of that size once turned by its frame's rotation (whole degrees,
// clockwise): quarter turns swap the sides, other angles take the box around the turned picture.
SIZE TurnedSize(SIZE s, int degrees)
{
    int a = degrees % 360;
    if (a < 0)
        a += 360;
    if (a == 90 || a == 270)
        return SIZE{ s.cy, s.cx };
    if (a % 180 == 0)
        return s;
    double t = a * (3.14159265358979323846 / 180.0), c = fabs(cos(t)), n = fabs(sin(t));
    SIZE box = { (LONG)ceil(s.cx * c + s.cy * n - 1e-6), (LONG)ceil(s.cx * n + s.cy * c - 1e-6) };
    if (box.cx < 1)
        box.cx = 1;
    if (box.cy < 1)
        box.cy = 1;
    return box;
}

// The items that are still pictures with a readable size, in item order; 1 when they all share
// one size as their frames turn them (then *size is it). The list has room for every frame.
int ListStillPictures(HWND owner, AlbumRecord* album, int* list, int* count, SIZE* size)
{
    *count = 0;
    int same = 1;
    BeginProgress(owner, album->frameCount, 0);
    for (int i = 0; i < album->frameCount && same; i++) {
        StepProgress(i + 1);
        if (!IsItemFilled(album, i) || !GetItemPictureKind(album, i))
            continue;
        char path[MAX_PATH];
        SIZE s = {};
        if (!GetItemPicturePath(album, i, path) || !GetImageSize(path, &s) || s.cx <= 0 || s.cy <= 0)
            continue; // a missing or unreadable file is no picture
        s = TurnedSize(s, album->items[i].rotation);
        if (*count == 0)
            *size = s;
        else if (s.cx != size->cx || s.cy != size->cy)
            same = 0;
        list[(*count)++] = i;
    }
    EndProgress();
    return same;
}

// Frame i of the file: the item's picture as its frame turns it, a 24-bit DIB of exactly the
// common size.
int PutFrame(HWND owner, AlbumRecord* album, int item, SIZE size, uint8_t* slot, size_t bytes, int* sizeDiffers)
{
    void* picture = BuildItemPictureDib(owner, album, item, 0, nullptr, nullptr, 1);
    if (!picture)
        return 0;
    if (GetDibBitCount(picture) != 24) {
        if (void* full = GetFullColorDib(picture)) {
            FreePtr(&picture);
            picture = full;
        }
    }
    // a decoder that gave another size would leave a frame the reader refuses
    SIZE got = {};
    GetDibSize(picture, &got);
    if (got.cx != size.cx || got.cy != size.cy) {
        FreePtr(&picture);
        *sizeDiffers = 1;
        return 0;
    }
    size_t have = GetPtrLen(picture);
    memcpy(slot, picture, have < bytes ? have : bytes);
    FreePtr(&picture);
    return 1;
}

} // namespace

int IsAnimatedBookendKeyHeld(void)
{
    if (!Held(VK_CONTROL) || !Held(VK_SHIFT))
        return 0;
    return Held('K') || Held(VK_F9);
}

int ClampBookendDelay(long long typed)
{
    if (typed < 0)
        return 0;
    return typed > ANIMATED_BOOKEND_MAX_DELAY ? ANIMATED_BOOKEND_MAX_DELAY : (int)typed;
}

void* BuildAnimatedBookend(HWND owner, AlbumRecord* album, int* count)
{
    *count = -1;
    int* list = (int*)AllocPtr(sizeof(int) * (size_t)(album->frameCount > 0 ? album->frameCount : 1));
    if (!list) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return nullptr;
    }
    int n = 0;
    SIZE size = {};
    if (!ListStillPictures(owner, album, list, &n, &size)) {
        FreePtr(&list);
        ShowError(owner, IDS_MIXED_PICTURE_SIZES);
        return nullptr;
    }
    if (n == 0) {
        FreePtr(&list);
        *count = 0;
        return nullptr;
    }
    void* probe = CreateDib(size.cx, size.cy, 24, RGB(0, 0, 0));
    size_t each = probe ? GetPtrLen(probe) : FrameBytes(size);
    FreePtr(&probe);
    uint64_t total = (uint64_t)each * (uint64_t)n + ANIMATED_BOOKEND_HEADER_SIZE;
    uint8_t* block = total < 0x7FFFFFFF ? (uint8_t*)AllocPtr((size_t)total) : nullptr;
    if (!block) {
        FreePtr(&list);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return nullptr;
    }
    memset(block, 0, (size_t)total);
    int sizeDiffers = 0;
    for (int k = 0; k < n; k++) {
        uint8_t* slot = block + ANIMATED_BOOKEND_HEADER_SIZE + each * (size_t)k;
        if (!PutFrame(owner, album, list[k], size, slot, each, &sizeDiffers)) {
            FreePtr(&list);
            FreePtr(&block);
            ShowError(owner, sizeDiffers ? IDS_MIXED_PICTURE_SIZES : IDS_OUT_OF_MEMORY);
            return nullptr;
        }
    }
    FreePtr(&list);
    AnimatedBookendHeader header = {};
    memcpy(header.magic, kMagic, sizeof(kMagic));
    header.frameCount = (uint32_t)n;
    header.frameWidth = (uint32_t)size.cx;
    header.frameHeight = (uint32_t)size.cy;
    memcpy(block, &header, sizeof(header));
    *count = n;
    return block;
}

int MakeAnimatedBookend(HWND owner, AlbumRecord* album)
{
    if (!album || !IsAnimatedBookendKeyHeld())
        return 0;
    return AskAndWriteAnimatedBookend(owner, album);
}

int AskAndWriteAnimatedBookend(HWND owner, AlbumRecord* album)
{
    if (!album)
        return 0;
    AnimationPause pause;
    HostStopAlbumThumbnailThread(album);
    int number = GetAlbumNumber(album);
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS))
            return 0;
        loadedHere = 1;
        if (AlbumRecord* moved = GetAlbumRecord(number))
            album = moved;
    }
    int written = 0, count = 0;
    void* block = BuildAnimatedBookend(owner, album, &count);
    if (block) {
        char path[MAX_PATH] = "bookend.abk";
        if (ShowSaveFileDialog(owner, path, nullptr, IDS_BOOKEND_FILTER, nullptr, IDS_BOOKEND_SAVE_TITLE)) {
            int delay = FIRST_DELAY;
            DialogBoxParamA(ProgramState.Instance, IDD_BOOKEND_DELAY, owner, BookendDelayDlgProc,
                            (LPARAM)&delay);
            uint32_t stored = (uint32_t)ClampBookendDelay(delay);
            memcpy((uint8_t*)block + offsetof(AnimatedBookendHeader, delay), &stored, sizeof(stored));
            written = SaveFile(path, block, GetPtrLen(block), nullptr, nullptr);
            if (!written)
                ShowError(owner, IDS_FILE_WRITE_FAILED);
        }
        FreePtr(&block);
    }
    if (loadedHere) {
        if (AlbumRecord* again = GetAlbumRecord(number))
            WriteAlbumIndex(again, 1, 0, 1);
    }
    return written;
}

INT_PTR CALLBACK BookendDelayDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        BeginModalState();
        CenterWindow(dialog);
        SendDlgItemMessageA(dialog, IDC_BOOKEND_DELAY, EM_LIMITTEXT, DELAY_TEXT_SIZE - 1, 0);
        SetDlgItemInt(dialog, IDC_BOOKEND_DELAY, (UINT)*(int*)lp, FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) != IDOK && LOWORD(wp) != IDCANCEL)
            break;
        // OK and closing both take the typed value
        [[fallthrough]];
    case WM_CLOSE: {
        char text[DELAY_TEXT_SIZE] = "";
        GetDlgItemTextA(dialog, IDC_BOOKEND_DELAY, text, sizeof(text));
        int* delay = (int*)GetWindowLongPtrA(dialog, DWLP_USER);
        if (delay)
            *delay = ClampBookendDelay(strtoll(text, nullptr, 10));
        EndDialog(dialog, 1);
        return TRUE;
    }
    case WM_DESTROY: EndModalState(nullptr); break;
    }
    return FALSE;
}
