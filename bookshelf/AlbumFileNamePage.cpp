// The album settings' file-name page and the renaming it asks for, and the information page.
#include "AlbumCreation.h"
#include "AlbumSettingsIds.h"
#include "ShelfHost.h"
#include "AlbumRecord.h"
#include "AlbumItemMoves.h"
#include "AlbumItemRecord.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Two dialog procedures for tab pages, and the renaming that one of them asks for. FileNameTabProc
// keeps the choice and a checked prefix in the shared AlbumSettingsWork while the user types, and
// touches no file itself. RenameAlbumItemFiles gives the album's filled items numbered names in
// two passes. AlbumInfoTabProc puts off building its text until after its first paint.
static const char kBadNameCharacters[] = "\\/:,;*?\"<>|";

int RenameAlbumItemFiles(HWND owner, AlbumRecord* album, const char* prefix)
{
    // Empty frames count as steps too, so an album of 10 frames makes 20 steps over the two
    // passes.
    int progress = BeginProgress(owner, 2 * album->frameCount, 0), step = 0, ok = 1;
    DWORD tick = GetTickCount();
    // Pass 0 moves the files to names that begin with the tick count in hex, so that pass 1 finds
    // its own names free. In one pass, an item due to become img000001 could meet another item
    // still using that name.
    for (int pass = 0; pass < 2 && ok; pass++) {
        int counter = 1;
        for (int i = 0; i < album->frameCount; i++) {
            if (progress)
                StepProgress(++step);
            if (!IsItemFilled(album, i))
                continue;
            char name[MAX_PATH];
            if (pass == 0)
                snprintf(name, sizeof(name), "%lX%s%06d", (unsigned long)tick, prefix, counter++);
            else
                snprintf(name, sizeof(name), "%s%06d", prefix, counter++);
            if (!ChangeItemFileName(owner, album, i, name, 1)) {
                ok = 0;
                // A nonzero answer leaves ok at 0, which ends the outer loop too. Otherwise ok
                // goes back to 1 and the failed item's number is passed over in this pass.
                if (AskQuestion(owner, IDS_STOP_RENAMING))
                    break;
                ok = 1;
            }
        }
    }
    if (progress)
        EndProgress();
    return ok;
}

static int IsValidPrefix(const char* text)
{
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        // Both bytes of a double-byte character are skipped, since a trail byte can equal a
        // backslash (83 5C in code page 932). The p[1] test keeps a lone lead byte at the end from
        // carrying p past the terminator.
        if (IsDBCSLeadByte(*p) && p[1]) {
            p++;
            continue;
        }
        if (strchr(kBadNameCharacters, *p))
            return 0;
    }
    return 1;
}

static void ShowExample(HWND page)
{
    char text[600];
    const char* prefix = AlbumSettingsWork.renamePrefix;
    snprintf(text, sizeof(text), "%s000001, %s000002, ...", prefix, prefix);
    SetDlgItemTextA(page, IDC_NAME_EXAMPLE, text);
}

INT_PTR CALLBACK FileNameTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    switch (msg) {
    case WM_INITDIALOG:
        if (!w.renamePrefix[0])
            lstrcpyA(w.renamePrefix, "img");
        CheckRadioButton(page, IDC_NAME_KEEP, IDC_NAME_RENAME,
                         w.renameFiles ? IDC_NAME_RENAME : IDC_NAME_KEEP);
        SendDlgItemMessageA(page, IDC_NAME_PREFIX, EM_LIMITTEXT, 8, 0);
        SetDlgItemTextA(page, IDC_NAME_PREFIX, w.renamePrefix);
        ShowExample(page);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: SetBkMode((HDC)wp, TRANSPARENT); return (INT_PTR)GetSysColorBrush(COLOR_WINDOW);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_NAME_KEEP: w.renameFiles = 0; return TRUE;
        case IDC_NAME_RENAME: w.renameFiles = 1; return TRUE;
        case IDC_NAME_PREFIX:
            if (HIWORD(wp) == EN_CHANGE) {
                char text[16];
                GetDlgItemTextA(page, IDC_NAME_PREFIX, text, sizeof(text));
                if (!IsValidPrefix(text)) {
                    char message[512];
                    FormatProgramString(message, sizeof(message), IDS_BAD_FILE_NAME_PREFIX,
                                        kBadNameCharacters);
                    // The default goes into the workspace before the edit, because setting the
                    // edit's text sends EN_CHANGE again and runs this case with "img".
                    lstrcpyA(w.renamePrefix, "img");
                    SetDlgItemTextA(page, IDC_NAME_PREFIX, w.renamePrefix);
                    ShowErrorText(page, message);
                } else {
                    MakeCertainOfDBCS(text);
                    lstrcpynA(w.renamePrefix, text, sizeof(w.renamePrefix));
                }
                ShowExample(page);
            }
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

enum { UM_FILL_INFO = 0x7400 };

INT_PTR CALLBACK AlbumInfoTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    static int posted;
    switch (msg) {
    case WM_INITDIALOG: posted = 0; return TRUE;
    case WM_PAINT:
        // WM_PAINT can come many times, but posted lets one fill message through per dialog.
        // Posting it lets the page draw before the statistics are built.
        if (!posted) {
            posted = 1;
            PostMessageA(page, UM_FILL_INFO, 0, 0);
        }
        return FALSE;
    case UM_FILL_INFO: {
        char* text = nullptr;
        AlbumRecord* album = AlbumSettingsWork.album;
        if (album && BookshelfHost.BuildAlbumStatisticsText &&
            BookshelfHost.BuildAlbumStatisticsText(album, &text))
            SetDlgItemTextA(page, IDC_INFO_TEXT, text);
        FreePtr(&text);
        return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN: SetBkMode((HDC)wp, TRANSPARENT); return (INT_PTR)GetSysColorBrush(COLOR_WINDOW);
    default: return FALSE;
    }
}
