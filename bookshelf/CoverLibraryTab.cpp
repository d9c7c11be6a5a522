// The cover catalogue tab: the catalogue is built the first time its check is turned on.
#include "CoverLibraryTab.h"
#include "AlbumSettingsIds.h"
#include "CoverLibraryDialog.h"
#include "AlbumRecord.h"
#include "AlbumCovers.h"
#include "CoverLibrary.h"
#include "DesignStringIds.h"
#include "MessageBoxes.h"
#include "Common.h"
#include <string.h>

// Lets the user replace an album's whole cover set from a catalogue shown on a dialog page. The
// page procedure measures a placeholder control, builds the catalogue in its place when the check
// is first set, and afterwards shows or hides it. The selection stays in this static state until
// ApplyCoverLibraryTab reads it and frees everything, so the state serves one page at a time.
static CoverCatalogueState Library;
static int LibraryChange;
static RECT LibraryPlace;

// The window is destroyed before the catalogue state is freed, and the shared CoverCatalogue
// pointer is cleared only when it points here. LibraryChange is left as it is, which lets the
// manage command rebuild afterwards.
void FreeCoverLibraryTab(void)
{
    if (Library.window && IsWindow(Library.window))
        DestroyWindow(Library.window);
    FreeCoverCatalogue(&Library);
    if (CoverCatalogue == &Library)
        CoverCatalogue = nullptr;
    memset(&Library, 0, sizeof(Library));
}

static void ShowCatalogue(HWND page, int show)
{
    int mode = show ? SW_SHOW : SW_HIDE;
    if (Library.window)
        ShowWindow(Library.window, mode);
    ShowWindow(GetDlgItem(page, IDC_CATALOGUE_PROMPT), mode);
    ShowWindow(GetDlgItem(page, IDC_CATALOGUE_MANAGE), mode);
}

// Clearing the check only hides the catalogue, so setting it again shows the same one. A failed
// build resets both the check and the flag, so nothing is applied later.
static void OnChangeCheck(HWND page)
{
    LibraryChange = IsDlgButtonChecked(page, IDC_CATALOGUE_CHANGE) == BST_CHECKED;
    if (LibraryChange && !Library.window) {
        if (!BuildCoverCatalogue(page, &LibraryPlace, &Library)) {
            FreeCoverLibraryTab();
            ShowError(page, IDS_COVER_LIBRARY_EMPTY);
            CheckDlgButton(page, IDC_CATALOGUE_CHANGE, BST_UNCHECKED);
            LibraryChange = 0;
        }
    }
    ShowCatalogue(page, LibraryChange);
}

INT_PTR CALLBACK CoverLibraryTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        FreeCoverLibraryTab();
        LibraryChange = 0;
        HWND place = GetDlgItem(page, IDC_CATALOGUE_PLACE);
        GetWindowRect(place, &LibraryPlace);
        // The rectangle is mapped as two points, from screen to page coordinates.
        MapWindowPoints(nullptr, page, (POINT*)&LibraryPlace, 2);
        ShowWindow(place, SW_HIDE);
        ShowCatalogue(page, 0);
        return TRUE;
    }
    case WM_MOUSEWHEEL:
        if (Library.window)
            SendMessageA(Library.window, WM_MOUSEWHEEL, wp, lp);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: SetBkMode((HDC)wp, TRANSPARENT); return (INT_PTR)GetSysColorBrush(COLOR_WINDOW);
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_CATALOGUE_CHANGE) {
            OnChangeCheck(page);
        } else if (LOWORD(wp) == IDC_CATALOGUE_MANAGE) {
            FreeCoverLibraryTab();
            ShowCoverLibraryDialog(page);
            // a fresh catalogue is built the next time the check asks for it
            if (LibraryChange)
                OnChangeCheck(page);
        }
        return TRUE;
    default: return FALSE;
    }
}

void ApplyCoverLibraryTab(HWND owner, AlbumRecord* album, int ask)
{
    int chosen = Library.selected;
    // A freed state has selected 0, so the cells test is what rules it out. The question is the
    // last condition and appears only when there is something to apply.
    if (LibraryChange && Library.cells && chosen >= 0 && chosen < Library.cellCount &&
        !Library.cells[chosen].marked && (!ask || AskQuestion(owner, IDS_REALLY_CHANGE_COVER))) {
        // For the first cells the index itself is the style number.
        if (chosen < COVER_CATALOGUE_STYLE_CELLS)
            SetAlbumCoverStyle(album, chosen);
        else if (CheckFileExistence(Library.cells[chosen].frontPath) == 1)
            ApplyLibraryCover(album, Library.cells[chosen].frontPath);
    }
    FreeCoverLibraryTab();
    LibraryChange = 0;
}
