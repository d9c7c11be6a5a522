// The tip texts: the window under the cursor, then the first row of its own texts that matches the
// point; rows not taken as they are lose their text without TiBh and their menu without DspMenuBtn.
#include "BalloonTipText.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "AlbumSearch.h"
#include "AlbumTipText.h"
#include "BalloonHelp.h"
#include "Bookshelf.h"
#include "ChooserCatalogue.h"
#include "BookshelfTipText.h"
#include "FullScreenPicture.h"
#include "ImageListShow.h"
#include "ImageInfo.h"
#include "Menus.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "Pictures.h"
#include "PrintCentre.h"
#include "PrintCentreState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Wizard.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

namespace {

// Works out the balloon tip for the point under the cursor. BuildBalloonTipText clears the old
// tip, finds the window, turns it away when it may not answer now, and hands it to the print
// centre, wizard or view branch. The branches write lines through SetBalloonTipLine and return a
// row code, which ApplyBalloonTipFilter uses to cut text and menu down to what the options allow.
// The clearing comes first because the early returns fill nothing in.
int TipString(int id)
{
    char text[BALLOON_TIP_TEXT_SIZE];
    SetBalloonTipLine(0, LoadProgramString(id, text, sizeof text), nullptr);
    return BALLOON_TEXT_FILTERED;
}

// A field of the table that may come without its terminator.
void CopyField(char* out, size_t size, const char* field, size_t fieldSize)
{
    // strnlen stops at the field's end, so a field filled to its last byte is not read past. Such
    // a field of 8 bytes going into a buffer of 5 gives n = 4, with the terminator in out[4].
    size_t n = strnlen(field, fieldSize);
    if (n >= size)
        n = size - 1;
    memcpy(out, field, n);
    out[n] = 0;
}

int Shown(const ImageInfoItem& item)
{
    return item.visible == 1 && item.value[0];
}

// The line number goes by pointer, so that headings and items written in turn take consecutive
// lines.
void AddHeading(int* line, int group)
{
    char title[128], label[160];
    LoadProgramString(group, title, sizeof title);
    snprintf(label, sizeof label, "<<%s>>", title);
    SetBalloonTipLine((*line)++, " ", label);
}

void AddItem(int* line, const ImageInfoItem& item)
{
    // Each buffer has one byte more than its field for the terminator; label has a second one for
    // the leading blank.
    char value[sizeof item.value + 1], name[sizeof item.label + 1], label[sizeof item.label + 2];
    CopyField(value, sizeof value, item.value, sizeof item.value);
    CopyField(name, sizeof name, item.label, sizeof item.label);
    snprintf(label, sizeof label, " %s", name);
    SetBalloonTipLine((*line)++, value, HideImageInfoNames ? nullptr : label);
}

// A chooser's catalogue cell: its lines, each with its label when it has one.
int CatalogCellTipText(HWND window)
{
    char labels[CATALOG_TIP_LINES][CATALOG_TIP_TEXT_SIZE], values[CATALOG_TIP_LINES][CATALOG_TIP_TEXT_SIZE];
    if (!GetCatalogCellTipText(window, labels, values))
        return BALLOON_TEXT_NONE;
    int lines = labels[0][0] ? CATALOG_TIP_LINES : 1;
    for (int i = 0; i < lines; i++)
        SetBalloonTipLine(i, values[i][0] ? values[i] : " ", labels[i][0] ? labels[i] : nullptr);
    return BALLOON_TEXT_FILTERED;
}

int PrintCentreTipText(HWND window, POINT client)
{
    // The frame itself writes no text, and BALLOON_TEXT_DIRECT makes the filter leave the tip as
    // it stands.
    if (window == PrintCentre->FrameWindow)
        return BALLOON_TEXT_DIRECT;
    if (window == PrintCentre->ViewWindow)
        return GetPageViewTipText(client);
    return GetPrintCentreButtonTipText(window);
}

} // namespace

int GetAlbumWindowTipText(HWND window, POINT client)
{
    int item = -1;
    int row = GetAlbumTipText(window, client, &item);
    AlbumRecord* album = GetBalloonTipAlbum();
    // Without a hit item, or an album with items, the hit test's own row stands; the same holds
    // below when the item yields no picture path.
    if (item < 0 || !album || !album->items)
        return row;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, item, path))
        return row;
    // The record's own stamp is passed, so a stamp found invalid is corrected in the album itself,
    // not in a copy.
    return FillPictureTipText(path, album->items[item].timeStamp);
}

