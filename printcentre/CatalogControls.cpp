// The catalogue's controls on the print-centre frame (grid, gap and caption edits with their
// spins, the page number shared with the album prints), their labels and their buttons.
#include "Catalog.h"
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "AlbumSelection.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

namespace {
// rows, columns, gap, text lines, text width, text height
const int EditIds[6] = { IDC_PC_CLG_ROWS,  IDC_PC_CLG_COLUMNS, IDC_PC_CLG_GAP,
                         IDC_PC_CLG_LINES, IDC_PC_CLG_WIDTH,   IDC_PC_CLG_HEIGHT };
// The tables below and the array in Value share the index order of EditIds. The tests k < 2 (rows
// and columns) and k != 2 (gap) rest on that order, so a reordering must reach all of them.
const int SpinIds[6] = { IDC_PC_CLG_ROWS_SPIN,  IDC_PC_CLG_COLUMNS_SPIN, IDC_PC_CLG_GAP_SPIN,
                         IDC_PC_CLG_LINES_SPIN, IDC_PC_CLG_WIDTH_SPIN,   IDC_PC_CLG_HEIGHT_SPIN };
const int LabelIds[6] = { IDS_PC_CLG_ROWS_LABEL,  IDS_PC_CLG_COLUMNS_LABEL, IDS_PC_CLG_GAP_LABEL,
                          IDS_PC_CLG_LINES_LABEL, IDS_PC_CLG_WIDTH_LABEL,   IDS_PC_CLG_HEIGHT_LABEL };
// An empty entry in labelRects means that label is not drawn. A null edits[0] stands for controls
// that were not created, and the drawing and value functions test it before going on.
struct CatalogControlSet {
    HWND edits[6], spins[6];
    RECT labelRects[6];
    char labels[6][32];
};
CatalogControlSet Controls;
} // namespace

// Controls are born with zero size and get their place from LayoutCatalogControls. A failed
// creation returns null, which Put and SetNumber accept.
static HWND MakeControl(const char* cls, DWORD style, int id)
{
    // For a child window the menu argument carries the control id, which is how ReadCatalogEdit
    // finds an edit again with GetDlgItem.
    HWND w = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, PrintCentre->FrameWindow,
                             (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
    if (w && !strcmp(cls, "EDIT"))
        SendMessageA(w, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), 0);
    return w;
}

// Called by both open functions, since the catalogue and the album prints page through the same
// edit and spin.
static void CreatePageControls(void)
{
    PrintCentreState* s = PrintCentre;
    s->PageEdit = MakeControl("EDIT", WS_BORDER | ES_NUMBER | ES_RIGHT, IDC_PC_PAGE_EDIT);
    s->PageSpin = MakeControl("SCROLLBAR", SBS_VERT, IDC_PC_PAGE_SPIN);
    LoadProgramString(IDS_PC_PAGES_OF, s->PageLabels[0], sizeof(s->PageLabels[0]));
    LoadProgramString(IDS_PC_PAGE_NUMBER, s->PageLabels[1], sizeof(s->PageLabels[1]));
}

// Returns 1 in other modes too, having done nothing. In catalogue mode the settings are loaded
// first, then the controls are created and the area is set.
int OpenCatalogMode(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_CATALOG)
        return 1;
    CatalogSettings* c = PageCatalog();
    if (!ReadProfileStruct("Clg", "Option", c, sizeof(*c), ProgramState.ProfilePath))
        SetDefaultCatalogSettings(c);
    const char* shelf = CalendarShelfProfilePath ? CalendarShelfProfilePath() : nullptr;
    if (shelf && *shelf) {
        // two older records of the album catalogue print
        WriteProfileStruct("PrntAbm", "Option0", nullptr, 0, shelf);
        WriteProfileStruct("PrntAbm", "Option2", nullptr, 0, shelf);
    }
    CreatePageControls();
    // Clearing the set drops handles and label rectangles of an earlier opening, so that edits[0]
    // speaks for this one.
    Controls = CatalogControlSet();
    for (int k = 0; k < 6; k++) {
        Controls.edits[k] = MakeControl("EDIT", WS_BORDER | ES_NUMBER | ES_RIGHT, EditIds[k]);
        Controls.spins[k] = MakeControl("SCROLLBAR", SBS_VERT, SpinIds[k]);
        LoadProgramString(LabelIds[k], Controls.labels[k], sizeof(Controls.labels[k]));
    }
    // The area is in thousandths of the target, not pixels; AreaPixels converts it. On a page 2000
    // wide, 10 and 990 give 20 and 1980.
    SetRect(&s->CatalogArea, 10, 10, 990, 990);
    return 1;
}

