// The page view's context menu and the commands on its pictures and texts.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "TextDialogs.h"
#include "Common.h"
#include <string.h>

// Offers the commands that suit whatever lies under a point of the page, then carries out the
// chosen one. ShowPageViewMenu hit-tests the point to decide which entries appear;
// OnPageViewCommand later hit-tests PrintCentre's ClickPoint afresh, so that point must still be
// the one the menu was opened for. Item rectangles are kept in thousandths of the page, and the
// helpers convert them to page pixels and back with PageWidth and PageHeight, which must not be
// zero there. Pictures and texts sit in plain arrays whose entries hold their own buffers, so
// these are freed before an entry is removed.
static HMENU PositionMenu(void)
{
    HMENU m = CreatePopupMenu();
    // The loop needs the position command ids to be consecutive, with centre first and bottom
    // right last.
    for (int id = IDM_PV_CENTRE; id <= IDM_PV_BOTTOM_RIGHT; id++) {
        char text[128];
        AppendMenuA(m, MF_STRING, id, LoadProgramString(id, text, sizeof(text)));
    }
    return m;
}

static void AppendText(HMENU m, int id)
{
    char text[128];
    AppendMenuA(m, MF_STRING, id, LoadProgramString(id, text, sizeof(text)));
}

// Once attached, the submenu belongs to its parent, and destroying the parent destroys it too.
static void AppendSub(HMENU m, HMENU sub, int id)
{
    char text[128];
    AppendMenuA(m, MF_POPUP, (UINT_PTR)sub, LoadProgramString(id, text, sizeof(text)));
}

// Pictures and texts must also match the index stored in the slot, since the undo holds for one
// item alone. For other kinds a set slot is enough.
static int UndoMatches(int kind, int index)
{
    const UndoSlot& u = PrintCentre->UndoMove[kind];
    return u.set && (kind != HIT_PICTURE && kind != HIT_TEXT ? 1 : u.index == index);
}

// The point is in the view's client coordinates. A free text is looked for first, then a text
// item, then a picture, and the result shapes the menu. In address mode there is no menu.
void ShowPageViewMenu(HWND view, POINT pt)
{
    PrintCentreState* s = PrintCentre;
    if (s->Mode == PCMODE_ADDRESS)
        return;
    int freeText = FreeTextFromPoint(&pt) >= 0;
    // Starting undo at freeText makes a hit on a free text skip the picture search below. The flag
    // then stands for a free text and not for an undo, which is why the undo entry is tested with
    // !freeText.
    int text = freeText ? -1 : TextItemFromPoint(&pt, nullptr), picture = -1, undo = freeText;
    if (text >= 0 && UndoMatches(HIT_TEXT, text))
        undo = 1;
    // A text whose move can be undone also skips the picture search. Over a text without an undo
    // the picture beneath is still found, so both submenus can appear.
    if (!undo) {
        picture = PictureItemFromPoint(&pt, nullptr);
        if (picture >= 0 && UndoMatches(HIT_PICTURE, picture))
            undo = 1;
    }
    HMENU menu = CreatePopupMenu();
    HMENU position = PositionMenu();
    if (undo && !freeText)
        AppendText(menu, IDM_PV_UNDO);
    if (picture >= 0) {
        HMENU pm = CreatePopupMenu();
        AppendText(pm, IDM_PV_DELETE_PICTURE);
        AppendSub(pm, PositionMenu(), IDM_PV_POSITION);
        HMENU size = CreatePopupMenu();
        // Listed by hand because the order shown runs from the largest size to the smallest,
        // whatever the ids are.
        int order[] = { IDM_PV_FIT_COVER, IDM_PV_FIT_INSIDE, IDM_PV_SIZE_4_5, IDM_PV_SIZE_3_4,
                        IDM_PV_SIZE_2_3,  IDM_PV_SIZE_1_2,   IDM_PV_SIZE_1_3, IDM_PV_SIZE_1_4 };
        for (int id : order)
            AppendText(size, id);
        AppendSub(pm, size, IDM_PV_SIZE);
        HMENU ord = CreatePopupMenu();
        for (int id = IDM_BRING_TO_FRONT; id <= IDM_SEND_BACKWARD; id++)
            AppendText(ord, id);
        AppendSub(pm, ord, IDM_PV_ORDER);
        AppendSub(menu, pm, IDM_PV_PICTURE);
    }
    HMENU tm = CreatePopupMenu();
    AppendText(tm, IDM_PV_TEXT_INPUT);
    if (freeText) {
        AppendText(tm, IDM_PV_TEXT_EDIT);
        AppendText(tm, IDM_PV_TEXT_DELETE);
    } else if (text >= 0) {
        AppendText(tm, IDM_PV_TEXT_EDIT);
        AppendText(tm, IDM_PV_TEXT_DELETE);
        AppendSub(tm, position, IDM_PV_POSITION);
        // The text submenu now owns the position menu. Clearing the variable keeps it from being
        // destroyed a second time below.
        position = nullptr;
    }
    AppendSub(menu, tm, IDM_TEXT);
    // A menu that was not attached to a parent is not destroyed along with one, so the unused
    // position menu goes here.
    if (position)
        DestroyMenu(position);
    POINT sp = pt;
    // TrackPopupMenu takes screen coordinates. Without a return-command flag the choice reaches
    // the view as WM_COMMAND.
    ClientToScreen(view, &sp);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, sp.x, sp.y, 0, view, nullptr);
    DestroyMenu(menu);
}

