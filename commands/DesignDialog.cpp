// The design dialog. Each kind keeps its list, the selected entry and the chosen path; OK selects
// the parts whose choice changed, then deletes the files the user gave up.
#include "DesignDialog.h"
#include "DesignDialogIds.h"
#include "AlbumDesignImages.h"
#include "DesignPartLists.h"
#include "DesignPacks.h"
#include "DesignSchemes.h"
#include "Bookends.h"
#include "AlbumRecord.h"
#include "AlbumTitleButtons.h"
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "HelpCommands.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

namespace {

// Runs a modal dialog in which the user picks a design part for each kind, or one scheme that sets
// the kinds together. Opening fills D with the lists, the current parts and the preview
// rectangles; selections and deletions then change D, the combo boxes and the delete queue, and
// painting draws from D. OK applies the chosen paths and then works off the queue, while
// cancelling leaves the queued files in place. Destroying the window frees the lists on either way
// out. D is a single shared state, so two of these dialogs cannot be open together.
struct KindControls {
    // list is the kind's combo box, remove its delete button, and frame a placeholder control that
    // gives the preview its rectangle and is then hidden.
    int kind, list, frame, remove;
};

// In the order OK applies them.
const KindControls kControls[DESIGN_KIND_COUNT] = {
    { DESIGN_BOOKSHELF, IDC_DESIGN_SHELF_LIST, IDC_DESIGN_SHELF_FRAME, IDC_DESIGN_SHELF_DELETE },
    { DESIGN_ALBUM, IDC_DESIGN_ALBUM_LIST, IDC_DESIGN_ALBUM_FRAME, IDC_DESIGN_ALBUM_DELETE },
    { DESIGN_BOOKEND, IDC_DESIGN_BOOKEND_LIST, IDC_DESIGN_BOOKEND_FRAME, IDC_DESIGN_BOOKEND_DELETE },
    { DESIGN_MENUSHEET, IDC_DESIGN_MENUSHEET_LIST, IDC_DESIGN_MENUSHEET_FRAME, IDC_DESIGN_MENUSHEET_DELETE },
    { DESIGN_PRINTCENTRE, IDC_DESIGN_PRINT_LIST, IDC_DESIGN_PRINT_FRAME, IDC_DESIGN_PRINT_DELETE },
    { DESIGN_WIZARD, IDC_DESIGN_WIZARD_LIST, IDC_DESIGN_WIZARD_FRAME, IDC_DESIGN_WIZARD_DELETE },
};

struct KindState {
    // Owned by the dialog: built by ListDesignParts, released by FreeDesignList when the window is
    // destroyed.
    DesignListEntry* list;
    int count;
    // Index into list and into the combo box. It can be 0 while the list is empty, so readers
    // check it against count first.
    int selected;
    // The path OK applies. It is kept apart from selected because the current part may not be in
    // the list; empty means there is nothing to apply.
    char chosen[MAX_PATH];
    char atOpen[MAX_PATH]; // the current part when the dialog opened
    // In client coordinates of the dialog, ready for painting and invalidating.
    RECT preview;
};

struct DesignDialogState {
    DesignSchemeEntry* schemes;
    int schemeCount;
    int scheme;
    KindState kinds[DESIGN_KIND_COUNT]; // indexed by DesignPackKind
    // The pack that PaintShelfPreview puts back after painting with another one.
    char shelfPackAtOpen[MAX_PATH];
    HBITMAP shelfPreview;
    // The value of selected that shelfPreview was painted for; a difference makes PaintShelfKind
    // paint it anew.
    int shelfPreviewIndex;
    // Client size of the bookshelf window at opening. It stays zero without that window, and then
    // no shelf preview is made.
    SIZE shelfSize;
    // While set, the selection handlers return at once, so filling the combo boxes cannot change
    // the choice.
    int initialising;
    HWND owner;
};
DesignDialogState D;

KindState& Kind(int kind)
{
    return D.kinds[kind];
}

int WholeSchemeMode(HWND dialog)
{
    return IsDlgButtonChecked(dialog, IDC_DESIGN_WHOLE_SCHEME) == BST_CHECKED;
}

// A scheme's entry of a kind's list: the scheme parts follow the installed ones.
int SchemeEntryIndex(int kind, int scheme)
{
    // Counts back from the end of the list, so deleting installed entries does not disturb it.
    // With 5 entries of which the last 2 belong to schemes, scheme 1 gives 5 - 2 + 1 = 4, the last
    // entry.
    return Kind(kind).count - D.schemeCount + scheme;
}

void ChooseEntry(int kind, int index)
{
    KindState& k = Kind(kind);
    // An index out of range, such as the -1 a combo box reports for no selection, leaves the
    // earlier choice as it was.
    if (index < 0 || index >= k.count)
        return;
    // Index and path change together here, so the preview and what OK applies name the same part.
    k.selected = index;
    lstrcpynA(k.chosen, k.list[index].path, MAX_PATH);
}

void InvalidatePreview(HWND dialog, int kind)
{
    RECT r = Kind(kind).preview;
    // One pixel more on each side, so the border is repainted with the picture.
    InflateRect(&r, 1, 1);
    InvalidateRect(dialog, &r, TRUE);
}

void DropShelfPreview(void)
{
    if (D.shelfPreview)
        DeleteObject(D.shelfPreview);
    D.shelfPreview = nullptr;
    // 0 is a real entry, so -1 marks that no entry has been painted.
    D.shelfPreviewIndex = -1;
}

// Shows, hides and enables the controls for the mode.
void ArrangeControls(HWND dialog)
{
    int whole = WholeSchemeMode(dialog);
    EnableWindow(GetDlgItem(dialog, IDC_DESIGN_SCHEME_LIST), whole);
    for (const KindControls& c : kControls) {
        ShowWindow(GetDlgItem(dialog, c.list), whole ? SW_HIDE : SW_SHOW);
        // The delete button needs at least two entries, so the button cannot take a kind's last
        // part.
        ShowWindow(GetDlgItem(dialog, c.remove), !whole && Kind(c.kind).count > 1 ? SW_SHOW : SW_HIDE);
    }
}

void SelectSchemeEverywhere(HWND dialog)
{
    for (const KindControls& c : kControls) {
        int index = SchemeEntryIndex(c.kind, D.scheme);
        ChooseEntry(c.kind, index);
        // Reads selected back instead of using index, so the combo box still matches the state
        // when ChooseEntry refused the index.
        SendDlgItemMessageA(dialog, c.list, CB_SETCURSEL, Kind(c.kind).selected, 0);
    }
}

void FillKindList(HWND dialog, const KindControls& c)
{
    KindState& k = Kind(c.kind);
    HWND combo = GetDlgItem(dialog, c.list);
    char word[64];
    LoadProgramString(IDS_DESIGN_SCHEME_WORD, word, sizeof(word));
    int current = -1;
    for (int i = 0; i < k.count; i++) {
        char text[MAX_PATH + 64];
        // Scheme parts of a kind can share one file name, so they are shown by number, counted
        // from 1: scheme 0 appears as the word followed by 1.
        if (k.list[i].schemeMember)
            snprintf(text, sizeof(text), "%s %d", word, k.list[i].scheme + 1);
        else
            lstrcpynA(text, GetFileName(k.list[i].path), MAX_PATH);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        // The first match wins, and case is ignored as Windows does for file names.
        if (current < 0 && lstrcmpiA(k.list[i].path, k.atOpen) == 0)
            current = i;
    }
    if (current >= 0) {
        ChooseEntry(c.kind, current);
    } else {
        // The combo box has to show something, so it shows entry 0, but OK sees chosen equal to
        // atOpen and changes nothing unless the user picks another entry.
        k.selected = 0;
        lstrcpynA(k.chosen, k.atOpen, MAX_PATH); // the located part stays the choice
    }
    SendMessageA(combo, CB_SETCURSEL, k.selected, 0);
}

void OnDesignDialogInit(HWND dialog)
{
    // Nothing is freed here: the lists and the bitmap of an earlier run were released when its
    // window was destroyed.
    memset(&D, 0, sizeof(D));
    D.initialising = 1;
    D.owner = GetParent(dialog);
    D.shelfPreviewIndex = -1;
    ClearDesignDeleteQueue();
    ListDesignSchemes(&D.schemeCount, &D.schemes);
    int whole = 0;
    if (D.schemeCount > 0) {
        int current = 0;
        // A current scheme number beyond the list counts as no scheme: the dialog opens in
        // per-kind mode with scheme 0 preselected.
        whole = GetCurrentSchemeNumber(&current) && current < D.schemeCount;
        D.scheme = whole ? current : 0;
        for (int i = 0; i < D.schemeCount; i++)
            SendDlgItemMessageA(dialog, IDC_DESIGN_SCHEME_LIST, CB_ADDSTRING, 0, (LPARAM)D.schemes[i].name);
        SendDlgItemMessageA(dialog, IDC_DESIGN_SCHEME_LIST, CB_SETCURSEL, D.scheme, 0);
    } else {
        EnableWindow(GetDlgItem(dialog, IDC_DESIGN_WHOLE_SCHEME), FALSE);
    }
    CheckRadioButton(dialog, IDC_DESIGN_WHOLE_SCHEME, IDC_DESIGN_PER_KIND,
                     whole ? IDC_DESIGN_WHOLE_SCHEME : IDC_DESIGN_PER_KIND);
    RECT client = {};
    if (ProgramState.BookshelfWindow)
        GetClientRect(ProgramState.BookshelfWindow, &client);
    D.shelfSize.cx = client.right;
    D.shelfSize.cy = client.bottom;
    for (const KindControls& c : kControls) {
        KindState& k = Kind(c.kind);
        ListDesignParts(c.kind, &k.count, &k.list);
        // Must come before FillKindList, which looks for atOpen among the entries to find the one
        // to select.
        LocateDesignPart(c.kind, k.atOpen);
        if (c.kind == DESIGN_BOOKSHELF)
            lstrcpynA(D.shelfPackAtOpen, k.atOpen, MAX_PATH);
        FillKindList(dialog, c);
        HWND frame = GetDlgItem(dialog, c.frame);
        GetWindowRect(frame, &k.preview);
        // GetWindowRect gives screen coordinates; the two corners are converted to the dialog's
        // client area, where the painting takes place.
        MapWindowPoints(nullptr, dialog, (POINT*)&k.preview, 2);
        ShowWindow(frame, SW_HIDE);
    }
    // Runs after the lists are filled, because the delete buttons depend on the counts.
    ArrangeControls(dialog);
    D.initialising = 0;
    CenterWindow(dialog);
    BeginModalState();
}

// Where a w x h picture goes inside box, aspect kept and centred.
RECT FitRect(const RECT& box, int w, int h)
{
    RECT r = box;
    int bw = box.right - box.left, bh = box.bottom - box.top;
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return r;
    // Tries the full width first and falls back to the full height. A 400 x 400 picture in a 200 x
    // 100 box first gets height 200, which is too tall, so it becomes 100 x 100 with 50 free on
    // the left and right. The products are 64 bits wide so that large sizes do not overflow.
    int fw = bw, fh = (int)((long long)bw * h / w);
    if (fh > bh) {
        fh = bh;
        fw = (int)((long long)bh * w / h);
    }
    r.left = box.left + (bw - fw) / 2;
    r.top = box.top + (bh - fh) / 2;
    r.right = r.left + fw;
    r.bottom = r.top + fh;
    return r;
}

// The shelf painted with the chosen pack, then the pack of the opening restored.
HBITMAP PaintShelfPreview(const char* pack)
{
    if (!ProgramState.BookshelfWindow || D.shelfSize.cx <= 0 || D.shelfSize.cy <= 0)
        return nullptr;
    // PaintBookshelf draws with the pack selected at the time, so the program's own pack is
    // swapped for a moment. From here on each path must reach the call that restores it.
    SelectBookshelfPack(pack);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield a
    // monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, D.shelfSize.cx, D.shelfSize.cy);
    ReleaseDC(nullptr, screen);
    if (bitmap) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        PaintBookshelf(dc, -1, 0, nullptr);
        // The bitmap has to leave this DC before PaintShelfKind can select it into another.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    SelectBookshelfPack(D.shelfPackAtOpen);
    return bitmap;
}

void PaintShelfKind(HDC dc)
{
    KindState& k = Kind(DESIGN_BOOKSHELF);
    // Painting the whole shelf is costly, so the bitmap is kept between paints. A failed attempt
    // leaves null and is tried again at the next paint.
    if (!D.shelfPreview || D.shelfPreviewIndex != k.selected) {
        DropShelfPreview();
        D.shelfPreview = PaintShelfPreview(k.chosen);
        D.shelfPreviewIndex = k.selected;
    }
    if (!D.shelfPreview)
        return;
    RECT to = FitRect(k.preview, D.shelfSize.cx, D.shelfSize.cy);
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, D.shelfPreview);
    // Drops surplus rows and columns when shrinking; the default mode would combine their colours
    // and darken the picture.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, 0, 0, D.shelfSize.cx,
               D.shelfSize.cy, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

void PaintKind(HDC dc, int kind)
{
    KindState& k = Kind(kind);
    FrameRect(dc, &k.preview, (HBRUSH)GetStockObject(GRAY_BRUSH));
    if (kind == DESIGN_BOOKSHELF) {
        PaintShelfKind(dc);
        return;
    }
    // Covers an empty list and parts whose preview could not be made; only the frame is drawn for
    // them.
    if (k.selected < 0 || k.selected >= k.count || !k.list[k.selected].preview)
        return;
    void* dib = k.list[k.selected].preview;
    SIZE s;
    if (!GetDibSize(dib, &s))
        return;
    RECT to = FitRect(k.preview, s.cx, s.cy);
    // Bookends take another drawing call, which is also given the colour of the picture's pixel 0,
    // 0.
    if (kind == DESIGN_BOOKEND) {
        MyDibBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, dib, 0, 0, s.cx, s.cy, 100,
                 GetDibPixel(dib, 0, 0), 0);
        return;
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDibBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, dib, 0, 0, s.cx, s.cy);
}

void OnDesignDialogPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    for (const KindControls& c : kControls)
        PaintKind(dc, c.kind);
    EndPaint(dialog, &ps);
}

void OnKindSelection(HWND dialog, const KindControls& c)
{
    if (D.initialising)
        return;
    int index = (int)SendDlgItemMessageA(dialog, c.list, CB_GETCURSEL, 0, 0);
    ChooseEntry(c.kind, index);
    InvalidatePreview(dialog, c.kind);
}

void OnKindDelete(HWND dialog, const KindControls& c)
{
    KindState& k = Kind(c.kind);
    if (k.selected < 0 || k.selected >= k.count)
        return;
    DesignListEntry& e = k.list[k.selected];
    // Scheme parts stay: they belong to a whole scheme, and SchemeEntryIndex relies on them at the
    // end of the list.
    if (e.schemeMember) {
        ShowInformation(dialog, IDS_DESIGN_NOT_DELETABLE);
        return;
    }
    char text[MAX_PATH + 128];
    FormatProgramString(text, sizeof(text), IDS_DELETE_DESIGN_FILE, GetFileName(e.path));
    if (!ConfirmOperationTextDN(dialog, text))
        return;
    // Only queued, since the user may still cancel. It must precede the removal, which moves the
    // next entry into the place e refers to.
    QueueDesignFileDelete(e.path);
    int gone = k.selected;
    RemoveDesignListEntry(k.list, &k.count, gone);
    SendDlgItemMessageA(dialog, c.list, CB_DELETESTRING, gone, 0);
    // Selects the entry before the deleted one, or the new first entry: deleting 2 selects 1,
    // deleting 0 selects the former 1.
    ChooseEntry(c.kind, gone > 0 ? gone - 1 : 0);
    // With no entries ChooseEntry changes nothing, and chosen would still name the deleted file;
    // empty makes OK pass over this kind.
    if (k.count == 0)
        k.chosen[0] = 0;
    SendDlgItemMessageA(dialog, c.list, CB_SETCURSEL, k.selected, 0);
    if (k.count <= 1)
        ShowWindow(GetDlgItem(dialog, c.remove), SW_HIDE);
    // After a removal the same index can stand for another pack, so comparing indices would not
    // notice that the bitmap is out of date.
    if (c.kind == DESIGN_BOOKSHELF)
        DropShelfPreview();
    InvalidatePreview(dialog, c.kind);
}

