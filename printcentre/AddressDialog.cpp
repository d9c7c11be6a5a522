// The address dialog: recipient and sender pages that edit the address books record by record,
// the settings page (fonts, postal-code shifts), the CSV page, sorting and searching recipients,
// furigana from the IME, and adding the current card to the print list.
#include "PrintCentre.h"
#include "AddressIds.h"
#include "PrintCentreFontHook.h"
#include "MessageBoxes.h"
#include "TabPages.h"
#include "Common.h"
#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>
#include <algorithm>
#include <string.h>

// Runs the modal address dialog and stores each edit straight into the address books in memory.
// Typing on a record page arrives as EN_UPDATE, goes into the current record and restarts a
// one-second timer; when that fires, any requested postal lookup runs, the current card is
// synchronised and the view is redrawn. Navigation, sorting and removal change the table's
// position or order and then show the record again. The record pages share code through a sender
// flag and a table of control ids, and share guard and timer flags in Dlg. Adding to the print
// list or closing first settles pending timers.
enum { PAGE_TO, PAGE_FROM, PAGE_SET, PAGE_CSV, PAGE_COUNT };

// What distinguishes the recipient page from the sender page.
struct AddressPageIds {
    // The order of these members matters, because both tables below are filled by position.
    int furigana, name, postal1, postal2, address, telephone, fax, mobile, email, notes;
    int counter, add, remove, next, previous, next10, previous10;
    UINT_PTR timer;
};
static const AddressPageIds RecipientIds = {
    IDC_TO_FURIGANA, IDC_TO_NAME,   IDC_TO_POSTAL1, IDC_TO_POSTAL2, IDC_TO_ADDRESS, IDC_TO_TEL,
    IDC_TO_FAX,      IDC_TO_MOBILE, IDC_TO_EMAIL,   IDC_TO_NOTES,   IDC_TO_COUNTER, IDC_TO_ADD,
    IDC_TO_DELETE,   IDC_TO_NEXT,   IDC_TO_PREV,    IDC_TO_NEXT10,  IDC_TO_PREV10,  TIMER_ATENA_TO_SETTLE
};
// The two zeros are next10 and previous10: this page has no ten-step buttons, and OnPageCommand
// tests next10 for zero before comparing ids with them.
static const AddressPageIds SenderIds = { IDC_FROM_FURIGANA,
                                          IDC_FROM_NAME,
                                          IDC_FROM_POSTAL1,
                                          IDC_FROM_POSTAL2,
                                          IDC_FROM_ADDRESS,
                                          IDC_FROM_TEL,
                                          IDC_FROM_FAX,
                                          IDC_FROM_MOBILE,
                                          IDC_FROM_EMAIL,
                                          IDC_FROM_NOTES,
                                          IDC_FROM_COUNTER,
                                          IDC_FROM_ADD,
                                          IDC_FROM_DELETE,
                                          IDC_FROM_NEXT,
                                          IDC_FROM_PREV,
                                          0,
                                          0,
                                          TIMER_ATENA_FROM_SETTLE };

// The open dialog's state (one at a time, modal).
struct AddressDialogState {
    HWND dialog;
    HWND pages[PAGE_COUNT];
    // The three arrays are indexed by the sender flag, 0 recipient and 1 sender, which equals
    // PAGE_TO and PAGE_FROM. A guard of 1 means the program itself is filling the controls, so
    // their notifications must not be stored.
    int guard[2];
    // Set by the lookup button and consumed by OnSettle, which clears it whether or not an address
    // was found.
    int lookupPending[2];
    // 1 while edits still wait for OnSettle; closing the dialog or adding to the print list checks
    // it to settle them early.
    int timerPending[2];
};
static AddressDialogState Dlg;

// Needs PrintCentre to be set; the tables belong to its state and not to the dialog.
static AddressTable* TableOf(int sender)
{
    return sender ? &PrintCentre->AddressSide.Senders : &PrintCentre->AddressSide.Recipients;
}

// Returns null when there is no current record. The pointer goes straight into the table's record
// block, so fetch it again after records are added or removed. Senders are indexed directly by
// current, while a recipient's current is a display position that has to go through the order
// array.
static AddressRecord* RecordOf(int sender)
{
    AddressTable* t = TableOf(sender);
    if (!sender)
        return CurrentRecipient(t);
    return t->count > 0 && t->current >= 0 && t->current < t->count ? &t->records[t->current] : nullptr;
}

// The FALSE leaves the background unerased, which avoids flicker on frequent redraws.
static void RedrawView(void)
{
    if (PrintCentre && PrintCentre->ViewWindow)
        InvalidateRect(PrintCentre->ViewWindow, nullptr, FALSE);
}