// Closes the gap by moving the later entries down one place; with 4 entries and index 1, two are
// moved. The block keeps its size and nothing inside the entry is freed, so the caller must
// release its buffers first.
static void RemoveAt(void* array, int* count, int index, size_t size)
{
    char* a = (char*)array;
    memmove(a + index * size, a + (index + 1) * size, size * (*count - index - 1));
    (*count)--;
}

// Shifts a rectangle without resizing it, so that at least 50 thousandths of the page stay in
// reach at each edge. A picture from 980 to 1200 moves left by 30 and ends at 950 to 1170.
static void HoldOnPage(RECT* r)
{
    if (r->left > 950)
        OffsetRect(r, 950 - r->left, 0);
    if (r->top > 950)
        OffsetRect(r, 0, 950 - r->top);
    if (r->right < 50)
        OffsetRect(r, 50 - r->right, 0);
    if (r->bottom < 50)
        OffsetRect(r, 0, 50 - r->bottom);
}

// Turns or mirrors the picture and, if there is one, its corrected version, so that the two keep
// matching. The rec fields repeat the pointers as address words and must change together with
// them.
static void TransformPicture(PrintPictureItem& item, int id)
{
    void* (*fn)(const void*) = id == IDM_PV_ROTATE_CW    ? Rotate90CW
                               : id == IDM_PV_ROTATE_CCW ? Rotate90CCW
                               : id == IDM_PV_FLIP_H     ? MirrorHorz
                                                         : MirrorVert;
    // The screen copy shows the old orientation, so it is dropped along with the note of its
    // source.
    FreePtr(&item.screenCopy);
    item.screenSource = nullptr;
    void* turned = fn(item.picture);
    // The old picture is released only once the new one exists; a failed turn leaves it in place.
    if (turned) {
        FreePtr(&item.picture);
        item.picture = turned;
        item.rec.picture = AddressWord(turned);
    }
    if (item.corrected) {
        void* c = fn(item.corrected);
        if (c) {
            FreePtr(&item.corrected);
            item.corrected = c;
            item.rec.corrected = AddressWord(c);
        }
    }
    // A quarter turn swaps width and height about the same centre. This is done in pixels because
    // a thousandth of the width and of the height differ in length. On a 400 by 600 page,
    // 250,250,750,500 is 200 by 150 pixels at 100,150; it becomes 150 by 200 at 125,125, stored as
    // 312,208,687,541.
    if (id == IDM_PV_ROTATE_CW || id == IDM_PV_ROTATE_CCW) {
        int W = PageWidth(), H = PageHeight();
        RECT& r = item.rec.rect;
        int x = r.left * W / 1000, y = r.top * H / 1000;
        int w = (r.right - r.left) * W / 1000, h = (r.bottom - r.top) * H / 1000;
        r.left = (x + (w - h) / 2) * 1000 / W;
        r.top = (y + (h - w) / 2) * 1000 / H;
        r.right = (x + (w + h) / 2) * 1000 / W;
        r.bottom = (y + (w + h) / 2) * 1000 / H;
    }
    // A long picture near an edge can swing off the page when turned, so it is pulled back.
    HoldOnPage(&item.rec.rect);
}

