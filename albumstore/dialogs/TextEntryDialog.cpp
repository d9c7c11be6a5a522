// The store's dialogs of one edit box.
#include "TextEntryDialog.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"

namespace {

// Runs a modal dialog around one edit box for a caller's TextEntry, which has to outlive the
// dialog: its text fills the box, OK passes the typed text to the optional accept callback, and
// only accepted text is copied back.
INT_PTR CALLBACK TextEntryDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    TextEntry* entry = (TextEntry*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        entry = (TextEntry*)lp;
        BeginModalState();
        CenterWindow(dialog);
        SendDlgItemMessageA(dialog, entry->edit, EM_LIMITTEXT, (WPARAM)entry->limit, 0);
        SetDlgItemTextA(dialog, entry->edit, entry->text);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            char typed[MAX_PATH];
            GetDlgItemTextA(dialog, entry->edit, typed, MAX_PATH);
            // A refusal leaves the dialog open for another try. accept may also rewrite typed in
            // place, within its MAX_PATH bytes.
            if (entry->accept && !entry->accept(typed))
                return TRUE;
            // Cuts to the caller's buffer size; on Cancel the caller's text stays as it was.
            lstrcpynA(entry->text, typed, entry->size);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_DESTROY: EndModalState(nullptr); break;
    }
    return FALSE;
}

} // namespace

int AskTextEntry(HWND owner, const char* templateName, TextEntry* entry)
{
    return DialogBoxParamA(ProgramState.Instance, templateName, owner, TextEntryDialogProc, (LPARAM)entry) ==
           IDOK;
}