static void RestartSettleTimer(HWND page, int sender)
{
    // Setting a timer whose id is already running restarts it, so continuous typing keeps
    // postponing the work until one second after the last change.
    SetTimer(page, sender ? TIMER_ATENA_FROM_SETTLE : TIMER_ATENA_TO_SETTLE, 1000, nullptr);
    Dlg.timerPending[sender] = 1;
}

// ---- sorting and searching

static int CompareText(const char* a, const char* b)
{
    return lstrcmpiA(a, b);
}

// Sorts record indexes and leaves the records where they are. The indexes start as 0, 1, 2 and so
// on and the sorts are stable, so records with equal keys keep their stored order. Orders without
// a case of their own, such as 0, keep the stored order throughout.
void SortAddressOrder(AddressTable* t)
{
    if (t->count <= 0 || !t->order)
        return;
    for (int i = 0; i < t->count; i++)
        t->order[i] = i;
    const AddressRecord* r = t->records;
    switch (t->sortOrder) {
    case 2:
        std::stable_sort(t->order, t->order + t->count, [r](int a, int b) {
            // A record without furigana is sorted by its name instead, so it takes a place among
            // the others and does not gather at the front.
            const char* ka = r[a].furigana[0] ? r[a].furigana : r[a].name;
            const char* kb = r[b].furigana[0] ? r[b].furigana : r[b].name;
            return CompareText(ka, kb) < 0;
        });
        break;
    case 3:
        // Group 0, meaning no group, comes first.
        std::stable_sort(t->order, t->order + t->count,
                         [r](int a, int b) { return r[a].group < r[b].group; });
        break;
    case 4:
        std::stable_sort(t->order, t->order + t->count, [r](int a, int b) {
            // Comparing as text gives numeric order because complete parts have a fixed number of
            // digits. The second part decides only between equal first parts: 100-0005 comes
            // before 100-0010, and both come before 101-0001. An empty part sorts first.
            int c = strcmp(r[a].postal1, r[b].postal1);
            return c ? c < 0 : strcmp(r[a].postal2, r[b].postal2) < 0;
        });
        break;
    case 5:
        std::stable_sort(t->order, t->order + t->count,
                         [r](int a, int b) { return CompareText(r[a].address, r[b].address) < 0; });
        break;
    default: break;
    }
    // The old display position would now point at some other record, so the display restarts at
    // the first one.
    t->current = 0;
}

// The field numbers are the positions of the radio buttons in the search dialog, so the two must
// be changed together. Only the first postal part can be searched, and a number outside 0 to 7
// means the notes.
static const char* SearchField(const AddressRecord& r, int field)
{
    switch (field) {
    case 0: return r.furigana;
    case 1: return r.name;
    case 2: return r.postal1;
    case 3: return r.address;
    case 4: return r.telephone;
    case 5: return r.fax;
    case 6: return r.mobile;
    case 7: return r.email;
    default: return r.notes;
    }
}

// Moves the matches to the front and hides nothing: the first pass writes the matching indexes,
// the second the remaining ones, each in stored order. With four records of which 1 and 3 match,
// order becomes 1, 3, 0, 2. Both passes must use the same test, so that every index is written
// exactly once and n ends at count. An empty text leaves the order as it was.
void SearchAddressOrder(AddressTable* t, const char* text, int field)
{
    if (!text || !*text || t->count <= 0 || !t->order)
        return;
    int n = 0;
    for (int i = 0; i < t->count; i++)
        if (IsStrStr(SearchField(t->records[i], field), text))
            t->order[n++] = i;
    for (int i = 0; i < t->count; i++)
        if (!IsStrStr(SearchField(t->records[i], field), text))
            t->order[n++] = i;
    t->current = 0;
}

void SearchAddressTable(const char* text, int field)
{
    SearchAddressOrder(&PrintCentre->AddressSide.Recipients, text, field);
}