// Sizes the picture to a box that is a fraction of the page on both sides, and centres it. The two
// fit commands have no case in the switch and keep the whole page as their box.
static void SizePicture(PrintPictureItem& item, int id)
{
    int W = PageWidth(), H = PageHeight();
    int bw = W, bh = H;
    switch (id) {
    case IDM_PV_SIZE_4_5:
        bw = 4 * W / 5;
        bh = 4 * H / 5;
        break;
    case IDM_PV_SIZE_3_4:
        bw = 3 * W / 4;
        bh = 3 * H / 4;
        break;
    case IDM_PV_SIZE_2_3:
        bw = 2 * W / 3;
        bh = 2 * H / 3;
        break;
    case IDM_PV_SIZE_1_2:
        bw = W / 2;
        bh = H / 2;
        break;
    case IDM_PV_SIZE_1_3:
        bw = W / 3;
        bh = H / 3;
        break;
    case IDM_PV_SIZE_1_4:
        bw = W / 4;
        bh = H / 4;
        break;
    }
    RECT r;
    // If the picture's size can't be had or fitted, the old rectangle stays.
    if (!GetDibRect(item.picture, &r) || !GetJustifyedRect(&r, bw, bh, 1))
        return;
    int w = r.right - r.left, h = r.bottom - r.top;
    // Covering enlarges the fitted size until neither side falls short of the page. On a 400 by
    // 600 page a fitted 400 by 300 becomes 800 by 600, so left is stored as -500 and right as
    // 1500: the picture overhangs both sides equally.
    if (id == IDM_PV_FIT_COVER) {
        if (w < W) {
            h = RoundHalf((double)h * W / w);
            w = W;
        }
        if (h < H) {
            w = RoundHalf((double)w * H / h);
            h = H;
        }
    }
    item.rec.rect.left = (W - w) / 2 * 1000 / W;
    item.rec.rect.top = (H - h) / 2 * 1000 / H;
    item.rec.rect.right = (W + w) / 2 * 1000 / W;
    item.rec.rect.bottom = (H + h) / 2 * 1000 / H;
}

// Moves an item to the centre or a corner and keeps its size. On a 400 by 600 page, a 250 by 100
// thousandths item is 100 by 60 pixels; top right gives 300,0,400,60, stored as 750,0,1000,100.
static void PlaceElement(RECT* r, int id)
{
    int W = PageWidth(), H = PageHeight();
    int w = W * (r->right - r->left) / 1000, h = H * (r->bottom - r->top) / 1000;
    RECT p;
    switch (id) {
    case IDM_PV_CENTRE: SetRect(&p, (W - w) / 2, (H - h) / 2, (W + w) / 2, (H + h) / 2); break;
    case IDM_PV_TOP_LEFT: SetRect(&p, 0, 0, w, h); break;
    case IDM_PV_TOP_RIGHT: SetRect(&p, W - w, 0, W, h); break;
    case IDM_PV_BOTTOM_LEFT: SetRect(&p, 0, H - h, w, H); break;
    default: SetRect(&p, W - w, H - h, W, H); break;
    }
    SetRect(r, p.left * 1000 / W, p.top * 1000 / H, p.right * 1000 / W, p.bottom * 1000 / H);
}

