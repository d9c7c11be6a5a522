// The two text-entry dialogs (editing a text, adding a page text) and fitting a font to a box.
#include "TextDialogs.h"
#include "ProfileWriters.h"
#include "StringIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <commdlg.h>
#include <string.h>

// Runs two modal text-entry dialogs over a caller's TextEntryRecord and finds the largest font
// height for a box. WM_INITDIALOG keeps the record pointer in a static, and later messages work on
// the record through it. Both dialogs share the font chooser, the copying of the edit's text and
// the modal set-up, which WM_DESTROY undoes. EndDialog hands the caller 1 for OK and 0 for cancel.
enum {
    IDC_TEXTEDIT = 13620,
    IDC_TEXTFONT = 13621,
    IDC_HORIZONTAL = 13622,
    IDC_VERTICAL = 13618,
    IDC_FREETEXT = 13624,
    TEXT_LIMIT = 1024,
    FREE_TEXT_LIMIT = 128,   // bytes: 128 single-byte or 64 double-byte characters
    IDC_FONTSIZELIST = 1138, // the system font dialog's size list and its label
    IDC_FONTSIZELABEL = 1090,
};

// Tries heights upwards from 1 until the measured text reaches the box in either direction. If 17
// is the first height to fail, the font gets 16 and the result is 18. When even height 1 fails,
// the font still gets 1 and the result is 2.
int FitFontHeight(HDC dc, const char* text, LOGFONTA* font, int boxWidth, int boxHeight)
{
    int len = text ? lstrlenA(text) : 0;
    // a height never fits past the box's own height, the cap only guards odd font mappers
    int limit = (boxHeight > 0 ? boxHeight : 0) + 2;
    if (limit > 4096)
        limit = 4096;
    // A box height of 20 gives limit 22, so at most heights 1 to 21 are tried.
    int best = 1, h = 1;
    for (; h < limit; h++) {
        LOGFONTA trial = *font;
        trial.lfHeight = h;
        HFONT f = CreateFontIndirectA(&trial);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size = { 0, 0 };
        GetTextExtentPoint32A(dc, text ? text : "", len, &size);
        // The trial font has to leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(f);
        if (size.cx >= boxWidth || size.cy >= boxHeight)
            break;
        best = h;
    }
    font->lfHeight = best;
    return h + 1;
}

// Hides the size choice, because ChooseTextFont discards the height that the font dialog returns.
static UINT_PTR CALLBACK TextFontHookProc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        ShowWindow(GetDlgItem(dialog, IDC_FONTSIZELIST), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, IDC_FONTSIZELABEL), SW_HIDE);
        CenterWindow(dialog);
    }
    // Zero lets the font dialog process the message itself as well.
    return 0;
}

// The font dialog on a copy: face, style and colour come back, the height is the caller's.
static int ChooseTextFont(HWND owner, TextEntryRecord* record)
{
    LOGFONTA font = record->font;
    font.lfHeight = 32;
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &font;
    cf.Flags = CF_TTONLY | CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    cf.rgbColors = record->colour;
    cf.lpfnHook = TextFontHookProc;
    // Cancelling leaves the record untouched, since the dialog worked on the local copy.
    if (!ChooseFontA(&cf))
        return 0;
    LONG height = record->font.lfHeight;
    record->font = font;
    record->font.lfHeight = height;
    record->colour = cf.rgbColors;
    return 1;
}

// The edit's text into the record's block, grown to fit; 0 when memory runs out.
static int TakeEditText(HWND dialog, TextEntryRecord* record)
{
    HWND edit = GetDlgItem(dialog, IDC_TEXTEDIT);
    int len = GetWindowTextLengthA(edit);
    // One byte more for the closing zero: 13 bytes of text need a block of 14.
    size_t need = (size_t)len + 1;
    if (!record->text || GetPtrLen(record->text) < need) {
        char* grown = (char*)ReAllocPtr(record->text, need);
        if (!grown) {
            ShowError(dialog, IDS_OUT_OF_MEMORY);
            return 0;
        }
        // Replaced only after success, so a failed growth leaves the record with its earlier block
        // and text.
        record->text = grown;
    }
    // Keeps the block a valid empty string should the read below copy nothing.
    record->text[0] = 0;
    GetWindowTextA(edit, record->text, (int)need);
    return 1;
}