INT_PTR CALLBACK SearchAddressDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(d);
        // Nine consecutive ids; the second, the name, is preselected.
        CheckRadioButton(d, IDC_SEARCH_FIRST, IDC_SEARCH_FIRST + 8, IDC_SEARCH_FIRST + 1);
        SendDlgItemMessageA(d, IDC_ADDR_SEARCH_TEXT, EM_LIMITTEXT, 255, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            char text[256];
            GetDlgItemTextA(d, IDC_ADDR_SEARCH_TEXT, text, sizeof(text));
            // An empty text counts as a cancel and leaves the order unchanged.
            if (!text[0]) {
                EndDialog(d, 0);
                return TRUE;
            }
            int field = 1;
            for (int k = 0; k < 9; k++)
                if (IsDlgButtonChecked(d, IDC_SEARCH_FIRST + k) == BST_CHECKED)
                    field = k;
            // The search works on the recipients, whichever window opened the dialog.
            SearchAddressTable(text, field);
            EndDialog(d, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(d, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Applies the chosen order to the recipients. Order 1 is the search, which has no key to sort by:
// with ask set, the user is asked for a text and the dialog procedure rearranges the order itself.
// Both ways end at display position 0, even when the search is cancelled, so a caller that wants
// to keep its position must save it first.
void SortAddressTable(HWND owner, int ask)
{
    AddressTable* t = &PrintCentre->AddressSide.Recipients;
    if (t->count <= 0)
        return;
    if (t->sortOrder == 1) {
        if (ask)
            DialogBoxParamA(GetModuleHandleA(nullptr), "SRCHATENADATADIALOG", owner, SearchAddressDlgProc, 0);
        t->current = 0;
        return;
    }
    SortAddressOrder(t);
}

// ---- the recipient and sender pages

static void ShowRecord(HWND page, int sender)
{
    const AddressPageIds& ids = sender ? SenderIds : RecipientIds;
    AddressTable* t = TableOf(sender);
    const AddressRecord* r = RecordOf(sender);
    static const AddressRecord empty = {};
    if (!r)
        r = &empty;
    // Setting an edit's text can send EN_UPDATE at once. Without the guard, OnPageCommand would
    // treat that as typing and write the text back into the record.
    Dlg.guard[sender] = 1;
    SetDlgItemTextA(page, ids.furigana, r->furigana);
    SetDlgItemTextA(page, ids.name, r->name);
    SetDlgItemTextA(page, ids.postal1, r->postal1);
    SetDlgItemTextA(page, ids.postal2, r->postal2);
    SetDlgItemTextA(page, ids.address, r->address);
    SetDlgItemTextA(page, ids.telephone, r->telephone);
    SetDlgItemTextA(page, ids.fax, r->fax);
    SetDlgItemTextA(page, ids.mobile, r->mobile);
    SetDlgItemTextA(page, ids.email, r->email);
    SetDlgItemTextA(page, ids.notes, r->notes);
    char counter[32];
    // Shown counting from one: position 2 of 5 records gives "3/5", an empty table "0/0".
    wsprintfA(counter, "%d/%d", t->count ? t->current + 1 : 0, t->count);
    SetDlgItemTextA(page, ids.counter, counter);
    if (!sender) {
        // A value outside the list, as a damaged file could hold, is shown as group 0 or as no
        // honorific; the record itself keeps its value until the user chooses another.
        SendDlgItemMessageA(page, IDC_TO_GROUP, CB_SETCURSEL, r->group < ADDR_GROUP_COUNT ? r->group : 0, 0);
        SendDlgItemMessageA(
            page, IDC_TO_HONORIFIC, CB_SETCURSEL,
            r->honorific < ADDR_HONORIFIC_COUNT ? (int)r->honorific : (int)ADDR_HONORIFIC_NONE, 0);
    }
    Dlg.guard[sender] = 0;
    RestartSettleTimer(page, sender);
}

// The guard and timer arguments are ignored; ShowRecord uses the flags in Dlg and the page's own
// timer.
void ShowRecipientRecord(HWND page, int*, UINT_PTR)
{
    ShowRecord(page, 0);
}

void ShowSenderRecord(HWND page, int*, UINT_PTR)
{
    ShowRecord(page, 1);
}

// The texts must have consecutive string ids starting at firstString. An item's index is the value
// stored in the record or in sortOrder, so the combo has to keep the order in which the texts are
// added.
static void FillCombo(HWND page, int id, int firstString, int count, int selected)
{
    HWND combo = GetDlgItem(page, id);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int k = 0; k < count; k++) {
        char text[64];
        LoadProgramString(firstString + k, text, sizeof(text));
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
    SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

// The field of r that edit id stores into, with its limit; null for other controls.
static char* FieldOfEdit(const AddressPageIds& ids, AddressRecord* r, int id, int* limit, int* postal)
{
    *postal = 0;
    // The comma expressions set the limit and then return the field. When no id matches, limit
    // stays unset, so callers must test for null before using it.
    if (id == ids.furigana)
        return *limit = ADDR_FURIGANA_MAX, r->furigana;
    if (id == ids.name)
        return *limit = ADDR_NAME_MAX, r->name;
    if (id == ids.postal1)
        return *postal = 1, *limit = ADDR_POSTAL1_MAX, r->postal1;
    if (id == ids.postal2)
        return *postal = 1, *limit = ADDR_POSTAL2_MAX, r->postal2;
    if (id == ids.address)
        return *limit = ADDR_ADDRESS_MAX, r->address;
    if (id == ids.telephone)
        return *limit = ADDR_PHONE_MAX, r->telephone;
    if (id == ids.fax)
        return *limit = ADDR_PHONE_MAX, r->fax;
    if (id == ids.mobile)
        return *limit = ADDR_PHONE_MAX, r->mobile;
    if (id == ids.email)
        return *limit = ADDR_EMAIL_MAX, r->email;
    if (id == ids.notes)
        return *limit = ADDR_NOTES_MAX, r->notes;
    return nullptr;
}

// Does the delayed work after editing. It is called by the timer and also directly, when the
// dialog cannot wait for the second to pass.
static void OnSettle(HWND page, int sender)
{
    const AddressPageIds& ids = sender ? SenderIds : RecipientIds;
    // A window timer repeats until it is killed, so this makes it fire once per change.
    KillTimer(page, ids.timer);
    Dlg.timerPending[sender] = 0;
    AddressRecord* r = RecordOf(sender);
    // The first part must be complete, but the second may be missing: 100 and 0001 give the code
    // "1000001", 100 alone gives "100".
    if (r && Dlg.lookupPending[sender] && strlen(r->postal1) == 3) {
        char code[16];
        wsprintfA(code, "%s%s", r->postal1, r->postal2);
        if (LookUpPostalAddress(page, r->address, code, PrintCentre->AddressSide.PostalTable) == 1) {
            // The edit is refilled from the record after a successful lookup; the guard keeps this
            // from counting as typing and starting the timer again.
            Dlg.guard[sender] = 1;
            SetDlgItemTextA(page, ids.address, r->address);
            Dlg.guard[sender] = 0;
        }
    }
    Dlg.lookupPending[sender] = 0;
    SyncCurrentCard();
    RedrawView();
}

// Removes the shown record and stays at the same display position, so the following record moves
// into view.
static void RemoveCurrentRecord(HWND page, int sender)
{
    AddressTable* t = TableOf(sender);
    if (t->count <= 0)
        return;
    int position = t->current;
    // For recipients the display position has to be translated before the record block is touched:
    // with order 2, 0, 1 and position 0, record 2 is the one to remove.
    int index = sender ? t->current : (t->order ? t->order[t->current] : t->current);
    if (t->count == 1) {
        // The last record is blanked and not removed, so the page always has a record to type
        // into.
        memset(&t->records[0], 0, sizeof(AddressRecord));
    } else {
        // Closes the gap: with 5 records and index 2, the two records behind it move down by one.
        memmove(&t->records[index], &t->records[index + 1],
                (size_t)(t->count - index - 1) * sizeof(AddressRecord));
        t->count--;
    }
    if (!sender) {
        // Indexes behind the removed record have shifted, so the order is rebuilt from scratch and
        // then sorted again. With sort order 1 this opens the search dialog, and cancelling it
        // leaves the stored order.
        for (int i = 0; i < t->count; i++)
            t->order[i] = i;
        SortAddressTable(GetParent(page), 1);
    }
    // Comes after the sort, which resets current to 0. Removing at the last position steps back to
    // the new last one.
    t->current = position < t->count ? position : t->count - 1;
}

// Handles the notifications of both record pages, in three groups: typing in edits, choices in the
// recipient page's combos, then button clicks.
static void OnPageCommand(HWND page, int sender, int id, int code)
{
    const AddressPageIds& ids = sender ? SenderIds : RecipientIds;
    AddressTable* t = TableOf(sender);
    int limit, postal;
    AddressRecord* r = RecordOf(sender);
    // EN_UPDATE arrives at each change, so the record is up to date with every keystroke and needs
    // no separate save step when the user moves on.
    if (r && code == EN_UPDATE) {
        char* field = FieldOfEdit(ids, r, id, &limit, &postal);
        if (!field || Dlg.guard[sender])
            return;
        char typed[256];
        GetDlgItemTextA(page, id, typed, sizeof(typed));
        // The record receives the cleaned digits while the edit keeps what was typed: "12-" is
        // stored as "12".
        if (postal) {
            char digits[256];
            NormalisePostalText(typed, digits, limit);
            CopyFieldText(field, digits, limit);
        } else {
            CopyFieldText(field, typed, limit);
        }
        RestartSettleTimer(page, sender);
        return;
    }
    if (!sender && code == CBN_SELCHANGE) {
        if (Dlg.guard[0])
            return;
        int sel = (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
        if (sel < 0)
            return;
        // A new group does not move the record at once, even when sorted by group; it takes its
        // place at the next sort.
        if (id == IDC_TO_GROUP && r) {
            r->group = (uint8_t)sel;
        } else if (id == IDC_TO_HONORIFIC && r) {
            // The honorific is printed with the name, so the card has to be refreshed.
            r->honorific = (uint8_t)sel;
            RestartSettleTimer(page, 0);
        } else if (id == IDC_TO_SORT) {
            t->sortOrder = sel;
            SortAddressTable(GetParent(page), 1);
            ShowRecord(page, 0);
        }
        return;
    }
    if (code != BN_CLICKED)
        return;
    // Testing next10 first keeps the sender page's zero ids from matching a control with id 0.
    if (id == ids.next || id == ids.previous || (ids.next10 && (id == ids.next10 || id == ids.previous10))) {
        int step = id == ids.next ? 1 : id == ids.previous ? -1 : id == ids.next10 ? 10 : -10;
        int position = t->current + step;
        // The upper limit is applied before the lower one, so an empty table gives -1 and then 0.
        // With 8 records, +10 from position 3 ends at 7 and -10 at 0.
        if (position > t->count - 1)
            position = t->count - 1;
        if (position < 0)
            position = 0;
        t->current = position;
        ShowRecord(page, sender);
    } else if (id == ids.add) {
        AddressRecord empty = {};
        int old = t->count;
        if (AppendAddressRecord(page, t, &empty)) {
            // The new record's index is the old count. It is shown at the end of the display
            // order, whatever the sort order, until the next sort. A full table changes nothing.
            t->current = old;
            if (t->order)
                t->order[old] = old;
            ShowRecord(page, sender);
        }
    } else if (id == ids.remove) {
        RemoveCurrentRecord(page, sender);
        ShowRecord(page, sender);
    } else if (id == IDC_ADDR_LOOKUP && r) {
        if (!r->postal1[0])
            return;
        // Only a request: the lookup itself runs in OnSettle, when the timer fires.
        Dlg.lookupPending[sender] = 1;
        RestartSettleTimer(page, sender);
    }
}

// Furigana from the IME: the reading of what is typed into a name edit goes on after the text the
// furigana edit held when the composition started.
LRESULT CALLBACK NameEditImeProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC old = (WNDPROC)GetPropA(edit, "ZlNameEditProc");
    HWND page = GetParent(edit);
    int furiganaId = GetDlgCtrlID(edit) == IDC_TO_NAME ? IDC_TO_FURIGANA : IDC_FROM_FURIGANA;
    // Static because it has to last from the start message through all composition messages of one
    // conversion; it holds the furigana from before that conversion.
    static char remembered[51];
    if (msg == WM_IME_STARTCOMPOSITION) {
        GetDlgItemTextA(page, furiganaId, remembered, sizeof(remembered));
    } else if (msg == WM_IME_COMPOSITION && (lp & (GCS_RESULTREADSTR | GCS_COMPREADSTR))) {
        // Each message brings the reading so far, so it is joined to the remembered text and not
        // to the edit's present content. With "A" remembered, the readings "k" and "ka" give "Ak"
        // and then "Aka", where appending would give "Akka".
        char* reading = ImeGetCompositionStr(edit, lp);
        if (reading) {
            char joined[128], cut[64];
            char part[51];
            // At most 50 bytes of reading after at most 50 remembered ones fit into joined; the
            // second cut brings the sum down to the field's limit without splitting a double-byte
            // character.
            CopyFieldText(part, reading, 50);
            wsprintfA(joined, "%s%s", remembered, part);
            CopyFieldText(cut, joined, ADDR_FURIGANA_MAX);
            // No guard is set here on purpose of storage: the edit's EN_UPDATE takes the furigana
            // into the record just as typing does.
            SetDlgItemTextA(page, furiganaId, cut);
            FreePtr(&reading);
        }
    } else if (msg == WM_NCDESTROY && old) {
        // The last message the edit receives: the property is removed and the former procedure put
        // back, and the local copy in old still gets this message below.
        RemovePropA(edit, "ZlNameEditProc");
        SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)old);
    }
    return old ? CallWindowProcA(old, edit, msg, wp, lp) : DefWindowProcA(edit, msg, wp, lp);
}

static void PreparePage(HWND page, int sender)
{
    const AddressPageIds& ids = sender ? SenderIds : RecipientIds;
    AddressTable* t = TableOf(sender);
    // An empty book gets one blank record, since typing is stored only when there is a current
    // record.
    if (t->count == 0) {
        AddressRecord empty = {};
        AppendAddressRecord(page, t, &empty);
        t->current = 0;
    }
    HWND name = GetDlgItem(page, ids.name);
    if (name) {
        // The property must be set before the procedure is replaced, because NameEditImeProc looks
        // the former procedure up there on every message.
        SetPropA(name, "ZlNameEditProc", (HANDLE)GetWindowLongPtrA(name, GWLP_WNDPROC));
        SetWindowLongPtrA(name, GWLP_WNDPROC, (LONG_PTR)NameEditImeProc);
    }
    const struct {
        int id, limit;
    } limits[] = { { ids.furigana, ADDR_FURIGANA_MAX }, { ids.name, ADDR_NAME_MAX },
                   { ids.postal1, ADDR_POSTAL1_MAX },   { ids.postal2, ADDR_POSTAL2_MAX },
                   { ids.address, ADDR_ADDRESS_MAX },   { ids.telephone, ADDR_PHONE_MAX },
                   { ids.fax, ADDR_PHONE_MAX },         { ids.mobile, ADDR_PHONE_MAX },
                   { ids.email, ADDR_EMAIL_MAX },       { ids.notes, ADDR_NOTES_MAX } };
    for (const auto& l : limits)
        SendDlgItemMessageA(page, l.id, EM_LIMITTEXT, l.limit, 0);
}

static INT_PTR AddressPageProc(HWND page, UINT msg, WPARAM wp, LPARAM, int sender)
{
    switch (msg) {
    case WM_INITDIALOG: PreparePage(page, sender); return TRUE;
    // Runs whenever the page is shown or hidden, so changes made elsewhere, such as a CSV import,
    // appear on returning to it.
    case WM_SHOWWINDOW:
        if (!sender) {
            const AddressRecord* r = RecordOf(0);
            Dlg.guard[0] = 1;
            FillCombo(page, IDC_TO_SORT, IDS_ADDR_SORT_FIRST, 6, TableOf(0)->sortOrder);
            FillCombo(page, IDC_TO_GROUP, IDS_ADDR_GROUP_FIRST, ADDR_GROUP_COUNT, r ? r->group : 0);
            FillCombo(page, IDC_TO_HONORIFIC, IDS_ADDR_HONORIFIC_FIRST, ADDR_HONORIFIC_COUNT,
                      r ? r->honorific : 0);
            Dlg.guard[0] = 0;
        }
        ShowRecord(page, sender);
        return FALSE;
    case WM_COMMAND: OnPageCommand(page, sender, LOWORD(wp), HIWORD(wp)); return TRUE;
    case WM_TIMER:
        if (wp == (sender ? TIMER_ATENA_FROM_SETTLE : TIMER_ATENA_TO_SETTLE))
            OnSettle(page, sender);
        return TRUE;
    // The timer belongs to the page window and is stopped with it.
    case WM_DESTROY: KillTimer(page, sender ? TIMER_ATENA_FROM_SETTLE : TIMER_ATENA_TO_SETTLE); break;
    }
    return FALSE;
}

INT_PTR CALLBACK RecipientTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    return AddressPageProc(page, msg, wp, lp, 0);
}

INT_PTR CALLBACK SenderTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    return AddressPageProc(page, msg, wp, lp, 1);
}

