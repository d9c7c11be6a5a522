// The print list of the address side: its list box beside the page, adding, choosing and deleting
// cards, printing one card per entry, and the .ZAL list files (DEFAULT.ZAL between openings).
#include "PrintCentre.h"
#include "AddressIds.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// The trailing space is the twentieth byte and takes part in the comparison, so trimming it would
// make existing list files unrecognisable.
static const char ListMagic[21] = "zelmioatenalistfile "; // 20 bytes in the file, no terminator
static const char DefaultListFile[] = "DEFAULT.ZAL";
// Bytes 0..19 hold the signature, 20..23 the entry count as a 32-bit integer, 24..31 zeros; the
// entries start at offset 32.
enum { LIST_HEADER_SIZE = 32 };

// Replaces every CR LF by "、" and cuts a text longer than limit at the first character boundary
// at or after cut, adding "...".
static void ListName(const char* name, int limit, int cut, char* out)
{
    char joined[128];
    int n = 0;
    // One round can add two bytes, so the loop ends once 125 are held: from 124 it may reach 126,
    // which still leaves room for the terminator.
    for (const char* p = name; *p && n < (int)sizeof(joined) - 3;) {
        if (p[0] == '\r' && p[1] == '\n') {
            // 81 41 is "、" in code page 932, the page the cutting loop below also steps by.
            joined[n++] = (char)0x81;
            joined[n++] = (char)0x41;
            p += 2;
        } else {
            joined[n++] = *p++;
        }
    }
    joined[n] = 0;
    if (n <= limit) {
        lstrcpyA(out, joined);
        return;
    }
    // The cut may land one byte past cut, but the result still fits limit. With limit 26 and cut
    // 22, fifteen double-byte characters give 22 + 3 = 25 bytes; with one single-byte character in
    // front, the steps go 1, 3 .. 21, 23 and give 26. A lead byte right before the terminator
    // counts as one byte, so the loop cannot step over the end.
    int at = 0;
    while (at < cut && joined[at])
        at += IsDBCSLeadByteEx(932, (BYTE)joined[at]) && joined[at + 1] ? 2 : 1;
    memcpy(out, joined, at);
    lstrcpyA(out + at, "...");
}

// Puts the recipient first and the sender second, each shortened to its column, and cuts the
// finished line to size bytes including the terminator.
void FormatPrintListLine(const AddressRecord* sender, const AddressRecord* recipient, char* out, int size)
{
    char to[140], from[140], format[64], line[512];
    ListName(recipient->name, 26, 22, to);
    ListName(sender->name, 18, 14, from);
    LoadProgramString(IDS_ADDR_LIST_LINE, format, sizeof(format));
    wsprintfA(line, format, to, from);
    lstrcpynA(out, line, size);
}

// Null before the state exists and while there is no box, as in viewer mode; callers test it
// before sending messages.
static HWND ListBox(void)
{
    return PrintCentre ? PrintCentre->AddressSide.PrintListBox : nullptr;
}

static void RedrawView(void)
{
    if (PrintCentre && PrintCentre->ViewWindow)
        InvalidateRect(PrintCentre->ViewWindow, nullptr, FALSE);
}

// Only adds the row; the caller keeps PrintList and PrintListCount in step with it.
void AddPrintListLine(const AddressRecord* sender, const AddressRecord* recipient)
{
    HWND box = ListBox();
    if (!box)
        return;
    char line[256];
    FormatPrintListLine(sender, recipient, line, sizeof(line));
    SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)line);
}

// Resizes the array to count entries but leaves PrintListCount to the caller. On failure the
// stored pointer is not replaced and 0 is returned.
static int GrowPrintList(int count)
{
    PrintCentreState* s = PrintCentre;
    AddressCardEntry* grown =
        (AddressCardEntry*)ReAllocPtr(s->PrintList, (size_t)count * sizeof(AddressCardEntry));
    if (!grown)
        return 0;
    s->PrintList = grown;
    return 1;
}

void AddCurrentCardToPrintList(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || !GrowPrintList(s->PrintListCount + 1))
        return;
    // The entry is a copy, so later edits to the current card do not reach the list.
    s->PrintList[s->PrintListCount++] = s->CurrentAddress;
    AddPrintListLine(&s->CurrentAddress.sender, &s->CurrentAddress.recipient);
    if (ListBox())
        SendMessageA(ListBox(), LB_SETCURSEL, s->PrintListCount - 1, 0);
}

