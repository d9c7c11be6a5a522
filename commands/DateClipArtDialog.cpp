// The date clip art: a date line with weekday, weather and comment, chosen on a calendar and
// rendered as a PNG with a transparent background.
#include "ClipArtCatalogue.h"
#include "ClipArtIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <commctrl.h>
#include <commdlg.h>

// Lets the user compose a line of date, weather and comment and saves it as a PNG in the temporary
// folder. All handlers share the global DateState: controls write into its fields and then
// invalidate the preview, and painting renders the line anew from those fields. OnDateInit loads
// the fields from the profile. OK reads the controls once more, stores the settings, renders a
// last time and saves that bitmap, while cancelling stores nothing. The caller gets the file's
// path through the buffer passed to the dialog.
static const char Section[] = "clipart";

namespace {

struct DateDialogState {
    // Owned by the caller and written only after a successful save.
    char* result; // MAX_PATH; empty while nothing was made
    DateClipArtFields fields;
    LOGFONTA font;
    COLORREF colour;
    HBITMAP rendered; // the line on its background, kept until the dialog closes
    SIZE renderedSize;
    // Chosen by RenderDateLine from the text colour; the preview fills the rest of its box with
    // it.
    COLORREF background;
    // In client coordinates of the dialog.
    RECT preview;
};
DateDialogState DateState;

// FieldChecks, FieldKeys and the table in FieldFlag are matched by index alone, so a new or moved
// field must change in all three, as well as in the loops that count to 6.
const int FieldChecks[] = { IDC_DATE_SHOW_YEAR, IDC_DATE_SHOW_MONTH, IDC_DATE_SHOW_DAY, IDC_DATE_SHOW_WEEK,
                            IDC_DATE_SHOW_WEATHER, IDC_DATE_SHOW_COMMENT };
const char* const FieldKeys[] = { "BYEAR", "BMONTH", "BDAY", "BWEEK", "BWEATHER", "BCOMMENT" };

// Gives access by index to the separate show flags, so that reading, storing and displaying them
// can share one loop form. The index must be 0 to 5.
int* FieldFlag(int i)
{
    DateClipArtFields& f = DateState.fields;
    int* flags[] = { &f.showYear, &f.showMonth, &f.showDay, &f.showWeek, &f.showWeather, &f.showComment };
    return flags[i];
}

void ReadDateSettings(void)
{
    const char* file = ProgramState.ProfilePath;
    // The default font comes first and the stored one is read over it; the other order would lose
    // the user's font.
    GetDefFont(&DateState.font, 32);
    ReadProfileStruct(Section, "hdfont", &DateState.font, sizeof(DateState.font), file);
    DateState.colour = (COLORREF)ReadProfileInt(Section, "hdfontcr", 0, file);
    for (int i = 0; i < 6; i++)
        *FieldFlag(i) = ReadProfileIntRange(Section, FieldKeys[i], 1, 0, 1, file);
    DateClipArtFields& f = DateState.fields;
    f.weather = ReadProfileIntRange(Section, "NWEATHER", 0, 0, 3, file);
    f.type = ReadProfileIntRange(Section, "TYPE", 0, 0, 3, file);
    ReadProfileText(Section, "COMMENT", "", f.comment, sizeof(f.comment), file);
    // The dialog opens on today's date, whatever day was stored last.
    GetLocalTime(&f.date);
}

// Called from OK only, after ReadFields has brought the flags and the type up to date.
void WriteDateSettings(void)
{
    const char* file = ProgramState.ProfilePath;
    const DateClipArtFields& f = DateState.fields;
    WriteProfileStruct(Section, "hdfont", &DateState.font, sizeof(DateState.font), file);
    WriteProfileInt(Section, "hdfontcr", (int)DateState.colour, file);
    for (int i = 0; i < 6; i++)
        WriteProfileInt(Section, FieldKeys[i], *FieldFlag(i), file);
    WriteProfileInt(Section, "NYWAR", f.date.wYear, file);
    WriteProfileInt(Section, "NMONTH", f.date.wMonth, file);
    WriteProfileInt(Section, "NDAY", f.date.wDay, file);
    WriteProfileInt(Section, "NWEEK", f.date.wDayOfWeek, file);
    WriteProfileInt(Section, "NWEATHER", f.weather, file);
    WriteProfileText(Section, "COMMENT", f.comment, file);
    WriteProfileInt(Section, "TYPE", f.type, file);
}

// The line on a background of one fifth more room each way: white, or black for white text.
void RenderDateLine(HDC reference)
{
    if (DateState.rendered)
        DeleteObject(DateState.rendered);
    DateState.rendered = nullptr;
    char line[256];
    ComposeDateText(&DateState.fields, line, sizeof(line));
    HDC dc = CreateCompatibleDC(reference);
    HFONT font = CreateFontIndirectA(&DateState.font);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE text = { 0, 0 };
    // The text is measured with its font selected before the bitmap is made, because the bitmap's
    // size depends on it.
    GetTextExtentPoint32A(dc, line, lstrlenA(line), &text);
    // Text of 100 by 20 gives 100 + 20 * 2 + 2 = 142 by 20 + 4 * 2 + 2 = 30. The added 2 keeps at
    // least one pixel of background on each side, even for tiny text.
    int width = text.cx + text.cx / 5 * 2 + 2, height = text.cy + text.cy / 5 * 2 + 2;
    DateState.background = DateState.colour == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // Made compatible with the reference DC, as a new memory DC still holds a monochrome bitmap
    // and would give one without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(reference, width, height);
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        DrawRect(dc, 0, 0, width, height, DateState.background);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, DateState.colour);
        TextOutA(dc, (width - text.cx) / 2, (height - text.cy) / 2, line, lstrlenA(line));
        // The bitmap is taken out of the DC before it is kept, since it can be selected into only
        // one DC at a time and the preview selects it again.
        SelectObject(dc, oldBitmap);
        DateState.rendered = bitmap;
        DateState.renderedSize = SIZE{ width, height };
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
}