// ---- the settings page

static const int ShiftEdits[4] = { IDC_SET_TO_V, IDC_SET_TO_H, IDC_SET_FROM_V, IDC_SET_FROM_H };

static int32_t* ShiftOf(int k)
{
    AtenaPrintConfig& c = PrintCentre->AddressSide.AtenaConfig;
    int32_t* shifts[4] = { &c.recipientShiftY, &c.recipientShiftX, &c.senderShiftY, &c.senderShiftX };
    return shifts[k];
}

static int ClampShift(int v)
{
    return v < -50 ? -50 : v > 50 ? 50 : v;
}

// 1 while ShowShift writes into an edit, so that the resulting EN_CHANGE is not handled as user
// input.
static int SettingsGuard;

static void ShowShift(HWND page, int k)
{
    SettingsGuard = 1;
    SetDlgItemInt(page, ShiftEdits[k], *ShiftOf(k), TRUE);
    // The scroll range is 0 to 100 and the shift -50 to 50, hence the offset: -50 is position 0, 0
    // is 50 and 50 is 100.
    SetScrollPos(GetDlgItem(page, IDC_SET_TO_V_SCROLL + k), SB_CTL, *ShiftOf(k) + 50, TRUE);
    SettingsGuard = 0;
}

// Draws the font's own face name as its sample, inside the rectangle of a placeholder control.
static void DrawFontSample(HWND page, HDC dc, int id, const LOGFONTA& stored, COLORREF colour)
{
    HWND place = GetDlgItem(page, id);
    if (!place)
        return;
    RECT r;
    GetWindowRect(place, &r);
    MapWindowPoints(nullptr, page, (POINT*)&r, 2);
    LOGFONTA lf = stored;
    // Size and rotation are replaced in a copy, so any card font fits the sample line; the stored
    // font keeps its own.
    lf.lfHeight = 16;
    lf.lfEscapement = lf.lfOrientation = 0;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextA(dc, stored.lfFaceName, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The font must be out of the device context before it is deleted. The stock font used when
    // creation fails is never deleted.
    SelectObject(dc, old);
    if (font)
        DeleteObject(font);
}

// Lets the user change a copy, so cancelling leaves font and colour untouched. The postal font
// differs in two ways: a hook runs in the dialog, and its height is kept.
static void ChooseCardFont(HWND page, LOGFONTA* font, COLORREF* colour, int postal)
{
    LOGFONTA lf = *font;
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = page;
    cf.lpLogFont = &lf;
    cf.rgbColors = *colour;
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_NOVERTFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    if (postal) {
        cf.Flags |= CF_ENABLEHOOK;
        cf.lpfnHook = FontDialogHookProc;
    }
    if (!ChooseFontA(&cf))
        return;
    if (postal)
        lf.lfHeight = font->lfHeight; // its size is not chosen here
    *font = lf;
    *colour = cf.rgbColors;
    InvalidateRect(page, nullptr, TRUE);
    SyncCurrentCard();
    RedrawView();
}

INT_PTR CALLBACK AddressSettingsTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    AtenaPrintConfig& c = PrintCentre->AddressSide.AtenaConfig;
    switch (msg) {
    case WM_INITDIALOG:
        for (int k = 0; k < 4; k++) {
            SetScrollRange(GetDlgItem(page, IDC_SET_TO_V_SCROLL + k), SB_CTL, 0, 100, FALSE);
            ShowShift(page, k);
        }
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(page, &ps);
        DrawFontSample(page, dc, IDC_SET_NAME_SAMPLE, c.nameFont, c.nameColour);
        DrawFontSample(page, dc, IDC_SET_ADDRESS_SAMPLE, c.addressFont, c.addressColour);
        DrawFontSample(page, dc, IDC_SET_POSTAL_SAMPLE, c.postalFont, c.postalColour);
        EndPaint(page, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDC_SET_NAME_FONT)
            ChooseCardFont(page, &c.nameFont, &c.nameColour, 0);
        else if (id == IDC_SET_ADDRESS_FONT)
            ChooseCardFont(page, &c.addressFont, &c.addressColour, 0);
        else if (id == IDC_SET_POSTAL_FONT)
            ChooseCardFont(page, &c.postalFont, &c.postalColour, 1);
        else if (HIWORD(wp) == EN_CHANGE && !SettingsGuard)
            for (int k = 0; k < 4; k++) {
                if (id != ShiftEdits[k])
                    continue;
                BOOL ok;
                int v = (int)GetDlgItemInt(page, id, &ok, TRUE);
                // Empty or unfinished input, such as a lone minus sign, is no number; the stored
                // shift stays until the text can be read.
                if (!ok)
                    break;
                *ShiftOf(k) = ClampShift(v);
                // The edit is rewritten only when the value was out of range: 80 is stored as 50
                // and shown as 50. Otherwise just the scroll bar follows, because rewriting the
                // text would disturb the caret while typing.
                if (v != *ShiftOf(k))
                    ShowShift(page, k);
                else
                    SetScrollPos(GetDlgItem(page, IDC_SET_TO_V_SCROLL + k), SB_CTL, v + 50, TRUE);
                RedrawView();
            }
        return TRUE;
    }
    case WM_VSCROLL: {
        int k = GetDlgCtrlID((HWND)lp) - IDC_SET_TO_V_SCROLL;
        if (k < 0 || k > 3)
            return TRUE;
        // Line and page steps both change the shift by one millimetre, upwards increasing it;
        // other scroll codes, such as dragging, do nothing.
        int code = LOWORD(wp), step = code == SB_LINEUP || code == SB_PAGEUP       ? 1
                                      : code == SB_LINEDOWN || code == SB_PAGEDOWN ? -1
                                                                                   : 0;
        if (step) {
            *ShiftOf(k) = ClampShift(*ShiftOf(k) + step);
            // A scroll-bar control does not move its thumb by itself, so ShowShift sets it along
            // with the edit.
            ShowShift(page, k);
            RedrawView();
        }
        return TRUE;
    }
    }
    return FALSE;
}