namespace {

int ViewTipText(HWND under, POINT screen)
{
    POINT client = screen;
    ScreenToClient(under, &client);
    if (IsBookshelfWindow(under))
        return GetBookshelfTipText(client);
    // The shelf's buttons are its child windows, so they are known by their parent and not by
    // their own class.
    if (HWND parent = GetParent(under); parent && IsBookshelfWindow(parent))
        return GetShelfButtonTipText(under);
    if (IsFullScreenPictureWindow(under))
        return TipString(IDS_TIP_END_FULL_SCREEN);
    if (IsImageWindow(under)) {
        if (OpenContextMenu || MenuShowing)
            return BALLOON_TEXT_DIRECT;
        SetBalloonTipMenuMode(1);
        return BALLOON_TEXT_FILTERED;
    }
    // A row of 0 means that no button answered, and the point goes on to the album's hit test.
    if (int row = GetAlbumButtonTipText(under))
        return row;
    return GetAlbumWindowTipText(under, client);
}

} // namespace

int FillPictureTipText(const char* path, char* stamp)
{
    if (!(ProgramOptions.TiBh && ProgramOptions.FiBh)) {
        SetBalloonTipLine(0, GetFileName(path), nullptr);
        return BALLOON_TEXT_FILTERED;
    }
    // Exactly 14 characters are written, without a terminator, so the caller's buffer needs no
    // more than that.
    if (stamp && !IsCorrectImgTime(stamp))
        memcpy(stamp, ImageTimeStr(path), 14);
    // the labels and choices are the dialog's; the values this picture's
    static ImageInfoItem table[IMAGE_INFO_ITEMS];
    // A fresh copy for each picture keeps the last picture's values out of this tip and leaves the
    // dialog's table unchanged.
    memcpy(table, ImageInfoTable, sizeof table);
    if (!GetImageInfo(path, stamp, 0, table))
        return BALLOON_TEXT_DIRECT;
    // The general items lead the table, so the index alone tells the group: with a count of 12,
    // item 11 is general and item 12 is not.
    const int generalCount = ImageInfoGroups[0].count;
    int general = 0, other = 0;
    for (int i = 0; i < IMAGE_INFO_ITEMS; i++)
        if (Shown(table[i]))
            (i < generalCount ? general : other)++;
    int line = 0;
    if (general > 0 && other > 0)
        AddHeading(&line, IDS_IMGINFO_TAB_GENERAL);
    for (int i = 0; i < generalCount; i++)
        if (Shown(table[i]))
            AddItem(&line, table[i]);
    if (other > 0) {
        AddHeading(&line, IDS_IMGINFO_TAB_TIFF);
        for (int i = generalCount; i < IMAGE_INFO_ITEMS; i++)
            if (Shown(table[i]))
                AddItem(&line, table[i]);
    }
    return BALLOON_TEXT_FILTERED;
}

void BuildBalloonTipText(void)
{
    ClearBalloonTipText();
    POINT screen;
    GetCursorPos(&screen);
    HWND under = WindowFromPoint(screen);
    if (!under)
        return;
    if (SearchResultWindow)
        return;
    // Catalogue cells are answered before the ownership and focus tests below, so neither applies
    // to them.
    if (IsChooserCatalogueWindow(under)) {
        ApplyBalloonTipFilter(CatalogCellTipText(under));
        return;
    }
    // The pointer is tested first because PrintCentreTipText reads its members without a test of
    // its own.
    int printCentre = PrintCentre && IsPrintCentreWindow(under);
    int wizard = !printCentre && IsWizardWindow(under);
    if (!printCentre && !wizard && !IsOwnWindow(under))
        return;
    if (!printCentre && !wizard) {
        // a view answers while it has the focus (or is active with the focus nowhere); its title
        // buttons answer always
        HWND focus = GetFocus();
        HWND root = GetAncestor(under, GA_ROOT);
        // GetParent gives the owner for an owned popup, so a parent alone does not prove a child
        // window; the root must differ as well.
        int button = GetParent(under) && root != under;
        int focused = focus ? focus == under || IsChild(under, focus) : GetActiveWindow() == under;
        if (!button && !focused)
            return;
    }
    if (ProgramState.DragOutRunning || IsImageListRunning())
        return;
    POINT client = screen;
    RECT area;
    // Over a title bar or border the point lies outside the client area, and no tip is built.
    if (!ScreenToClient(under, &client) || !GetClientRect(under, &area) || !PtInRect(&area, client))
        return;
    int row;
    if (printCentre)
        row = PrintCentreTipText(under, client);
    else if (wizard)
        row = GetWizardButtonTipText(under);
    else
        row = ViewTipText(under, screen);
    ApplyBalloonTipFilter(row);
}

// A row with any other value, such as BALLOON_TEXT_DIRECT, passes through untouched.
// BALLOON_TEXT_NONE clears text and menu whatever the options say.
void ApplyBalloonTipFilter(int row)
{
    if (row == BALLOON_TEXT_FILTERED) {
        if (!ProgramOptions.TiBh)
            SetBalloonTipLine(0, "", nullptr);
        if (!ProgramOptions.DspMenuBtn)
            SetBalloonTipMenuMode(0);
    } else if (row == BALLOON_TEXT_NONE) {
        ClearBalloonTipText();
        SetBalloonTipMenuMode(0);
    }
}
