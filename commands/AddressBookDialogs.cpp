// The address-book dialog over a working copy of the book, and the entry dialog.
#include "AddressBook.h"
#include "MailDialogs.h"
#include "MailDialogIds.h"
#include "FileDialogs.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Runs two modal dialogs. The larger one loads the book, edits its own copy of the entries, and on
// IDOK or IDC_ADDR_CC puts that copy back into AddressBook, which WM_DESTROY then saves. Cancel
// reloads the book first, so the same save writes what the file held. New and Edit open the entry
// dialog over a temporary record and store it when that dialog answers 1. List box and vector are
// tied together by the entry index kept as item data, which must be corrected whenever an entry is
// removed.
extern std::vector<AddressBookEntry>* AddressBookBeingEdited;

// Lives on the stack of RunAddressBookDialog; the dialog keeps a pointer to it, which holds
// because DialogBoxParamA returns after the window is gone.
struct AddressBookDialogState {
    // The caller's record. It is written on IDOK and IDC_ADDR_CC without a null test, so it must
    // be given.
    AddressBookEntry* out;
    std::vector<AddressBookEntry> working;
};

// Each list item keeps its entry's index, so two entries of the same name stay apart.
static int SelectedEntry(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_ADDR_LIST);
    LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // Nothing is selected, as in an empty list; callers test for a negative index before they
    // touch the vector.
    if (item == LB_ERR)
        return -1;
    return (int)SendMessageA(list, LB_GETITEMDATA, (WPARAM)item, 0);
}

static void ShowSelectedAddress(HWND dialog, AddressBookDialogState* s)
{
    int e = SelectedEntry(dialog);
    SetDlgItemTextA(dialog, IDC_ADDR_ADDRESS,
                    e >= 0 && e < (int)s->working.size() ? s->working[e].address : "");
}

static void SelectItem(HWND dialog, AddressBookDialogState* s, int item)
{
    SendDlgItemMessageA(dialog, IDC_ADDR_LIST, LB_SETCURSEL, (WPARAM)item, 0);
    ShowSelectedAddress(dialog, s);
}

// Finds the list position of an entry by its item data. The position can differ from the vector
// index, for example when the box sorts its names.
static int ItemOfEntry(HWND dialog, int entry)
{
    HWND list = GetDlgItem(dialog, IDC_ADDR_LIST);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++)
        if ((int)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0) == entry)
            return i;
    return -1;
}

static void FillAddressList(HWND dialog, AddressBookDialogState* s)
{
    HWND list = GetDlgItem(dialog, IDC_ADDR_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < s->working.size(); i++) {
        // The box answers with the position where it put the name, or a negative error; the index
        // is attached to that position, not to i.
        LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)s->working[i].name);
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)i);
    }
    // A refill moves the selection back to item 0, and an empty book clears the address shown.
    if (!s->working.empty())
        SelectItem(dialog, s, 0);
    else
        SetDlgItemTextA(dialog, IDC_ADDR_ADDRESS, "");
}

static void OnAddressBookDelete(HWND dialog, AddressBookDialogState* s)
{
    // Entry index and list position are both taken before anything is removed, since each is
    // needed for its own container.
    int e = SelectedEntry(dialog);
    if (e < 0)
        return;
    HWND list = GetDlgItem(dialog, IDC_ADDR_LIST);
    int item = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    s->working.erase(s->working.begin() + e);
    SendMessageA(list, LB_DELETESTRING, (WPARAM)item, 0);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) { // later entries moved down by one
        int d = (int)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
        // With five entries and e = 2, the items holding 3 and 4 now hold 2 and 3. Without this
        // they would point one entry too far, the last one past the end.
        if (d > e)
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)i, (LPARAM)(d - 1));
    }
    if (count == 0) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        // The selection stays at the same position, which now shows the next item. After item 4 of
        // five is deleted, count is 4 and item 3 is selected.
        SetDlgItemTextA(dialog, IDC_ADDR_ADDRESS, "");
    } else
        SelectItem(dialog, s, item < count ? item : count - 1);
}