// Shared start of both dialogs; each BeginModalState here is matched by the EndModalState in that
// dialog's WM_DESTROY.
static void BeginTextDialog(HWND dialog)
{
    BeginModalState();
    CenterWindow(dialog);
    // The limit holds for typing and pasting, not for text set by the program, so TakeEditText
    // measures the real length instead of relying on it.
    SendDlgItemMessageA(dialog, IDC_TEXTEDIT, EM_LIMITTEXT, TEXT_LIMIT, 0);
}

static TextEntryRecord* EditTextRecord; // one dialog of a kind at a time

INT_PTR CALLBACK EditTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        EditTextRecord = (TextEntryRecord*)lp;
        BeginTextDialog(dialog);
        SetDlgItemTextA(dialog, IDC_TEXTEDIT, EditTextRecord->text ? EditTextRecord->text : "");
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            // When memory runs out the dialog stays open with the typed text still in the edit.
            if (TakeEditText(dialog, EditTextRecord))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_TEXTFONT: ChooseTextFont(dialog, EditTextRecord); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    // Reached by OK, cancel and close alike, so the modal state ends once whichever way the dialog
    // goes.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); break;
    }
    return FALSE;
}

static TextEntryRecord* AddTextRecord;
// Remembers that the record came in with orientation -1, because WM_INITDIALOG overwrites that
// value with 0.
static int AddTextChoosesOrientation;

// Closes the dialog only when the text passes the checks; an empty edit is ignored without a
// message. The text is copied into the record before the checks, so a refused text stays there
// until the next OK overwrites it or cancel clears it.
static void OnAddTextOk(HWND dialog)
{
    TextEntryRecord* record = AddTextRecord;
    if (GetWindowTextLengthA(GetDlgItem(dialog, IDC_TEXTEDIT)) == 0)
        return;
    if (!TakeEditText(dialog, record))
        return;
    // The buttons are read again at each OK, so after a refusal the user can switch to another
    // orientation and keep the text.
    if (AddTextChoosesOrientation) {
        if (IsDlgButtonChecked(dialog, IDC_VERTICAL) == BST_CHECKED)
            record->orientation = 1;
        else if (IsDlgButtonChecked(dialog, IDC_FREETEXT) == BST_CHECKED)
            record->orientation = 2;
        else
            record->orientation = 0;
    }
    // Also applies when the caller preset orientation 2. The length is counted in bytes: 128 pass,
    // 129 are refused.
    if (record->orientation == 2) {
        if (lstrlenA(record->text) > FREE_TEXT_LIMIT) {
            ShowInformation(dialog, IDS_FREE_TEXT_TOO_LONG);
            return;
        }
        if (strstr(record->text, "\r\n")) {
            ShowInformation(dialog, IDS_FREE_TEXT_HAS_NEWLINE);
            return;
        }
    }
    EndDialog(dialog, 1);
}

// Empties the text as well, so a text refused by an earlier OK does not remain in the record.
static void OnAddTextCancel(HWND dialog)
{
    if (AddTextRecord->text)
        AddTextRecord->text[0] = 0;
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK AddTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        AddTextRecord = (TextEntryRecord*)lp;
        BeginTextDialog(dialog);
        AddTextChoosesOrientation = AddTextRecord->orientation == -1;
        if (AddTextChoosesOrientation) {
            AddTextRecord->orientation = 0;
            CheckDlgButton(dialog, IDC_HORIZONTAL, BST_CHECKED);
        } else {
            ShowWindow(GetDlgItem(dialog, IDC_HORIZONTAL), SW_HIDE);
            ShowWindow(GetDlgItem(dialog, IDC_VERTICAL), SW_HIDE);
            ShowWindow(GetDlgItem(dialog, IDC_FREETEXT), SW_HIDE);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: OnAddTextOk(dialog); return TRUE;
        case IDCANCEL: OnAddTextCancel(dialog); return TRUE;
        case IDC_TEXTFONT: {
            LONG height = AddTextRecord->font.lfHeight;
            // ChooseTextFont keeps the record's height, so the scale is applied here: height 40 at
            // scale 50 becomes 20.
            if (ChooseTextFont(dialog, AddTextRecord))
                AddTextRecord->font.lfHeight = MulDiv(height, AddTextRecord->scale, 100);
            return TRUE;
        }
        }
        break;
    case WM_CLOSE: OnAddTextCancel(dialog); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); break;
    }
    return FALSE;
}