// Renders on each paint, so a handler only has to change a field and invalidate the box to update
// the preview.
void PaintDatePreview(HWND dialog, HDC dc)
{
    RenderDateLine(dc);
    RECT r = DateState.preview;
    DrawRect(dc, r.left, r.top, r.right, r.bottom, DateState.background);
    if (!DateState.rendered)
        return;
    // Starts as the size of the line and is changed by GetJustifyedRect to the size that fits the
    // box.
    RECT fit = { 0, 0, DateState.renderedSize.cx, DateState.renderedSize.cy };
    int boxWidth = r.right - r.left, boxHeight = r.bottom - r.top;
    if (!GetJustifyedRect(&fit, boxWidth, boxHeight, 1))
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, DateState.rendered);
    // Centres the fitted line: 200 by 40 in a box of 300 by 100 starts 50 to the right and 30
    // down.
    int x = r.left + (boxWidth - fit.right) / 2, y = r.top + (boxHeight - fit.bottom) / 2;
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, fit.right, fit.bottom, memory, 0, 0, DateState.renderedSize.cx, DateState.renderedSize.cy,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    (void)dialog;
}

void RepaintPreview(HWND dialog)
{
    // No erasing is asked for, because the paint fills the whole box itself; erasing first would
    // flicker.
    InvalidateRect(dialog, &DateState.preview, FALSE);
}

void ShowFields(HWND dialog)
{
    for (int i = 0; i < 6; i++)
        CheckDlgButton(dialog, FieldChecks[i], *FieldFlag(i) ? BST_CHECKED : BST_UNCHECKED);
    // The radio buttons have four consecutive ids, so type 0 to 3 is simply added to the first.
    CheckRadioButton(dialog, IDC_DATE_FORMAT_FIRST, IDC_DATE_FORMAT_FIRST + 3,
                     IDC_DATE_FORMAT_FIRST + DateState.fields.type);
}

// The way back from the controls to the fields. Weather, comment and date are not read here, as
// their own messages have already stored them. If no format button is checked, the type keeps its
// value.
void ReadFields(HWND dialog)
{
    for (int i = 0; i < 6; i++)
        *FieldFlag(i) = IsDlgButtonChecked(dialog, FieldChecks[i]) == BST_CHECKED;
    // month and day are always shown
    DateState.fields.showMonth = DateState.fields.showDay = 1;
    CheckDlgButton(dialog, IDC_DATE_SHOW_MONTH, BST_CHECKED);
    CheckDlgButton(dialog, IDC_DATE_SHOW_DAY, BST_CHECKED);
    for (int i = 0; i < 4; i++)
        if (IsDlgButtonChecked(dialog, IDC_DATE_FORMAT_FIRST + i) == BST_CHECKED)
            DateState.fields.type = i;
}

void ChooseDateFont(HWND dialog)
{
    // The font dialog works on a copy, so cancelling it leaves the font in use unchanged.
    LOGFONTA font = DateState.font;
    CHOOSEFONTA choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = dialog;
    choice.lpLogFont = &font;
    choice.rgbColors = DateState.colour;
    // CF_EFFECTS makes the font dialog offer a colour as well, which is why rgbColors is read back
    // together with the font.
    choice.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    choice.nSizeMin = 6;
    choice.nSizeMax = 72;
    if (ChooseFontA(&choice)) {
        DateState.font = font;
        DateState.colour = choice.rgbColors;
    }
}