int OpenAlbumPrintMode(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || (s->Mode != PCMODE_SIMPLE_ALBUM && s->Mode != PCMODE_ALBUM))
        return 1;
    CreatePageControls();
    // Posted and not sent, so the command is handled only after this function has returned to the
    // message loop.
    PostMessageA(s->FrameWindow, WM_COMMAND, IDC_PC_LANDSCAPE, 0);
    return 1;
}

// Gives the address of the live setting, so writing through it changes the record at once. The
// print centre must be open; the callers check that first. k runs from 0 to 5.
static int* Value(int k)
{
    CatalogSettings* c = PageCatalog();
    int* values[6] = { &c->Rows, &c->Columns, &c->Gap, &c->TextLines, &c->TextWidth, &c->TextHeight };
    return values[k];
}

// Writes the edit only when its text differs, which leaves the caret alone while the same number
// is being typed.
static void SetNumber(HWND edit, int v)
{
    if (!edit)
        return;
    char text[16], shown[16];
    wsprintfA(text, "%d", v);
    GetWindowTextA(edit, shown, sizeof(shown));
    if (lstrcmpA(text, shown)) {
        // SetWindowTextA makes an edit send a change notification, so SpinBusy is up while it
        // runs. The former value is put back rather than 0, so an outer holder keeps its flag.
        int busy = PrintCentre->SpinBusy;
        PrintCentre->SpinBusy = 1;
        SetWindowTextA(edit, text);
        PrintCentre->SpinBusy = busy;
    }
}

void ShowCatalogValues(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_CATALOG || !Controls.edits[0])
        return;
    // Pages count from 0 inside and from 1 in the edit.
    SetNumber(s->PageEdit, s->CurrentPage + 1);
    for (int k = 0; k < 6; k++)
        SetNumber(Controls.edits[k], *Value(k));
}

// Hands over the addresses of the live fields, so out-of-range values left by the callers come
// back limited and are then shown in the edits.
static void Repage(void)
{
    PrintCentreState* s = PrintCentre;
    CatalogSettings* c = PageCatalog();
    UpdateCatalogPaging(&s->PageCount, &s->CurrentPage, &c->Columns, &c->Rows);
    ShowCatalogValues();
}

// Limits in EditIds order. Rows and columns are held to 1..48 by UpdateCatalogPaging, because
// changing them also changes the page count.
static const int Lowest[6] = { 1, 1, 0, 1, 1, 1 };
static const int Highest[6] = { 48, 48, 100, 48, 100, 100 };

int StepCatalogSpin(HWND spin, int up)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_CATALOG || !spin)
        return 0;
    int step = up ? 1 : -1;
    if (spin == s->PageSpin) {
        // The page may leave its range here for a moment: stepping down from page 0 gives -1, and
        // Repage brings it back to 0.
        s->CurrentPage += step;
        Repage();
        return 1;
    }
    for (int k = 0; k < 6; k++) {
        if (spin != Controls.spins[k])
            continue;
        int* v = Value(k);
        *v += step;
        if (k < 2) {
            Repage();
        } else {
            // A step past an end stays at that end: a gap of 100 stepped up becomes 101 and is set
            // back to 100.
            if (*v < Lowest[k])
                *v = Lowest[k];
            if (*v > Highest[k])
                *v = Highest[k];
            SetNumber(Controls.edits[k], *v);
        }
        return 1;
    }
    return 0;
}

void ReadCatalogEdit(int id)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_CATALOG)
        return;
    HWND edit = id == IDC_PC_PAGE_EDIT ? s->PageEdit : GetDlgItem(s->FrameWindow, id);
    char text[32], *end;
    if (!edit)
        return;
    GetWindowTextA(edit, text, sizeof(text));
    long v = strtol(text, &end, 10);
    if (end == text)
        return; // no number: nothing changes
    // strtol stops at the limits of long for endless digits; this narrower range fits an int and
    // keeps value - 1 from overflowing.
    int value = v < -100000 ? -100000 : v > 100000 ? 100000 : (int)v;
    if (id == IDC_PC_PAGE_EDIT) {
        // Typing 3 selects page index 2. Typing 0 gives -1, which Repage turns into page 0, and
        // the edit then reads 1.
        s->CurrentPage = value - 1;
        Repage();
        return;
    }
    for (int k = 0; k < 6; k++) {
        if (EditIds[k] != id)
            continue;
        int* field = Value(k);
        *field = value;
        if (k < 2) {
            Repage();
        } else {
            // Typing 0 for the text lines stores 1 and rewrites the edit. Typing 150 for the gap
            // stores 100.
            if (*field < Lowest[k])
                *field = Lowest[k];
            if (*field > Highest[k])
                *field = Highest[k];
            if (k != 2) // the gap edit keeps what was typed
                SetNumber(edit, *field);
        }
        return;
    }
}