void OnSchemeSelection(HWND dialog)
{
    if (D.initialising)
        return;
    int index = (int)SendDlgItemMessageA(dialog, IDC_DESIGN_SCHEME_LIST, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= D.schemeCount)
        return;
    D.scheme = index;
    SelectSchemeEverywhere(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
}

void OnModeClick(HWND dialog)
{
    if (WholeSchemeMode(dialog)) {
        // Brings the scheme into range before it is used. With no schemes it passes through -1 to
        // 0, and ChooseEntry then refuses the resulting index.
        if (D.scheme >= D.schemeCount)
            D.scheme = D.schemeCount - 1;
        if (D.scheme < 0)
            D.scheme = 0;
        SelectSchemeEverywhere(dialog);
        SendDlgItemMessageA(dialog, IDC_DESIGN_SCHEME_LIST, CB_SETCURSEL, D.scheme, 0);
    } else {
        // Leaving scheme mode keeps the scheme's parts as the starting point for single choices.
        for (const KindControls& c : kControls)
            SendDlgItemMessageA(dialog, c.list, CB_SETCURSEL, Kind(c.kind).selected, 0);
    }
    ArrangeControls(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
}

void OnDesignDialogOk(HWND dialog)
{
    for (const KindControls& c : kControls) {
        KindState& k = Kind(c.kind);
        // compared by path: a deletion moves the entries after it, so an index may name another part
        if (!k.chosen[0] || lstrcmpiA(k.chosen, k.atOpen) == 0)
            continue;
        // The new part is selected before the queue is worked off, so the program has left the old
        // file by the time it is deleted.
        SelectDesignPart(c.kind, k.chosen);
        if (c.kind == DESIGN_ALBUM)
            RedrawOpenAlbumWindows();
    }
    // the album pack kept loaded for covers may be one of the files to delete; it loads again when asked for
    FreeDesignModule();
    DeleteQueuedDesignFiles();
    SaveProgramOptions(ActiveBookshelf.active);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    EndDialog(dialog, IDOK);
}

void OnDesignDialogCommand(HWND dialog, int id, int code)
{
    for (const KindControls& c : kControls) {
        if (id == c.list && code == CBN_SELCHANGE)
            OnKindSelection(dialog, c);
        else if (id == c.remove && code == BN_CLICKED)
            OnKindDelete(dialog, c);
    }
    switch (id) {
    case IDC_DESIGN_SCHEME_LIST:
        if (code == CBN_SELCHANGE)
            OnSchemeSelection(dialog);
        break;
    case IDC_DESIGN_WHOLE_SCHEME:
    case IDC_DESIGN_PER_KIND:
        if (code == BN_CLICKED)
            OnModeClick(dialog);
        break;
    case IDC_DESIGN_HELP: OpenHelpPage(dialog, "a\\a-2.html"); break;
    case IDOK: OnDesignDialogOk(dialog); break;
    // Any result but IDOK makes ShowDesignDialog skip its repaint; the queue is dropped when the
    // window is destroyed.
    case IDCANCEL: EndDialog(dialog, 0); break;
    }
}

void OnDesignDialogDestroy(void)
{
    FreePtr(&D.schemes);
    DropShelfPreview();
    for (KindState& k : D.kinds)
        FreeDesignList(&k.list, k.count);
    ClearDesignDeleteQueue();
    D.initialising = 0;
    // Pairs with BeginModalState at the end of the initialisation and uses the owner remembered
    // there.
    EndModalState(D.owner);
}

} // namespace

INT_PTR CALLBACK DesignDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: OnDesignDialogInit(dialog); return TRUE;
    case WM_PAINT: OnDesignDialogPaint(dialog); return TRUE;
    case WM_COMMAND: OnDesignDialogCommand(dialog, LOWORD(wp), HIWORD(wp)); return TRUE;
    // Closing by the title bar takes the same path as the cancel button.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: OnDesignDialogDestroy(); return FALSE;
    }
    return FALSE;
}

void RedrawOpenAlbumWindows(void)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = GetAlbumRecord(i);
        // A record may have no window, or hold a handle whose window is already gone.
        if (!album || !album->window || !IsWindow(album->window))
            continue;
        InvalidateRect(album->window, nullptr, FALSE);
        RedrawAlbumTitleButtons(album);
    }
}

int ShowDesignDialog(HWND owner)
{
    HWND shelf = ProgramState.BookshelfWindow;
    // A minimised window has an empty client area, which would leave the shelf preview without a
    // size.
    if (shelf && IsIconic(shelf))
        ShowWindow(shelf, SW_RESTORE);
    INT_PTR result = DialogBoxParamA(ProgramState.Instance, IDD_DESIGN, owner, DesignDialogProc, 0);
    if (result == IDOK) {
        if (owner)
            InvalidateRect(owner, nullptr, FALSE);
        if (shelf)
            InvalidateRect(shelf, nullptr, FALSE);
    }
    return 1;
}