// ---- the CSV page

INT_PTR CALLBACK AddressCsvTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED)
        return FALSE;
    AddressSideState& a = PrintCentre->AddressSide;
    switch (LOWORD(wp)) {
    case IDC_CSV_EXPORT_TO: ExportAddressCsv(page, &a.Recipients); break;
    case IDC_CSV_EXPORT_FROM: ExportAddressCsv(page, &a.Senders); break;
    case IDC_CSV_IMPORT_TO:
    case IDC_CSV_IMPORT_FROM:
        // One import dialog serves both books; the target table travels in its creation parameter.
        DialogBoxParamA(GetModuleHandleA(nullptr), "IMPATENACSVDIALOG", page, ImportAddressCsvDlgProc,
                        (LPARAM)(LOWORD(wp) == IDC_CSV_IMPORT_TO ? &a.Recipients : &a.Senders));
        break;
    }
    return TRUE;
}

// ---- the dialog

static void ShowPage(int chosen)
{
    for (int k = 0; k < PAGE_COUNT; k++)
        if (Dlg.pages[k] && k != chosen)
            ShowWindow(Dlg.pages[k], SW_HIDE);
    if (Dlg.pages[chosen])
        ShowWindow(Dlg.pages[chosen], SW_SHOW);
    EnableWindow(GetDlgItem(Dlg.dialog, IDOK), chosen == PAGE_TO || chosen == PAGE_FROM);
}