static void OnAddressBookCommand(HWND dialog, AddressBookDialogState* s, int id, int code)
{
    switch (id) {
    case IDC_ADDR_LIST:
        if (code == LBN_SELCHANGE)
            ShowSelectedAddress(dialog, s);
        break;
    case IDC_ADDR_NEW: {
        AddressBookEntry e = {};
        if (RunAddressEntryDialog(dialog, &e)) {
            s->working.push_back(e);
            FillAddressList(dialog, s);
        }
        break;
    }
    case IDC_ADDR_EDIT: {
        int e = SelectedEntry(dialog);
        if (e < 0)
            break;
        // The entry dialog works on a copy, so cancelling leaves the entry as it was.
        AddressBookEntry edited = s->working[e];
        if (RunAddressEntryDialog(dialog, &edited)) {
            s->working[e] = edited;
            HWND list = GetDlgItem(dialog, IDC_ADDR_LIST);
            // A list box cannot change an item's text in place, so the item is removed and added
            // again. The entry keeps its slot e in the vector; the position alone may change.
            SendMessageA(list, LB_DELETESTRING, (WPARAM)ItemOfEntry(dialog, e), 0);
            LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)edited.name);
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)e);
            SelectItem(dialog, s, (int)item);
        }
        break;
    }
    case IDC_ADDR_DELETE: OnAddressBookDelete(dialog, s); break;
    case IDC_ADDR_CSV: {
        char path[MAX_PATH] = "";
        if (ShowOpenFileDialog(dialog, path, nullptr, IDS_CSV_FILE_FILTER, IDS_CSV_OPEN_TITLE)) {
            // The import adds to whatever book this pointer names, so it is aimed at the working
            // copy for the call and set back to AddressBook afterwards.
            AddressBookBeingEdited = &s->working;
            int added = ImportAddressBookCsv(dialog, path);
            AddressBookBeingEdited = &AddressBook;
            if (added)
                FillAddressList(dialog, s);
        }
        break;
    }
    case IDOK:
    case IDC_ADDR_CC: {
        int e = SelectedEntry(dialog);
        // Cleared first, so closing without a selection gives the caller two empty texts.
        ZeroMemory(s->out, sizeof(*s->out));
        if (e >= 0) {
            lstrcpynA(s->out->name, s->working[e].name, sizeof(s->out->name));
            // The address comes from the edit field, so text typed over it goes to the caller and
            // not into the book.
            GetDlgItemTextA(dialog, IDC_ADDR_ADDRESS, s->out->address, sizeof(s->out->address));
        }
        // Must come before WM_DESTROY, which clears the working copy and saves AddressBook.
        AddressBook = s->working;
        EndDialog(dialog, id == IDOK ? 1 : 2);
        break;
    }
    case IDCANCEL:
        LoadAddressBook(); // the working copy is dropped: the file's book is saved back as it was
        EndDialog(dialog, 0);
        break;
    }
}

INT_PTR CALLBACK AddressBookDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null for messages that arrive before WM_INITDIALOG stores the pointer, hence the tests of s
    // below.
    AddressBookDialogState* s = (AddressBookDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        s = (AddressBookDialogState*)lp;
        CenterWindow(dialog);
        LoadAddressBook();
        s->working = AddressBook;
        // 127 characters and the closing NUL fill the 128-byte field.
        SendDlgItemMessageA(dialog, IDC_ADDR_ADDRESS, EM_LIMITTEXT, 127, 0);
        FillAddressList(dialog, s);
        return TRUE;
    case WM_COMMAND:
        if (s)
            OnAddressBookCommand(dialog, s, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_CLOSE:
        if (s)
            OnAddressBookCommand(dialog, s, IDCANCEL, 0);
        return TRUE;
    case WM_DESTROY:
        if (s)
            s->working.clear();
        SaveAddressBook();
        return FALSE;
    }
    return FALSE;
}

int RunAddressBookDialog(HWND owner, int forDelivery, AddressBookEntry* out)
{
    AddressBookDialogState state;
    state.out = out;
    return (int)DialogBoxParamA(ProgramState.Instance, forDelivery ? "ADDRBOOKDIALOG2" : "ADDRBOOKDIALOG",
                                owner, AddressBookDlgProc, (LPARAM)&state);
}

INT_PTR CALLBACK AddressEntryDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    AddressBookEntry* e = (AddressBookEntry*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        e = (AddressBookEntry*)lp;
        CenterWindow(dialog);
        SendDlgItemMessageA(dialog, IDC_ADDR_NAME, EM_LIMITTEXT, 127, 0);
        SendDlgItemMessageA(dialog, IDC_ADDR_ADDRESS, EM_LIMITTEXT, 127, 0);
        SetDlgItemTextA(dialog, IDC_ADDR_NAME, e->name);
        SetDlgItemTextA(dialog, IDC_ADDR_ADDRESS, e->address);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            AddressBookEntry taken = {};
            GetDlgItemTextA(dialog, IDC_ADDR_NAME, taken.name, sizeof(taken.name));
            GetDlgItemTextA(dialog, IDC_ADDR_ADDRESS, taken.address, sizeof(taken.address));
            // OK with an empty name or address leaves the dialog open. The caller's record is
            // written when both are present, so cancelling never changes it.
            if (taken.name[0] && taken.address[0]) {
                *e = taken;
                EndDialog(dialog, 1);
            }
        } else if (LOWORD(wp) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

int RunAddressEntryDialog(HWND owner, AddressBookEntry* entry)
{
    return (int)DialogBoxParamA(ProgramState.Instance, "ADDNEWADDRDIALOG", owner, AddressEntryDlgProc,
                                (LPARAM)entry);
}
