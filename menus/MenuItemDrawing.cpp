// Measuring and drawing of the owner-drawn menu items of the main windows.
#include "Menus.h"
#include "CommandIds.h"
#include "Common.h"
#include "ProgramOptions.h"

// Sizes and paints owner-drawn menu items from the command id and recent flag packed in each
// item's data. The two message handlers unpack these and pass them to MeasureMenuItem or
// DrawMenuItem, which both take their text from MenuCommandText and their font from
// CreateMenuFont, so that size and painting agree on the font. Button drawing is handed on to a
// callback.
static const COLORREF kDestructiveColour = 0x0000FF;
// A COLORREF is 0x00BBGGRR: this is a dark purple, and the value above is pure red.
static const COLORREF kRecentColour = 0x600060;
static const int kTextIndent = 3;

bool IsDestructiveCommand(int id)
{
    static const int kIds[] = { IDM_DELETE_PICTURE,      IDM_DELETE_SOUND, IDM_DELETE_TEXT,
                                IDM_DELETE_ALL_CONTENTS, IDM_DELETE_ALBUM, IDM_DELETE_ALL_SOUNDS,
                                IDM_DELETE_ALL_TEXTS };
    for (int k : kIds)
        if (k == id)
            return true;
    return false;
}

// The configured menu font; a font that cannot be made is replaced by the default one for good.
HFONT CreateMenuFont(int weight)
{
    LOGFONTA font = ProgramOptions.MenuFont;
    // Zero keeps the configured weight. The caller owns the returned font and must delete it.
    if (weight)
        font.lfWeight = weight;
    HFONT made = CreateFontIndirectA(&font);
    if (!made) {
        GetDefFont(&ProgramOptions.MenuFont, 16);
        font = ProgramOptions.MenuFont;
        // The fallback overwrote the local copy, so the weight has to be applied again.
        if (weight)
            font.lfWeight = weight;
        made = CreateFontIndirectA(&font);
    }
    return made;
}

static void ItemText(const DRAWITEMSTRUCT* dis, int id, int recent, char* out, int size)
{
    MenuCommandText(id, recent, out, size);
    bool plain = (dis->itemState & (ODS_SELECTED | ODS_DISABLED | ODS_GRAYED)) == 0;
    if (recent && plain) {
        char inner[512];
        lstrcpynA(inner, out, sizeof(inner));
        // At most 511 characters plus two brackets and the terminator take 514 bytes, so the
        // buffer passed in must hold that many; the callers' has 520.
        wsprintfA(out, "<%s>", inner);
    }
}

// The order sets the priority: a greyed delete command is grey even while selected, and a recent
// one is red, not purple.
COLORREF MenuItemTextColour(int id, int recent, UINT state)
{
    if (state & (ODS_DISABLED | ODS_GRAYED))
        return GetSysColor(COLOR_GRAYTEXT);
    if (state & ODS_SELECTED)
        return GetSysColor(COLOR_HIGHLIGHTTEXT);
    if (IsDestructiveCommand(id))
        return kDestructiveColour;
    return recent ? kRecentColour : GetSysColor(COLOR_MENUTEXT);
}

void MeasureMenuItem(MEASUREITEMSTRUCT* mis, int id, int recent)
{
    char text[520];
    MenuCommandText(id, recent, text, sizeof(text));
    // Measuring comes with no device context, so the screen's is borrowed.
    HDC dc = GetDC(nullptr);
    HFONT font = CreateMenuFont(0);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    mis->itemWidth = (UINT)(size.cx + 6);
    mis->itemHeight = (UINT)(size.cy + 2);
}

void DrawMenuItem(const DRAWITEMSTRUCT* dis, int id, int recent)
{
    HDC dc = dis->hDC;
    HFONT font = CreateMenuFont(0);
    HGDIOBJ old = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    char text[520];
    ItemText(dis, id, recent, text, sizeof(text));
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);

    RECT r = dis->rcItem;
    FillRect(dc, &r, GetSysColorBrush((dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF oldColour = SetTextColor(dc, MenuItemTextColour(id, recent, dis->itemState));
    // Centres the text: a 20 high item with 16 high text starts 2 below the top.
    int y = r.top + ((r.bottom - r.top) - size.cy) / 2;
    TextOutA(dc, r.left + kTextIndent, y, text, lstrlenA(text));

    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

LRESULT OnMeasureMenuItem(HWND, UINT, WPARAM, LPARAM lp)
{
    MEASUREITEMSTRUCT* mis = (MEASUREITEMSTRUCT*)lp;
    if (mis && mis->CtlType == ODT_MENU)
        MeasureMenuItem(mis, MenuItemDataId(mis->itemData), MenuItemDataRecent(mis->itemData));
    return 1;
}

LRESULT OnDrawMenuItem(HWND window, UINT, WPARAM, LPARAM lp)
{
    const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lp;
    if (!dis)
        return 1;
    if (dis->CtlType == ODT_MENU)
        DrawMenuItem(dis, MenuItemDataId(dis->itemData), MenuItemDataRecent(dis->itemData));
    else if (dis->CtlType == ODT_BUTTON && MenuSources.DrawViewButton)
        MenuSources.DrawViewButton(window, dis);
    return 1;
}