// Loop index k serves both as page number and as sender flag, which works because the record pages
// come first in the page enum.
static void OnAddToList(void)
{
    // the card must hold the last keystrokes before it goes into the list
    for (int k = 0; k < 2; k++)
        if (Dlg.timerPending[k])
            OnSettle(Dlg.pages[k], k);
    AddCurrentCardToPrintList();
}

// Settling comes first because it synchronises the current card, which is then replaced by the
// selected print-list entry, or by zeros when nothing is selected. The view therefore returns to
// the list's card once the dialog is gone.
static void OnCloseAddressDialog(HWND d)
{
    PrintCentreState* s = PrintCentre;
    for (int k = 0; k < 2; k++)
        if (Dlg.timerPending[k])
            OnSettle(Dlg.pages[k], k);
    HWND box = s->AddressSide.PrintListBox;
    int sel = box ? (int)SendMessageA(box, LB_GETCURSEL, 0, 0) : -1;
    if (s->PrintListCount > 0 && sel >= 0 && sel < s->PrintListCount)
        s->CurrentAddress = s->PrintList[sel];
    else
        memset(&s->CurrentAddress, 0, sizeof(s->CurrentAddress));
    RedrawView();
    EndDialog(d, 0);
}

INT_PTR CALLBACK AddressDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Must precede the creation of the pages, whose procedures use Dlg from their first
        // messages on.
        memset(&Dlg, 0, sizeof(Dlg));
        Dlg.dialog = d;
        TopLeftWindow(d, GetWindow(d, GW_OWNER));
        HWND tab = GetDlgItem(d, IDC_ATENA_TAB);
        for (int k = 0; k < PAGE_COUNT; k++) {
            char text[64];
            LoadProgramString(IDS_ADDR_TAB_RECIPIENT + k, text, sizeof(text));
            InsertTabText(tab, k, text);
        }
        // Names, procedures and the consecutive tab string ids all follow the order of the page
        // enum.
        static const char* const names[PAGE_COUNT] = { "ATENADATATAB_TO", "ATENADATATAB_FROM",
                                                       "ATENADATATAB_SET", "ATENADATATAB_CSV" };
        static const DLGPROC procs[PAGE_COUNT] = { RecipientTabDlgProc, SenderTabDlgProc,
                                                   AddressSettingsTabDlgProc, AddressCsvTabDlgProc };
        for (int k = 0; k < PAGE_COUNT; k++) {
            Dlg.pages[k] = CreateTabPage(d, tab, names[k], procs[k], 0);
            if (Dlg.pages[k])
                TabBkgroundColor(Dlg.pages[k]);
        }
        ShowPage(PAGE_TO);
        return TRUE;
    }
    case WM_NOTIFY: {
        NMHDR* n = (NMHDR*)lp;
        if (n->idFrom == IDC_ATENA_TAB && n->code == TCN_SELCHANGE)
            ShowPage((int)SendDlgItemMessageA(d, IDC_ATENA_TAB, TCM_GETCURSEL, 0, 0));
        return TRUE;
    }
    case WM_COMMAND:
        // The dialog stays open, so several cards can be added one after another.
        if (LOWORD(wp) == IDOK) {
            OnAddToList();
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            OnCloseAddressDialog(d);
            return TRUE;
        }
        break;
    case WM_CLOSE: OnCloseAddressDialog(d); return TRUE;
    case WM_DESTROY: memset(&Dlg, 0, sizeof(Dlg)); break;
    }
    (void)wp;
    return FALSE;
}

