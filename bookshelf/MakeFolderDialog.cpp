// MKDIRDIALOG: the name of a new folder; the parameter is a 260-byte buffer, initial text in, name out.
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "Common.h"

// Asks for a folder name and stores it in the caller's buffer, which must outlive the dialog
// because its address is kept in DWLP_USER from WM_INITDIALOG until OK.
INT_PTR CALLBACK MakeFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        const char* name = (const char*)lp;
        // One less than the buffer leaves room for the terminator: 259 bytes of text and a zero
        // fill all 260.
        SendDlgItemMessageA(dialog, IDC_MAKE_FOLDER_NAME, EM_LIMITTEXT, MAX_PATH - 1, 0);
        if (name && name[0])
            SetDlgItemTextA(dialog, IDC_MAKE_FOLDER_NAME, name);
        CenterWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: {
            char* name = (char*)GetWindowLongPtrA(dialog, DWLP_USER);
            if (name)
                GetDlgItemTextA(dialog, IDC_MAKE_FOLDER_NAME, name, MAX_PATH);
            // An empty field ends with 1 as well, so the caller has to look at the name itself.
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}