// Appends a text to the current page at the click point and returns 1, or 0 for an empty text or
// failed allocation. The item gets its own copy of the text.
int AddTextItem(const char* text, const LOGFONTA* font, COLORREF colour, int vertical)
{
    PrintCentreState* s = PrintCentre;
    if (!text || !*text)
        return 0;
    PrintTextItem* grown = (PrintTextItem*)ReAllocPtr(s->Texts, sizeof(PrintTextItem) * (s->TextCount + 1));
    if (!grown)
        return 0;
    // Stored at once, since growing may have moved the block and the old pointer would be stale
    // even if the next allocation fails.
    s->Texts = grown;
    PrintTextItem& t = s->Texts[s->TextCount];
    memset(&t, 0, sizeof(t));
    t.text = (char*)AllocPtr(strlen(text) + 1);
    if (!t.text)
        return 0;
    strcpy(t.text, text);
    t.rec.text = AddressWord(t.text);
    t.rec.font = *font;
    t.rec.colour = colour;
    t.rec.vertical = vertical ? 1 : 0;
    t.rec.page = s->CurrentPage;
    int W = PageWidth(), H = PageHeight();
    t.rec.rect.left = W > 0 ? s->ClickPoint.x * 1000 / W : 0;
    t.rec.rect.top = H > 0 ? s->ClickPoint.y * 1000 / H : 0;
    // The rectangle starts with no extent and marks only the position: a click at pixel 100 on a
    // 400 wide page gives 250 for both left and right.
    t.rec.rect.right = t.rec.rect.left;
    t.rec.rect.bottom = t.rec.rect.top;
    // The count rises last, so an entry whose text could not be allocated is never counted.
    s->TextCount++;
    return 1;
}

static void TextInput(HWND view)
{
    TextEntryRecord rec = {};
    rec.text = (char*)AllocPtr(64);
    GetDefFont(&rec.font, 20);
    rec.colour = RGB(0, 0, 0);
    // The scale is a percentage against a page 640 pixels wide: 640 gives 100, 320 gives 200.
    rec.scale = PageWidth() > 0 ? 64000 / PageWidth() : 100;
    rec.orientation = -1;
    if (DialogBoxParamA(GetModuleHandleA(nullptr), "ADDTEXTDIALOG", view, AddTextDialogProc, (LPARAM)&rec) >
            0 &&
        rec.text && *rec.text) {
        // The dialog's orientation chooses the kind: 2 starts a free text, 1 a vertical item, and
        // other values a horizontal one. A free text still being begun is cancelled before the new
        // one starts.
        if (rec.orientation == 2) {
            CancelNewFreeText();
            ShowInformation(view, IDS_DRAW_TWO_LINES);
            BeginNewFreeText(view, rec.text, &rec.font, rec.colour);
        } else if (AddTextItem(rec.text, &rec.font, rec.colour, rec.orientation == 1)) {
            InvalidateRect(view, nullptr, FALSE);
        }
    }
    FreePtr(&rec.text);
}

static void FreeTextEdit(HWND view, int index)
{
    PrintCentreState* s = PrintCentre;
    TextFxPointers p = TextFxPointersOf(&s->FreeTexts[index]);
    TextEntryRecord rec = {};
    // The 64 extra bytes include the terminator, leaving room for 63 more characters.
    rec.text = (char*)AllocPtr(strlen(p.text ? p.text : "") + 64);
    if (!rec.text)
        return;
    strcpy(rec.text, p.text ? p.text : "");
    rec.font = s->FreeTexts[index].rec.Font;
    rec.colour = s->FreeTexts[index].rec.Colour;
    rec.scale = 100;
    rec.orientation = 2;
    if (DialogBoxParamA(GetModuleHandleA(nullptr), "EDITTEXTDIALOG", view, EditTextDialogProc, (LPARAM)&rec) >
        0) {
        // Confirming with an empty text deletes the item.
        if (!rec.text || !*rec.text) {
            RemoveFreeText(index);
        } else {
            char* copy = (char*)AllocPtr(strlen(rec.text) + 1);
            // Text, font and colour change together or, if the copy can't be allocated, not at
            // all. The line pointers read before the dialog are written back unchanged beside the
            // new text.
            if (copy) {
                PrintFreeTextItem& t = s->FreeTexts[index];
                strcpy(copy, rec.text);
                FreePtr(&p.text);
                SetTextFxPointers(&t, p.firstLine, p.secondLine, copy);
                t.rec.Font = rec.font;
                t.rec.Colour = rec.colour;
            }
        }
        InvalidateRect(view, nullptr, FALSE);
    }
    FreePtr(&rec.text);
}