void OnAddressSideCommand(HWND frame, int id)
{
    PrintCentreState* s = PrintCentre;
    switch (id) {
    case IDC_PC_ATENA_DATA:
        DialogBoxParamA(GetModuleHandleA(nullptr), "ATENADATADIALOG", frame, AddressDataDlgProc, 0);
        break;
    case IDC_PC_ATENA_NEW_YEAR:
    case IDC_PC_ATENA_POSTCARD:
        // LoadCardBackground takes no argument, so the new type is put into the settings before
        // the call.
        s->AddressSide.AtenaConfig.cardType = id == IDC_PC_ATENA_POSTCARD ? 1 : 0;
        LoadCardBackground();
        // Both card-type buttons are redrawn, the one just chosen and the one that loses its mark;
        // their ids must be consecutive and count from PC_BUTTON_FIRST in the button array.
        for (int b = IDC_PC_ATENA_NEW_YEAR; b <= IDC_PC_ATENA_POSTCARD; b++)
            if (s->Buttons[b - PC_BUTTON_FIRST].window)
                InvalidateRect(s->Buttons[b - PC_BUTTON_FIRST].window, nullptr, FALSE);
        RedrawView();
        break;
    case IDC_PC_ATENA_DELETE: DeletePrintListEntry(); break;
    case IDC_PC_ATENA_CLEAR: ClearPrintList(); break;
    case IDC_PC_ATENA_SAVE_LIST: SaveAddressList(frame, 0); break;
    case IDC_PC_ATENA_LOAD_LIST: LoadAddressList(frame, 0); break;
    }
}