// Returns the box's selection as an index into PrintList. Gives -1 for an empty list, a missing
// box or no selection (LB_GETCURSEL then returns LB_ERR, which is -1).
static int SelectedEntry(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->PrintListCount <= 0 || !ListBox())
        return -1;
    int sel = (int)SendMessageA(ListBox(), LB_GETCURSEL, 0, 0);
    return sel >= 0 && sel < s->PrintListCount ? sel : -1;
}

// Copies the chosen entry over the current card, whose previous contents are not kept.
void SelectPrintListEntry(void)
{
    int sel = SelectedEntry();
    if (sel < 0)
        return;
    PrintCentre->CurrentAddress = PrintCentre->PrintList[sel];
    RedrawView();
}

void DeletePrintListEntry(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->PrintListCount <= 0 || !ConfirmOperation(s->FrameWindow, IDS_ADDR_DELETE_ENTRY))
        return;
    int sel = SelectedEntry();
    if (sel < 0)
        return;
    SendMessageA(ListBox(), LB_DELETESTRING, sel, 0);
    // The ranges overlap, hence memmove. With five entries and sel 1, three move down; for the
    // last entry nothing moves. The array keeps its size until the next GrowPrintList.
    memmove(&s->PrintList[sel], &s->PrintList[sel + 1],
            (size_t)(s->PrintListCount - sel - 1) * sizeof(AddressCardEntry));
    s->PrintListCount--;
    if (s->PrintListCount == 0) {
        SendMessageA(ListBox(), LB_SETCURSEL, (WPARAM)-1, 0);
        memset(&s->CurrentAddress, 0, sizeof(s->CurrentAddress));
    } else {
        // The same index now holds the following entry. If the last one went, the new last is
        // taken: deleting index 2 of three leaves two entries and selects index 1.
        if (sel >= s->PrintListCount)
            sel = s->PrintListCount - 1;
        SendMessageA(ListBox(), LB_SETCURSEL, sel, 0);
        // LB_SETCURSEL sent by the program raises no LBN_SELCHANGE, so the card has to be copied
        // here.
        s->CurrentAddress = s->PrintList[sel];
    }
    RedrawView();
}

void ClearPrintList(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->PrintListCount <= 0 || !ConfirmOperation(s->FrameWindow, IDS_ADDR_CLEAR_LIST))
        return;
    // Only the count is reset; the array stays allocated for reuse until FreePrintList.
    s->PrintListCount = 0;
    if (ListBox()) {
        SendMessageA(ListBox(), LB_RESETCONTENT, 0, 0);
        SendMessageA(ListBox(), LB_SETCURSEL, (WPARAM)-1, 0);
    }
    memset(&s->CurrentAddress, 0, sizeof(s->CurrentAddress));
    RedrawView();
}

// Must come after the closing save: with a count of zero, SaveAddressList(owner, 1) deletes
// DEFAULT.ZAL instead of writing it.
void FreePrintList(void)
{
    if (!PrintCentre)
        return;
    FreePtr(&PrintCentre->PrintList);
    PrintCentre->PrintListCount = 0;
}

int IsAddressListFile(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    char head[LIST_HEADER_SIZE];
    DWORD got = 0;
    // A file shorter than the header fails through got. The entry count is not examined here;
    // LoadAddressList checks it against the file's size.
    int ok =
        ReadFile(h, head, sizeof(head), &got, nullptr) && got == sizeof(head) && !memcmp(head, ListMagic, 20);
    CloseHandle(h);
    return ok;
}

