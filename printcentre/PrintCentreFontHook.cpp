// The print centre's font dialogs: the hook that hides the size box.
#include "PrintCentreFontHook.h"

// The font dialog's size box (cmb3) and its label (stc3) hidden.
UINT_PTR CALLBACK FontDialogHookProc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        ShowWindow(GetDlgItem(dialog, 0x472), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, 0x442), SW_HIDE);
    }
    return 0;
}