// Measures the font that DrawCatalogLabels draws with, so a layout counted in character widths
// suits the labels.
static void SystemFontSize(int* cx, int* cy)
{
    HDC dc = GetDC(PrintCentre->FrameWindow);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(PrintCentre->FrameWindow, dc);
    *cx = tm.tmAveCharWidth;
    *cy = tm.tmHeight;
}

// Takes the four edges, not a size. SW_SHOWNA shows the control without activating it.
static void Put(HWND w, int l, int t, int r, int b)
{
    if (!w)
        return;
    MoveWindow(w, l, t, r - l, b - t, TRUE);
    ShowWindow(w, SW_SHOWNA);
}

// Records the rectangle in the button's entry and shows its window, but does not move the window
// itself.
static void PlaceButton(int id, int l, int t, int r, int b)
{
    PrintCentreButton& btn = PrintCentre->Buttons[id - PC_BUTTON_FIRST];
    SetRect(&btn.rect, l, t, r, b);
    if (btn.window)
        ShowWindow(btn.window, SW_SHOWNA);
}

// PL is the left edge and y3 the top of the first row; G is the button side and H the space
// between buttons. With show 0 only the catalogue's own controls are hidden, and the page controls
// are left as they are.
void LayoutCatalogControls(int PL, int y3, int G, int H, int show, int pageOnly)
{
    PrintCentreState* s = PrintCentre;
    if (!show) {
        for (int k = 0; k < 6; k++) {
            if (Controls.edits[k])
                ShowWindow(Controls.edits[k], SW_HIDE), ShowWindow(Controls.spins[k], SW_HIDE);
            SetRectEmpty(&Controls.labelRects[k]);
        }
        return;
    }
    int cx, cy;
    SystemFontSize(&cx, &cy);
    int y = y3;
    // The page row spans 36 character widths: label 12, edit 6, spin 2, label 16. With cx 8 the
    // edit starts at PL + 96.
    SetRect(&s->PageLabelRects[0], PL, y, PL + 12 * cx, y + cy);
    Put(s->PageEdit, PL + 12 * cx, y, PL + 18 * cx, y + cy);
    Put(s->PageSpin, PL + 18 * cx, y, PL + 20 * cx, y + cy);
    SetRect(&s->PageLabelRects[1], PL + 20 * cx, y, PL + 36 * cx, y + cy);
    SetNumber(s->PageEdit, s->CurrentPage + 1);
    // The album prints need nothing below the page row.
    if (pageOnly || !Controls.edits[0])
        return;
    // Rows follow each other at one and a quarter character heights: 20 pixels for a height of 16.
    y += cy * 5 / 4;
    Put(Controls.edits[0], PL, y, PL + 6 * cx, y + cy);
    Put(Controls.spins[0], PL + 6 * cx, y, PL + 8 * cx, y + cy);
    SetRect(&Controls.labelRects[0], PL + 8 * cx, y, PL + 12 * cx, y + cy);
    Put(Controls.edits[1], PL + 12 * cx, y, PL + 18 * cx, y + cy);
    Put(Controls.spins[1], PL + 18 * cx, y, PL + 20 * cx, y + cy);
    SetRect(&Controls.labelRects[1], PL + 20 * cx, y, PL + 30 * cx, y + cy);
    y += cy * 5 / 4;
    SetRect(&Controls.labelRects[2], PL, y, PL + 26 * cx, y + cy);
    Put(Controls.edits[2], PL + 26 * cx, y, PL + 32 * cx, y + cy);
    Put(Controls.spins[2], PL + 32 * cx, y, PL + 34 * cx, y + cy);
    y += cy * 5 / 4;
    // Left edge of button column k: with G 24 and H 6, column 3 starts at PL + 90.
    auto col = [&](int k) { return PL + k * (G + H); };
    for (int k = 0; k < 5; k++)
        PlaceButton(IDC_PC_CLG_TYPE_FIRST + k, col(k), y, col(k) + G, y + G);
    y += G + cy / 2;
    for (int k = 3; k < 6; k++) {
        SetRect(&Controls.labelRects[k], PL, y, PL + 20 * cx, y + cy);
        Put(Controls.edits[k], PL + 20 * cx + 20, y, PL + 26 * cx + 20, y + cy);
        Put(Controls.spins[k], PL + 26 * cx + 20, y, PL + 28 * cx + 20, y + cy);
        y += cy * 5 / 4;
    }
    PlaceButton(IDC_PC_CLG_PACKED, col(0), y, col(0) + G, y + G);
    PlaceButton(IDC_PC_CLG_LOOSE, col(1), y, col(1) + G, y + G);
    // Column 2 stays empty to set the two pairs of buttons apart.
    PlaceButton(IDC_PC_CLG_ORDER0, col(3), y, col(3) + G, y + G);
    PlaceButton(IDC_PC_CLG_ORDER1, col(4), y, col(4) + G, y + G);
    ShowCatalogValues();
}