// 1 written; 0 the file could not be made; -1 a write failed (the old file is kept either way).
int WriteAddressListFile(const char* path, const AddressCardEntry* entries, int count)
{
    char folder[MAX_PATH], temp[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    char* slash = FindLastBackslash(folder);
    if (slash)
        *slash = 0;
    // The temporary file is made in the target's folder, or in the current one if path has no
    // backslash, and takes the target's place only once it is complete.
    if (!CreateZelmioTempFileName(slash ? folder : ".", temp))
        return 0;
    HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    unsigned char head[LIST_HEADER_SIZE] = {};
    memcpy(head, ListMagic, 20);
    int32_t n = count;
    memcpy(head + 20, &n, 4);
    DWORD put = 0;
    int ok = WriteFile(h, head, sizeof(head), &put, nullptr) && put == sizeof(head);
    // Entries are written as they lie in memory and the header does not record their size, so any
    // change to the layout of AddressCardEntry makes existing lists unreadable. The put test
    // catches a partial write.
    for (int i = 0; ok && i < count; i++)
        ok = WriteFile(h, &entries[i], sizeof(AddressCardEntry), &put, nullptr) &&
             put == sizeof(AddressCardEntry);
    // The file was opened without sharing, so it must be closed before it can be deleted or moved
    // into place.
    CloseHandle(h);
    if (!ok) {
        DeleteFileA(temp);
        return -1;
    }
    // A failed replacement also counts as 0, so the caller reports it like a file that could not
    // be created.
    if (!ReplaceFileWith(temp, path)) {
        DeleteFileA(temp);
        return 0;
    }
    return 1;
}

static void DefaultListPath(char* out)
{
    lstrcpynA(out, ProgramState.DataFolder, MAX_PATH);
    CatPath(out, DefaultListFile);
}

// Returns 0 when the dialog is cancelled or writing fails, otherwise 1, also when there was
// nothing to save.
int SaveAddressList(HWND owner, int onClose)
{
    PrintCentreState* s = PrintCentre;
    char path[MAX_PATH];
    if (onClose) {
        DefaultListPath(path);
        // Removing the file keeps an old list from coming back at the next start.
        if (s->PrintListCount <= 0) {
            DeleteFileA(path);
            return 1;
        }
    } else {
        if (s->PrintListCount <= 0) {
            ShowInformation(owner, IDS_ADDR_LIST_EMPTY);
            return 1;
        }
        lstrcpyA(path, "LISTFILE.ZAL");
        if (!ShowSaveFileDialog(owner, path, nullptr, IDS_ADDR_LIST_FILTER, nullptr,
                                IDS_ADDR_LIST_SAVE_TITLE))
            return 0;
    }
    int r = WriteAddressListFile(path, s->PrintList, s->PrintListCount);
    if (r == 0) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    if (r < 0) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    return 1;
}

// Returns 1 after a full load or when the user keeps the present list, and 0 otherwise. The
// present list is untouched until the file has been read into memory.
int LoadAddressList(HWND owner, int atStart)
{
    PrintCentreState* s = PrintCentre;
    char path[MAX_PATH] = "";
    if (atStart) {
        DefaultListPath(path);
        if (CheckFileExistence(path) != 1 || !IsAddressListFile(path))
            return 0;
    } else {
        if (!ShowOpenFileDialog(owner, path, nullptr, IDS_ADDR_LIST_FILTER, IDS_ADDR_LIST_OPEN_TITLE))
            return 0;
        if (!IsAddressListFile(path)) {
            ShowError(owner, IDS_ADDR_NOT_LIST_FILE);
            return 0;
        }
        if (s->PrintListCount > 0 && !AskQuestion(owner, IDS_ADDR_REPLACE_LIST))
            return 1;
    }
    void* block = nullptr;
    if (!LoadFile(path, &block) || !block || GetPtrLen(block) < LIST_HEADER_SIZE) {
        FreePtr(&block);
        ShowError(owner, IDS_FILE_READ_FAILED);
        return 0;
    }
    size_t size = GetPtrLen(block);
    int32_t claimed;
    memcpy(&claimed, (char*)block + 20, 4);
    // Only entries that fit completely are counted. If the header claims 5 and the data holds 3,
    // count is 3 and whole is 0: three are loaded, then the error is shown. Bytes beyond the
    // claimed entries are ignored.
    size_t held = (size - LIST_HEADER_SIZE) / sizeof(AddressCardEntry);
    int whole = claimed >= 0 && (size_t)claimed <= held;
    int count = claimed < 0 ? 0 : (int)((size_t)claimed < held ? (size_t)claimed : held);
    // Count and box are emptied before the resize, so they still agree if it fails.
    s->PrintListCount = 0;
    if (ListBox())
        SendMessageA(ListBox(), LB_RESETCONTENT, 0, 0);
    if (!GrowPrintList(count > 0 ? count : 0)) {
        FreePtr(&block);
        ShowError(owner, IDS_FILE_READ_FAILED);
        return 0;
    }
    const AddressCardEntry* entries = (const AddressCardEntry*)((char*)block + LIST_HEADER_SIZE);
    for (int i = 0; i < count; i++) {
        s->PrintList[i] = entries[i];
        AddPrintListLine(&entries[i].sender, &entries[i].recipient);
        s->PrintListCount = i + 1;
    }
    FreePtr(&block);
    if (!whole) {
        // the entries read in full stay, as the box shows them
        ShowError(owner, IDS_FILE_READ_FAILED);
        return 0;
    }
    // Row 0 and the current card are set together; an empty list leaves the card unchanged.
    if (ListBox())
        SendMessageA(ListBox(), LB_SETCURSEL, 0, 0);
    if (s->PrintListCount > 0)
        s->CurrentAddress = s->PrintList[0];
    RedrawView();
    return 1;
}

int CreatePrintListBox(void)
{
    PrintCentreState* s = PrintCentre;
    if (ProgramState.ViewerMode)
        return 1;
    AddressSideState& a = s->AddressSide;
    // There is no LBS_SORT, so rows keep the order in which they are added and a row's index is
    // its index in PrintList; selecting and deleting rely on this. The size is zero until
    // LayoutPrintList runs.
    a.PrintListBox = CreateWindowExA(0, "LISTBOX", "",
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                         LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_NOTIFY,
                                     0, 0, 0, 0, s->FrameWindow, (HMENU)(INT_PTR)IDC_PC_PRINT_LIST,
                                     GetModuleHandleA(nullptr), nullptr);
    if (!a.PrintListBox)
        return 0;
    // A list box does not work out its own text width; without an extent the horizontal scroll bar
    // would have nothing to scroll.
    SendMessageA(a.PrintListBox, LB_SETHORIZONTALEXTENT, 600, 0);
    // Runs after PrintListBox is set, since rows are added only to an existing box. On 0
    // everything is emptied, including entries read from an incomplete file, which a load through
    // the dialog would keep.
    if (!LoadAddressList(GetFocus(), 1)) {
        SendMessageA(a.PrintListBox, LB_RESETCONTENT, 0, 0);
        SendMessageA(a.PrintListBox, LB_SETCURSEL, (WPARAM)-1, 0);
        s->PrintListCount = 0;
    }
    LOGFONTA lf;
    GetDefFont(&lf, 14);
    // The box uses this font without owning it, so it must not be deleted while the box still
    // draws with it.
    a.PrintListFont = CreateFontIndirectA(&lf);
    SendMessageA(a.PrintListBox, WM_SETFONT,
                 (WPARAM)(a.PrintListFont ? a.PrintListFont : GetStockObject(SYSTEM_FONT)), FALSE);
    return 1;
}

void LayoutPrintList(int left, int top, int right, int bottom107, int G, int V)
{
    PrintCentreState* s = PrintCentre;
    AddressSideState& a = s->AddressSide;
    SIZE eight = { 8, 16 };
    HWND probe = a.PrintListBox ? a.PrintListBox : s->FrameWindow;
    HDC dc = GetDC(probe);
    if (dc) {
        // A DC fresh from GetDC has the system font selected, the one DrawPrintListLabel draws
        // with. If no DC is available, 8 by 16 stands in.
        GetTextExtentPoint32A(dc, "8", 1, &eight);
        ReleaseDC(probe, dc);
    }
    SetRect(&a.ListLabelRect, left, top, left + 32 * eight.cx, top + eight.cy);
    // With a height of 16 the box starts 20 below top. With bottom107 400, G 10 and V 20 it ends
    // at 400 - 5 - 20 - 4 = 371. The check below prevents a negative height when space is short.
    int boxTop = top + eight.cy + 4, boxBottom = bottom107 - G / 2 - V - 4;
    if (boxBottom < boxTop)
        boxBottom = boxTop;
    if (a.PrintListBox)
        MoveWindow(a.PrintListBox, left, boxTop, right - left, boxBottom - boxTop, TRUE);
}

void DrawPrintListLabel(HDC dc)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_ADDRESS || !s->AddressSide.ListLabel[0] || !s->AddressSide.PrintListBox)
        return; // no caption without its box (the viewer has none)
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT r = s->AddressSide.ListLabelRect;
    r.left += 1;
    // The white copy, one pixel right and down, goes first so that the black text lies over it;
    // the transparent background keeps the second pass from wiping out the first.
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, s->AddressSide.ListLabel, -1, &shifted, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, s->AddressSide.ListLabel, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, old);
}

// Prints each entry by making it the current card in turn, with copies applying to every entry,
// and returns the sum of the results. An empty list prints the current card alone.
int PrintAddressCardDocuments(HDC dc, const RECT* target, int copies, HGLOBAL devMode)
{
    PrintCentreState* s = PrintCentre;
    if (s->PrintListCount <= 0)
        return PrintPageDocuments(dc, target, copies);
    // The loop overwrites the current card, so it is put back afterwards and the view keeps
    // showing what it did before printing.
    AddressCardEntry kept = s->CurrentAddress;
    int started = 0;
    for (int i = 0; i < s->PrintListCount; i++) {
        s->CurrentAddress = s->PrintList[i];
        started += PrintPageDocuments(dc, target, copies);
        // The printer settings are applied to the DC again after each entry, between its documents
        // and those of the next; without devMode this step is skipped.
        DEVMODEA* dm = devMode ? (DEVMODEA*)GlobalLock(devMode) : nullptr;
        if (dm)
            ResetDCA(dc, dm);
        if (devMode)
            GlobalUnlock(devMode);
    }
    s->CurrentAddress = kept;
    return started;
}