// Works on a scratch copy, so cancelling leaves the item untouched. On success the text, font and
// colour are replaced, while place, page and direction stay.
static void TextEdit(HWND view, int index)
{
    PrintCentreState* s = PrintCentre;
    PrintTextItem& t = s->Texts[index];
    TextEntryRecord rec = {};
    rec.text = (char*)AllocPtr(strlen(t.text ? t.text : "") + 64);
    if (!rec.text)
        return;
    strcpy(rec.text, t.text ? t.text : "");
    rec.font = t.rec.font;
    rec.colour = t.rec.colour;
    rec.scale = 100;
    rec.orientation = t.rec.vertical;
    if (DialogBoxParamA(GetModuleHandleA(nullptr), "EDITTEXTDIALOG", view, EditTextDialogProc, (LPARAM)&rec) >
        0) {
        if (!rec.text || !*rec.text) {
            FreePtr(&s->Texts[index].text);
            RemoveAt(s->Texts, &s->TextCount, index, sizeof(PrintTextItem));
        } else {
            char* copy = (char*)AllocPtr(strlen(rec.text) + 1);
            if (copy) {
                strcpy(copy, rec.text);
                FreePtr(&t.text);
                t.text = copy;
                t.rec.text = AddressWord(copy);
                t.rec.font = rec.font;
                t.rec.colour = rec.colour;
            }
        }
        InvalidateRect(view, nullptr, FALSE);
    }
    FreePtr(&rec.text);
}