void DrawCatalogLabels(HDC dc)
{
    if (!PrintCentre || PrintCentre->Mode != PCMODE_CATALOG || !Controls.edits[0])
        return;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int k = 0; k < 6; k++) {
        RECT r = Controls.labelRects[k];
        if (IsRectEmpty(&r))
            continue;
        // A white copy one pixel down and right goes first and the black text over it, which keeps
        // the label readable on a dark ground.
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextA(dc, Controls.labels[k], -1, &shifted, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextA(dc, Controls.labels[k], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

int CatalogButtonPressed(int id, int* pressed)
{
    CatalogSettings* c = PageCatalog();
    // One range test covers all the buttons, so their ids must run without foreign ones from the
    // first cell type to ORDER1. Outside it *pressed is left untouched.
    if (!c || id < IDC_PC_CLG_TYPE_FIRST || id > IDC_PC_CLG_ORDER1)
        return 0;
    if (id <= IDC_PC_CLG_TYPE_FIRST + 4)
        *pressed = c->CellType == id - IDC_PC_CLG_TYPE_FIRST;
    else if (id == IDC_PC_CLG_PACKED || id == IDC_PC_CLG_LOOSE)
        *pressed = c->Loose == (id == IDC_PC_CLG_LOOSE);
    else
        *pressed = c->Repeat == (id == IDC_PC_CLG_ORDER1);
    return 1;
}

static void InvalidateButtons(int first, int last)
{
    for (int id = first; id <= last; id++)
        if (PrintCentre->Buttons[id - PC_BUTTON_FIRST].window)
            InvalidateRect(PrintCentre->Buttons[id - PC_BUTTON_FIRST].window, nullptr, FALSE);
}

void CatalogButtonCommand(int id)
{
    PrintCentreState* s = PrintCentre;
    CatalogSettings* c = PageCatalog();
    if (!s || !c || s->Mode != PCMODE_CATALOG)
        return;
    int pressed = 0;
    CatalogButtonPressed(id, &pressed);
    // The cell type alters neither the cells per page nor the entries, so no new paging is needed.
    if (id <= IDC_PC_CLG_TYPE_FIRST + 4) {
        if (!pressed) {
            c->CellType = id - IDC_PC_CLG_TYPE_FIRST;
            InvalidateButtons(IDC_PC_CLG_TYPE_FIRST, IDC_PC_CLG_TYPE_FIRST + 4);
        }
        return;
    }
    // Pressing the button already down does nothing, so the toggles below always switch to the
    // other of the pair.
    if (pressed)
        return;
    // With a multiple selection the layout stays packed, the same rule UpdateCatalogPaging
    // applies.
    if (id == IDC_PC_CLG_PACKED || id == IDC_PC_CLG_LOOSE)
        c->Loose = s->Album && HasMultiSelection(s->Album) ? 0 : !c->Loose;
    else
        c->Repeat = !c->Repeat;
    FillPageItems(1);
    ShowCatalogValues();
    // Picks the pair to repaint by comparing ids, which needs PACKED and LOOSE to come before
    // ORDER0 and ORDER1.
    InvalidateButtons(id <= IDC_PC_CLG_LOOSE ? IDC_PC_CLG_PACKED : IDC_PC_CLG_ORDER0,
                      id <= IDC_PC_CLG_LOOSE ? IDC_PC_CLG_LOOSE : IDC_PC_CLG_ORDER1);
}