BOOL OnDateInit(HWND dialog, char* result)
{
    CenterWindow(dialog);
    BeginModalState();
    DateState.result = result;
    DateState.rendered = nullptr;
    ReadDateSettings();
    HWND placeholder = GetDlgItem(dialog, IDC_DATE_PREVIEW);
    GetWindowRect(placeholder, &DateState.preview);
    // The placeholder's rectangle is turned from screen into client coordinates, as painting and
    // invalidating need it. This comes before the controls are filled, since setting the comment
    // text can already send a change message that repaints the box.
    MapWindowPoints(nullptr, dialog, (POINT*)&DateState.preview, 2);
    HWND calendar = GetDlgItem(dialog, IDC_DATE_CALENDAR);
    SendMessageA(calendar, MCM_SETCURSEL, 0, (LPARAM)&DateState.fields.date);
    HWND weather = GetDlgItem(dialog, IDC_DATE_WEATHER);
    for (int i = 0; i < 4; i++) {
        char name[32];
        // The names are added in the order of their string ids, so the place in the box is the
        // weather number itself.
        SendMessageA(weather, CB_ADDSTRING, 0, (LPARAM)LoadProgramString(IDS_WEATHER_FINE + i, name, sizeof(name)));
    }
    SendMessageA(weather, CB_SETCURSEL, (WPARAM)DateState.fields.weather, 0);
    // 127 characters is the limit for typing; the handler of the edit field cuts to the buffer
    // size as well.
    SendDlgItemMessageA(dialog, IDC_DATE_COMMENT, EM_LIMITTEXT, 127, 0);
    SetDlgItemTextA(dialog, IDC_DATE_COMMENT, DateState.fields.comment);
    // A profile may hold 0 for month or day, so both are set again before the check boxes are
    // filled.
    DateState.fields.showMonth = DateState.fields.showDay = 1;
    ShowFields(dialog);
    return TRUE;
}

// The kept line as a PNG whose background is transparent; 1 with the result path set.
int SaveDateClipArt(void)
{
    if (!DateState.rendered)
        return 0;
    void* dib = DibFromBitmap(DateState.rendered, nullptr, 24);
    if (!dib)
        return 0;
    char path[MAX_PATH];
    int ok = 0;
    if (CreateZelmioTempFileName(ProgramState.TempFolder, path)) {
        ChangeFileExtension(path, "png");
        // The transparent colour is read from the corner pixel, which lies in the margin round the
        // text. Taking it from the picture rather than from the background field keeps it exact
        // when the screen's colour depth has changed the colour. The file must also be found on
        // disk for the save to count.
        ok = SaveImage(path, dib, 75, 0, GetDibPixel(dib, 0, 0), 0) && CheckFileExistence(path) == 1;
        if (ok)
            lstrcpynA(DateState.result, path, MAX_PATH);
        else
            DeleteFileA(path);
    }
    FreePtr(&dib);
    return ok;
}

// The line is rendered again, as the kept bitmap dates from the last paint and may lag behind the
// controls. The dialog ends with 1 even if saving failed, so the caller has to look at the path
// and not just at the return value.
void OnDateOk(HWND dialog)
{
    ReadFields(dialog);
    WriteDateSettings();
    HDC screen = GetDC(dialog);
    RenderDateLine(screen);
    ReleaseDC(dialog, screen);
    SaveDateClipArt();
    EndDialog(dialog, 1);
}

} // namespace

INT_PTR CALLBACK DateClipArtDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: return OnDateInit(dialog, (char*)lp);
    case WM_DESTROY:
        if (DateState.rendered)
            DeleteObject(DateState.rendered);
        DateState.rendered = nullptr;
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintDatePreview(dialog, dc);
        EndPaint(dialog, &ps);
        // The paint has been handled fully, so the default dialog handling must not do it again.
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lp;
        if (n->idFrom == IDC_DATE_CALENDAR && n->code == MCN_SELCHANGE) {
            const NMSELCHANGE* change = (const NMSELCHANGE*)lp;
            DateState.fields.date = change->stSelStart;
            RepaintPreview(dialog);
        }
        return FALSE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: OnDateOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_CLIP_ART_FONT:
            ChooseDateFont(dialog);
            RepaintPreview(dialog);
            return TRUE;
        case IDC_DATE_WEATHER:
            if (HIWORD(wp) == CBN_SELCHANGE) {
                int weather = (int)SendDlgItemMessageA(dialog, IDC_DATE_WEATHER, CB_GETCURSEL, 0, 0);
                // A box without selection gives -1, which is taken as the first weather.
                DateState.fields.weather = weather >= 0 && weather <= 3 ? weather : 0;
                RepaintPreview(dialog);
            }
            return TRUE;
        case IDC_DATE_COMMENT:
            if (HIWORD(wp) == EN_CHANGE) {
                GetDlgItemTextA(dialog, IDC_DATE_COMMENT, DateState.fields.comment, sizeof(DateState.fields.comment));
                RepaintPreview(dialog);
            }
            return TRUE;
        default:
            // Clicks on the check boxes and format buttons all arrive here, and each rereads the
            // whole set. ReadFields also puts the month and day checks back at once when the user
            // clears them.
            if (HIWORD(wp) == BN_CLICKED) {
                ReadFields(dialog);
                RepaintPreview(dialog);
                return TRUE;
            }
        }
        break;
    }
    return FALSE;
}