void OnPageViewCommand(HWND view, int id)
{
    PrintCentreState* s = PrintCentre;
    if (!s)
        return;
    // Every command that needs an item finds it from this point. A miss returns without
    // repainting.
    POINT pt = s->ClickPoint;
    int changed = 0;
    switch (id) {
    case IDM_BRING_TO_FRONT:
    case IDM_SEND_TO_BACK:
    case IDM_BRING_FORWARD:
    case IDM_SEND_BACKWARD:
    case IDM_PV_DELETE_PICTURE:
    case IDM_PV_FIT_INSIDE:
    case IDM_PV_FIT_COVER:
    case IDM_PV_SIZE_4_5:
    case IDM_PV_SIZE_3_4:
    case IDM_PV_SIZE_2_3:
    case IDM_PV_SIZE_1_2:
    case IDM_PV_SIZE_1_3:
    case IDM_PV_SIZE_1_4:
    case IDM_PV_ROTATE_CW:
    case IDM_PV_ROTATE_CCW:
    case IDM_PV_FLIP_H:
    case IDM_PV_FLIP_V: {
        int i = PictureItemFromPoint(&pt, nullptr);
        if (i < 0)
            return;
        int n = s->PictureCount;
        PrintPictureItem* p = s->Pictures;
        // Relies on the four order ids being consecutive, from bring to front up to send backward.
        if (id >= IDM_BRING_TO_FRONT && id <= IDM_SEND_BACKWARD) {
            if (n < 2)
                return;
            // The array order is the stacking order, with the last entry in front. The entry is
            // moved as a whole with its pointers, so no buffer is copied or freed. With 4 pictures
            // and i = 1, bringing to front moves entries 2 and 3 down and puts this one at 3.
            PrintPictureItem item = p[i];
            if (id == IDM_BRING_TO_FRONT) {
                memmove(&p[i], &p[i + 1], sizeof(item) * (n - 1 - i));
                p[n - 1] = item;
            } else if (id == IDM_SEND_TO_BACK) {
                memmove(&p[1], &p[0], sizeof(item) * i);
                p[0] = item;
            } else if (id == IDM_BRING_FORWARD) {
                if (i == n - 1)
                    return;
                p[i] = p[i + 1];
                p[i + 1] = item;
            } else {
                if (i == 0)
                    return;
                p[i] = p[i - 1];
                p[i - 1] = item;
            }
        } else if (id == IDM_PV_DELETE_PICTURE) {
            // The buffers go first, because RemoveAt overwrites the entry that holds their
            // pointers.
            FreePtr(&p[i].picture);
            FreePtr(&p[i].corrected);
            FreePtr(&p[i].screenCopy);
            RemoveAt(p, &s->PictureCount, i, sizeof(PrintPictureItem));
        } else if (id >= IDM_PV_FIT_INSIDE && id <= IDM_PV_SIZE_1_4) {
            SizePicture(p[i], id);
        } else {
            TransformPicture(p[i], id);
        }
        changed = 1;
        break;
    }
    case IDM_PV_CENTRE:
    case IDM_PV_TOP_LEFT:
    case IDM_PV_TOP_RIGHT:
    case IDM_PV_BOTTOM_LEFT:
    case IDM_PV_BOTTOM_RIGHT: {
        int i = TextItemFromPoint(&pt, nullptr);
        if (i >= 0) {
            PlaceElement(&s->Texts[i].rec.rect, id);
        } else if ((i = PictureItemFromPoint(&pt, nullptr)) >= 0) {
            PlaceElement(&s->Pictures[i].rec.rect, id);
        } else {
            return;
        }
        changed = 1;
        break;
    }
    // Text entry and editing repaint for themselves when something changed, so they return instead
    // of reaching the common repaint.
    case IDM_PV_TEXT_INPUT: TextInput(view); return;
    case IDM_PV_TEXT_EDIT: {
        int i = FreeTextFromPoint(&pt);
        if (i >= 0) {
            FreeTextEdit(view, i);
            return;
        }
        i = TextItemFromPoint(&pt, nullptr);
        if (i >= 0)
            TextEdit(view, i);
        return;
    }
    case IDM_PV_TEXT_DELETE: {
        int i = FreeTextFromPoint(&pt);
        if (i >= 0) {
            RemoveFreeText(i);
            changed = 1;
            break;
        }
        i = TextItemFromPoint(&pt, nullptr);
        if (i < 0)
            return;
        FreePtr(&s->Texts[i].text);
        RemoveAt(s->Texts, &s->TextCount, i, sizeof(PrintTextItem));
        changed = 1;
        break;
    }
    case IDM_PV_UNDO: {
        int i = TextItemFromPoint(&pt, nullptr);
        UndoSlot* slot = nullptr;
        RECT* target = nullptr;
        // Tests text before picture, as the menu does, so the command reaches the item for which
        // the undo was offered.
        if (i >= 0 && UndoMatches(HIT_TEXT, i)) {
            slot = &s->UndoMove[HIT_TEXT];
            target = &s->Texts[i].rec.rect;
        } else if ((i = PictureItemFromPoint(&pt, nullptr)) >= 0 && UndoMatches(HIT_PICTURE, i)) {
            slot = &s->UndoMove[HIT_PICTURE];
            target = &s->Pictures[i].rec.rect;
        }
        if (!slot)
            return;
        *target = slot->rect;
        // Clearing the slot makes the undo work once; there is no redo.
        slot->set = 0;
        changed = 1;
        break;
    }
    default: return;
    }
    if (changed)
        InvalidateRect(view, nullptr, FALSE);
}
