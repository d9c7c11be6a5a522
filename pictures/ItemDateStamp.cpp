// The date stamp of an album item, drawn in orange at the bottom right of the visible picture.
#include "ImageWindow.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Draws an item's date and time into a device context, shrinking the font until the text fits the
// visible width. DrawItemDateStamp takes the text from FormatItemDateStamp; if the stored stamp is
// not valid and updating is allowed, it reads the time from the picture file and stores it in the
// album item, so later drawing needs no file access.
enum { STAMP_FONT_HEIGHT = 28, STAMP_COLOUR = 0x0080FF };

// "YYYY/MM/DD", with " hh:mm:ss" when the stamp has a time; 0 when the stamp is not valid.
int FormatItemDateStamp(const char* stamp, char* out, int size)
{
    // The stamp is a fixed-size field that need not end in a zero, so a terminated copy is made
    // for the check.
    char text[ITEM_TIME_SIZE + 1];
    memcpy(text, stamp, ITEM_TIME_SIZE);
    text[ITEM_TIME_SIZE] = 0;
    if (!IsCorrectImgTime(text))
        return 0;
    int withTime = 0;
    // The first eight characters are the date; a character after them other than zero or a space
    // means a time is present. "20240131142530" gives "2024/01/31 14:25:30".
    for (int i = 8; i < ITEM_TIME_SIZE; i++)
        if (stamp[i] && stamp[i] != ' ')
            withTime = 1;
    if (withTime)
        snprintf(out, size, "%.4s/%.2s/%.2s %.2s:%.2s:%.2s", stamp, stamp + 4, stamp + 6, stamp + 8,
                 stamp + 10, stamp + 12);
    else
        snprintf(out, size, "%.4s/%.2s/%.2s", stamp, stamp + 4, stamp + 6);
    return 1;
}

void DrawItemDateStamp(HDC dc, AlbumRecord* album, int item, int visibleWidth, int visibleHeight,
                       int mayUpdate)
{
    if (!dc || !album || !album->items || item < 0 || item >= album->frameCount || visibleWidth <= 0 ||
        visibleHeight <= 0)
        return;
    AlbumItemRecord* record = &album->items[item];
    char text[32];
    if (!FormatItemDateStamp(record->timeStamp, text, sizeof(text))) {
        // Without permission to update, an invalid stamp draws nothing and the file is not
        // touched.
        if (!mayUpdate)
            return;
        char path[MAX_PATH] = "";
        const char* fromFile =
            GetItemPicturePath(album, item, path) && path[0] ? ImageTimeStr(path) : nullptr;
        if (!fromFile || !IsCorrectImgTime(fromFile))
            return;
        memcpy(record->timeStamp, fromFile, ITEM_TIME_SIZE);
        if (!FormatItemDateStamp(record->timeStamp, text, sizeof(text)))
            return;
    }
    LOGFONTA lf;
    GetDefFont(&lf, STAMP_FONT_HEIGHT);
    int length = lstrlenA(text);
    for (int step = 0;; step++) {
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent;
        GetTextExtentPoint32A(dc, text, length, &extent);
        // The box leaves room around the text: 100 x 20 becomes 140 x 24, which in a 640 x 480
        // view starts at 500, 456.
        int boxWidth = extent.cx * 14 / 10, boxHeight = extent.cy * 12 / 10;
        if (boxWidth <= visibleWidth) {
            RECT box = { visibleWidth - boxWidth, visibleHeight - boxHeight, visibleWidth, visibleHeight };
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, STAMP_COLOUR);
            DrawTextA(dc, text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, old);
            DeleteObject(font);
            return;
        }
        // The font must be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
        int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        // Scales by the shortfall and takes off one more each round: height 28 with a box of 200
        // in a width of 100 gives 14. The height falls every time, so the loop ends with a fit or
        // with nothing drawn.
        height = height * visibleWidth / (boxWidth > 0 ? boxWidth : 1) - step;
        if (height <= 0)
            return;
        // The sign is kept because a negative height measures characters and a positive one whole
        // cells.
        lf.lfHeight = lf.lfHeight < 0 ? -height : height;
    }
}
