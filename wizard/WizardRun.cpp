// The wizard's run, its frame PLOV_WIZ_FRAME with the painting, the buttons, the item grid of the icon
// steps, and the step switch.
#include "WizardState.h"
#include "WizardIds.h"
#include "WizardDrawing.h"
#include "AlbumSettingsIds.h"
#include "AlbumIndexFile.h"
#include "AlbumCovers.h"
#include "BalloonHelp.h"
#include "DesignPacks.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "MemoryDc.h"
#include <string.h>

// Runs the wizard as a modal session around one global state. OpenWizard allocates the state and
// builds the frame, RunWizard pumps messages until the frame is gone, and CloseWizard frees what
// is left. GoToWizardStep makes or destroys pages, resets the grid and sets the texts, while
// painting and mouse handling read the resulting state. Destroying the frame releases pages and
// pictures but keeps the state, which CloseWizard frees afterwards. Code that calls something able
// to end the run must therefore read Wizard again.
WizardState* Wizard = nullptr;

static const char FRAME_CLASS[] = "PLOV_WIZ_FRAME";
// Background of the icon strips. SnapToKeyColour and the blit in DrawWizardItemGrid must use the
// same value, or the background would show around the icons.
static const COLORREF ICON_KEY = RGB(247, 231, 214);

// The cells of steps 100 and 101: code, column, row (1-based).
struct GridItem {
    // The code selects the label string and the icon in the strip and is the value stored as the
    // user's choice; column and row merely place the cell.
    int code, column, row;
};
static const GridItem FUNCTION_ITEMS[] = {
    { 0, 1, 1 }, { 1, 1, 2 }, { 2, 1, 3 }, { 3, 2, 4 },  { 4, 2, 3 },  { 5, 3, 2 },  { 6, 3, 3 },
    { 7, 2, 2 }, { 8, 3, 4 }, { 9, 2, 5 }, { 10, 1, 4 }, { 11, 1, 5 }, { 12, 1, 6 },
};
// The gap between codes 1 and 6 is harmless, as cells are found by column and row. It does mean
// that the strip and the string ids are addressed up to code 8.
static const GridItem SOURCE_ITEMS[] = { { 0, 2, 2 }, { 1, 2, 1 }, { 6, 1, 2 }, { 7, 1, 1 }, { 8, 3, 1 } };

// Gives null without a run or an open pack. The caller owns the returned block and releases it
// with FreePtr.
void* WizardPackDib(const char* name)
{
    return Wizard && Wizard->pack ? GetDibFromRawDataRes(Wizard->pack, name) : nullptr;
}

// Falls back to a system cursor when the program's own one is not loaded: the hand for
// CUR_HANDCUR, the arrow for other slots.
HCURSOR WizardCursor(int slot)
{
    HCURSOR c = ProgramState.Cursors[slot];
    return c ? c : LoadCursor(nullptr, slot == CUR_HANDCUR ? IDC_HAND : IDC_ARROW);
}

// Gives 0 x 0 for a missing picture, so the callers' size arithmetic works without a test of their
// own.
static SIZE DibSize(const void* dib)
{
    SIZE s = { 0, 0 };
    if (dib)
        GetDibSize(dib, &s);
    return s;
}

// ---------------------------------------------------------------- buttons

static HWND MakeButton(int id)
{
    // Created with no size; CreateWizardButtons places the Close button and PlaceWizardButtons the
    // others.
    return CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, Wizard->frame,
                           (HMENU)(INT_PTR)id, ProgramState.Instance, nullptr);
}

static void CreateWizardButtons(void)
{
    WizardState* s = Wizard;
    void* all = WizardPackDib("WIZBTNS");
    SIZE size = DibSize(all);
    if (all) {
        // The sheet has two columns and the Close button uses the right one. A 60 x 40 sheet is
        // cropped from x = 30 to 60, and the button becomes 30 x 20, as its two states lie one
        // above the other.
        RECT right = { size.cx / 2, 0, size.cx, size.cy };
        CropDib(all, &right, &s->close.picture);
        FreePtr(&all);
    }
    s->close.window = MakeButton(IDC_WIZ_CLOSE);
    RECT client;
    GetClientRect(s->frame, &client);
    int w = size.cx / 2, h = size.cy / 2;
    MoveWindow(s->close.window, client.right - 6 - w, 6, w, h, FALSE);
    // A run has either OK and Cancel or Previous and Next. The other pair keeps null windows,
    // which later code tests for.
    if (s->coverMode) {
        s->ok.picture = WizardPackDib("WIZOK");
        s->cancel.picture = WizardPackDib("WIZCANCEL");
        s->ok.window = MakeButton(IDC_WIZ_OK);
        s->cancel.window = MakeButton(IDC_WIZ_CANCEL);
    } else {
        s->previous.picture = WizardPackDib("WIZPRVBTN");
        s->next.picture = WizardPackDib("WIZNXTBTN");
        s->previous.window = MakeButton(IDC_WIZ_PREVIOUS);
        s->next.window = MakeButton(IDC_WIZ_NEXT);
    }
    s->area = WizardPackDib("WIZAREABMP");
    GetDefFont(&s->titleFont, 30);
    // The bottom edges of titleRect and textRect are provisional; DrawWizardHeading computes them
    // from the number of lines.
    SetRect(&s->titleRect, 30, 20, 740, 21);
    GetDefFont(&s->textFont, 18);
    s->textFont.lfWeight = 600;
    SetRect(&s->textRect, 30, 72, 770, 73);
}

// Called at each step change, which also restores a Previous button that was shrunk to nothing on
// the first step.
static void PlaceWizardButtons(void)
{
    WizardState* s = Wizard;
    RECT client;
    GetClientRect(s->frame, &client);
    if (s->coverMode) {
        SIZE p = DibSize(s->ok.picture);
        int w = p.cx, h = p.cy / 2, y = client.bottom - h - 8;
        MoveWindow(s->ok.window, client.right - 2 * w - 32, y, w, h, TRUE);
        MoveWindow(s->cancel.window, client.right - w - 16, y, w, h, TRUE);
    } else {
        SIZE p = DibSize(s->previous.picture);
        // These pictures have three rows, the third for a blocked Next. In an 800 x 600 client a
        // 100 x 96 picture gives h = 32 and y = 560, with Previous at x = 560 and Next at x = 692.
        int w = p.cx, h = p.cy / 3, y = client.bottom - h - 8;
        MoveWindow(s->previous.window, client.right - 2 * w - 40, y, w, h, TRUE);
        MoveWindow(s->next.window, client.right - w - 8, y, w, h, TRUE);
    }
}

// The part of its picture a button shows: column and row out of columns x rows.
static void DrawWizardButton(const DRAWITEMSTRUCT* d)
{
    WizardState* s = Wizard;
    int pressed = (d->itemState & ODS_SELECTED) ? 1 : 0;
    const void* dib = nullptr;
    // Defaults to one column with a released and a pressed row; the cases below change only what
    // differs.
    int columns = 1, rows = 2, column = 0, row = pressed;
    switch (d->CtlID) {
    case IDC_WIZ_CLOSE: dib = s->close.picture; break;
    case IDC_WIZ_PREVIOUS: dib = s->previous.picture, rows = 3; break;
    case IDC_WIZ_NEXT:
        dib = s->next.picture, rows = 3;
        // A blocked Next shows its third row even while it is pressed.
        if (WizardNextBlocked(s))
            row = 2;
        break;
    case IDC_WIZ_CLEAR_CHOICE: dib = s->clearChoice.picture; break;
    case IDC_WIZ_SELECT_ALL: dib = s->selectAll.picture; break;
    // The two add buttons share one picture, with one column for each.
    case IDC_WIZ_ADD_PICTURE: dib = s->addButtons, columns = 2; break;
    case IDC_WIZ_ADD_TEXT: dib = s->addButtons, columns = 2, column = 1; break;
    case IDC_WIZ_OK: dib = s->ok.picture; break;
    case IDC_WIZ_CANCEL: dib = s->cancel.picture; break;
    default: return;
    }
    RECT r = d->rcItem;
    // A missing picture leaves a plain grey face, so the button can still be seen and used.
    if (!dib) {
        FillRect(d->hDC, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        return;
    }
    SIZE p = DibSize(dib);
    // In a 120 x 60 sheet of two columns, the pressed second button is copied from (60, 30) at a
    // size of 60 x 30.
    int w = p.cx / columns, h = p.cy / rows;
    DibBlt(d->hDC, 0, 0, w, h, dib, column * w, row * h);
}

// ---------------------------------------------------------------- item grid

static void LayOutWizardItemGrid(void)
{
    WizardState* s = Wizard;
    GetDefFont(&s->itemFont, 18);
    SetRect(&s->itemsRect, 30, 130, 770, 510);
    for (int n = 0; n < WIZ_ITEM_CELLS; n++) {
        // Cells run down a column of six before the next column starts. Cell 8 is column 1, row 2,
        // so its rectangle begins at (275, 258) and ends at (515, 322).
        int c = n / 6, r = n % 6;
        RECT& rc = s->cells[n].rect;
        rc.left = 32 + 243 * c;
        rc.right = rc.left + 240;
        rc.top = 130 + 64 * r;
        rc.bottom = rc.top + 64;
    }
}

// Turns the 1-based column and row into the cell order of LayOutWizardItemGrid: { 3, 2, 4 }
// becomes (2 - 1) * 6 + (4 - 1) = 9. Cells not listed are left as they are, so GoToWizardStep
// disables the whole grid first.
static void EnableGridItems(const GridItem* items, int count, int firstString)
{
    for (int i = 0; i < count; i++) {
        int n = (items[i].column - 1) * 6 + (items[i].row - 1);
        WizardItemCell& cell = Wizard->cells[n];
        cell.code = items[i].code;
        cell.enabled = 1;
        LoadStringA(ProgramState.Instance, firstString + items[i].code, cell.label, sizeof(cell.label));
    }
}

// The code of the enabled cell under (x, y), -1 none.
static int WizardCellAt(int x, int y)
{
    for (int n = 0; n < WIZ_ITEM_CELLS; n++) {
        const WizardItemCell& c = Wizard->cells[n];
        // Right and bottom edges do not belong to a cell, so a point on the border of two stacked
        // cells hits only the lower one.
        if (c.enabled && x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom)
            return c.code;
    }
    return -1;
}

// Gives -1 for steps without a grid choice; no item code is negative, so no cell gets the frame.
static int ChosenCodeOfStep(void)
{
    switch (Wizard->step) {
    case WIZ_STEP_FUNCTION: return Wizard->function;
    case WIZ_STEP_SOURCE: return Wizard->source;
    case WIZ_STEP_SHEET: return Wizard->sheet;
    default: return -1;
    }
}

// ---------------------------------------------------------------- painting

static void DrawWizardItemGrid(HDC dc)
{
    WizardState* s = Wizard;
    // Only steps with an icon strip have a grid; the others leave stripOfStep null.
    if (!s->stripOfStep)
        return;
    DrawAreaBox(dc, s->area, &s->itemsRect);
    HFONT font = CreateFontIndirectA(&s->itemFont);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    int chosen = ChosenCodeOfStep();
    for (int n = 0; n < WIZ_ITEM_CELLS; n++) {
        const WizardItemCell& c = s->cells[n];
        if (!c.enabled)
            continue;
        // Icons lie side by side in the strip, 64 pixels each, so code 7 is taken from x = 448.
        // Pixels of the key colour are left out.
        MyDibBlt(dc, c.rect.left, c.rect.top, 64, 64, s->stripOfStep, 64 * c.code, 0, 64, 64, 100, ICON_KEY,
                 0);
        // A negative lfHeight is a valid way to state a font height, so its magnitude is used as
        // the line height.
        DrawTextLines(dc, c.label, c.rect.left + 64, c.rect.top, c.rect.right - c.rect.left - 64, 64,
                      s->itemFont.lfHeight < 0 ? -s->itemFont.lfHeight : s->itemFont.lfHeight, 1);
    }
    // A second pass, because stacked cells touch: an icon drawn later could cover the red frame of
    // its neighbour.
    for (int n = 0; n < WIZ_ITEM_CELLS; n++) {
        const WizardItemCell& c = s->cells[n];
        if (c.enabled && c.code == chosen)
            DrawWaku(dc, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, 2, RGB(255, 0, 0));
    }
    // A font must not be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(font);
}

static void DrawWizardHeading(HDC dc)
{
    WizardState* s = Wizard;
    if (s->title[0] && s->titleRect.right > s->titleRect.left) {
        HFONT font = CreateFontIndirectA(&s->titleFont);
        HGDIOBJ old = SelectObject(dc, font);
        int height = FontPixelHeight(&s->titleFont);
        // Counted with the title font selected, because the wrapping depends on it. Two lines of
        // 30 pixels from top 20 put the bottom at 80, and the box behind the title is drawn to
        // that height.
        int lines = CountTextLines(dc, s->title, s->titleRect.right - s->titleRect.left);
        s->titleRect.bottom = s->titleRect.top + lines * height;
        DrawAreaBox(dc, s->area, &s->titleRect);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextLines(dc, s->title, s->titleRect.left, s->titleRect.top,
                      s->titleRect.right - s->titleRect.left, 0, height, 0);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    if (s->text[0]) {
        HFONT font = CreateFontIndirectA(&s->textFont);
        HGDIOBJ old = SelectObject(dc, font);
        int height = FontPixelHeight(&s->textFont);
        int w = s->textRect.right - s->textRect.left;
        s->textRect.bottom = s->textRect.top + CountTextLines(dc, s->text, w) * height;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // The text is drawn in white one pixel off along each diagonal and then in black on top,
        // which gives it a light outline against the textured background.
        static const int OFFSETS[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
        for (const auto& o : OFFSETS)
            DrawTextLines(dc, s->text, s->textRect.left + o[0], s->textRect.top + o[1], w, 0, height, 0);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextLines(dc, s->text, s->textRect.left, s->textRect.top, w, 0, height, 0);
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// Composes the frame in memory and copies it once, so the user never sees the background without
// the text and grid. If no memory context can be had, nothing is drawn.
static void PaintWizardFrame(HWND hwnd, HDC target)
{
    RECT client;
    GetClientRect(hwnd, &client);
    MemoryDc memory(target, client.right, client.bottom);
    if (!memory.dc)
        return;
    HDC dc = memory.dc;
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawNineSlice(dc, Wizard->cork, 5, &client);
    DrawWizardHeading(dc);
    DrawWizardItemGrid(dc);
    if (Wizard->step == WIZ_STEP_EDIT_COVER)
        DrawCoverEditorHint(dc);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------- steps

static void SetStepTexts(int titleId, int textId)
{
    // A textId of 0 leaves Wizard->text alone; GoToWizardStep has emptied it before, so the step
    // then shows a title only.
    LoadStringA(ProgramState.Instance, titleId, Wizard->title, sizeof(Wizard->title));
    if (textId)
        LoadStringA(ProgramState.Instance, textId, Wizard->text, sizeof(Wizard->text));
}

// stripOfStep refers to a strip that one of the other fields owns, so it is cleared and not freed.
static void FreeStrips(void)
{
    FreePtr(&Wizard->functionStrip);
    FreePtr(&Wizard->sheetStrip);
    FreePtr(&Wizard->sourceStrip);
    Wizard->stripOfStep = nullptr;
}

// In cover mode both windows are null. The test matters, because InvalidateRect with a null window
// would redraw the whole screen.
static void InvalidateButtons(void)
{
    if (Wizard->previous.window)
        InvalidateRect(Wizard->previous.window, nullptr, FALSE);
    if (Wizard->next.window)
        InvalidateRect(Wizard->next.window, nullptr, FALSE);
}

// Each page is told whether the step is its own, so entering one step also hides the page of the
// step before.
static void ShowPages(int step)
{
    ShowPictureCatalogue(step == WIZ_STEP_PICTURES);
    ShowLayoutPage(step == WIZ_STEP_LAYOUT);
    ShowCoverPage(step == WIZ_STEP_COVER);
    ShowAlbumNamePage(step == WIZ_STEP_NAME);
    ShowCoverEditor(step == WIZ_STEP_EDIT_COVER);
}

// Runs a finishing step with the frame hidden, then ends the run.
static void FinishAndClose(int albumPath)
{
    WizardState* s = Wizard;
    ShowWindow(s->frame, SW_HIDE);
    if (albumPath) {
        ShowCoverEditor(0);
        FinishWizardAlbum();
    } else {
        FinishWizardFunction();
    }
    // Finishing may itself have ended the run, so Wizard is read afresh and the local s is not
    // used again.
    if (Wizard && Wizard->frame && IsWindow(Wizard->frame))
        DestroyWindow(Wizard->frame);
}

// Enters a step, or stays on the current one when the pictures cannot be loaded. Pages come first
// because a load can fail; only after that are strips, cells, texts and the step number changed.
// Steps are compared by number, so their constants must keep the order of the wizard.
void GoToWizardStep(int step)
{
    WizardState* s = Wizard;
    if (!s || step == s->step)
        return;
    // Going back finds the page of the entered step still there with its choices, so pages are
    // built only on the way forward.
    int forward = s->step < step;
    // pages: made on the way forward into their step, gone when an earlier step is entered
    if (step < WIZ_STEP_PICTURES)
        DestroyPictureCatalogue();
    else if (step == WIZ_STEP_PICTURES && forward && !s->pictures.window) {
        int previousStep = s->step;
        s->step = step; // the sources read the new step's choices
        // The load is skipped when the window could not be made. After a failure the catalogue is
        // destroyed, so the next attempt starts from nothing.
        int ok = CreatePictureCatalogue() && LoadPicturesFromSource();
        s->step = previousStep;
        if (!ok) {
            DestroyPictureCatalogue();
            return;
        }
    }
    if (step < WIZ_STEP_LAYOUT)
        DestroyLayoutPage();
    else if (step == WIZ_STEP_LAYOUT && forward && !s->layouts.window)
        CreateLayoutPage();
    if (step < WIZ_STEP_COVER)
        DestroyCoverPage();
    else if (step == WIZ_STEP_COVER && forward && !s->covers.window)
        CreateCoverPage();
    if (step < WIZ_STEP_NAME)
        DestroyAlbumNamePage();
    else if (step == WIZ_STEP_NAME && forward && !s->nameEdit)
        CreateAlbumNamePage();
    // The album-making step is exempt, so that the editor and its covers still exist when
    // FinishAndClose runs.
    if (step < WIZ_STEP_EDIT_COVER && step != WIZ_STEP_MAKE_ALBUM)
        DestroyCoverEditor();
    else if (step == WIZ_STEP_EDIT_COVER && forward && !s->canvas)
        CreateCoverEditor();

    // Frees the strip of the step being left before the switch below loads another into the same
    // fields.
    FreeStrips();
    PlaceWizardButtons();
    int first = s->startAtSource ? WIZ_STEP_SOURCE : WIZ_STEP_FUNCTION;
    // On the first step Previous is shrunk to nothing. This must follow PlaceWizardButtons, which
    // would give it its size back.
    if (step == first && s->previous.window)
        MoveWindow(s->previous.window, 0, 0, 0, 0, TRUE);
    // Cells of the previous step would otherwise still be drawn and still answer clicks.
    for (int n = 0; n < WIZ_ITEM_CELLS; n++)
        s->cells[n].enabled = 0;
    s->step = step;
    s->title[0] = s->text[0] = 0;

    switch (step) {
    case WIZ_STEP_FUNCTION:
        SetStepTexts(IDS_WIZ_TITLE_FUNCTION, IDS_WIZ_TEXT_FUNCTION);
        s->stripOfStep = s->functionStrip = WizardPackDib("WIZFUNCABMP");
        // Brings near-background pixels to the exact key colour, because the blit leaves out that
        // colour.
        SnapToKeyColour(s->functionStrip, ICON_KEY, 40);
        EnableGridItems(FUNCTION_ITEMS, sizeof(FUNCTION_ITEMS) / sizeof(FUNCTION_ITEMS[0]),
                        IDS_WIZ_FUNCTION_FIRST);
        break;
    case WIZ_STEP_SOURCE:
        SetStepTexts(IDS_WIZ_TITLE_SOURCE, IDS_WIZ_TEXT_SOURCE);
        s->stripOfStep = s->sourceStrip = WizardPackDib("WIZINPUTBMP");
        SnapToKeyColour(s->sourceStrip, ICON_KEY, 40);
        EnableGridItems(SOURCE_ITEMS, sizeof(SOURCE_ITEMS) / sizeof(SOURCE_ITEMS[0]), IDS_WIZ_SOURCE_FIRST);
        break;
    case WIZ_STEP_PICTURES:
        SetStepTexts(IDS_WIZ_TITLE_PICTURES,
                     s->singlePicture ? IDS_WIZ_TEXT_ONE_PICTURE : IDS_WIZ_TEXT_PICTURES);
        break;
    // Returns at once: the frame has been destroyed, and the page and redraw calls below would
    // work on a finished run.
    case WIZ_STEP_RUN_FUNCTION: FinishAndClose(0); return;
    case WIZ_STEP_LAYOUT: SetStepTexts(IDS_WIZ_TITLE_LAYOUT, IDS_WIZ_TEXT_LAYOUT); break;
    case WIZ_STEP_SHEET:
        SetStepTexts(IDS_WIZ_TITLE_SHEET, IDS_WIZ_TEXT_SHEET);
        SetUpSheetCells();
        break;
    case WIZ_STEP_COVER: SetStepTexts(IDS_WIZ_TITLE_COVER, IDS_WIZ_TEXT_COVER); break;
    case WIZ_STEP_NAME: SetStepTexts(IDS_WIZ_TITLE_NAME, IDS_WIZ_TEXT_NAME); break;
    case WIZ_STEP_MAKE_ALBUM: FinishAndClose(1); return;
    case WIZ_STEP_EDIT_COVER:
        SetStepTexts(s->coverMode ? IDS_WIZ_TITLE_COVER_MODE : IDS_WIZ_TITLE_EDIT_COVER, 0);
        break;
    }
    ShowPages(step);
    InvalidateRect(s->frame, nullptr, FALSE);
    InvalidateButtons();
}

// A result of 0 means no move. WIZ_ASK_FIRST is no step but a request to ask: yes leads to the
// name step, no becomes 0 and the cover editor stays.
static void OnWizardPrevious(void)
{
    int to = WizardPreviousStep(Wizard);
    if (to == WIZ_ASK_FIRST)
        to = AskQuestionDN(Wizard->frame, IDS_ASK_CLEAR_COVER_EDIT) ? WIZ_STEP_NAME : 0;
    if (to)
        GoToWizardStep(to);
}

static void OnWizardNext(void)
{
    WizardState* s = Wizard;
    int to = WizardNextStep(s);
    if (!to)
        return;
    // The title is checked only when the name step is left. A bad one brings up a message listing
    // the forbidden characters, and the step does not change.
    if (s->step == WIZ_STEP_NAME && !IsValidFileName(s->newAlbum.title)) {
        char text[512];
        ShowErrorText(s->frame,
                      FormatProgramString(text, sizeof(text), IDS_BAD_ALBUM_TITLE, "\\/:,;*?\"<>|"));
        return;
    }
    GoToWizardStep(to);
}

// OK of the cover mode: the edited cover becomes the album's, shown as it is.
static void OnWizardCoverOk(void)
{
    WizardState* s = Wizard;
    AlbumRecord* album = s->coverAlbum;
    if (album && SaveEditedCovers(album)) {
        // Remembers whether the album's items were in memory before, as the read below may bring
        // them in.
        int loaded = album->items != nullptr;
        if (loaded || ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
            album->ndtai = album->ndbktxt = album->stdwdt = 1;
            // The second argument is 1 when the index was read just for this change and 0 when the
            // album was already loaded.
            WriteAlbumIndex(album, !loaded, 0, 1);
        }
        if (ProgramState.BookshelfWindow)
            InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
        if (album->window) {
            // The pictures held for the open album window are dropped before the redraw, so the
            // old covers cannot be shown again.
            FreePtr(&album->frontCoverPicture);
            FreePtr(&album->backCoverPicture);
            InvalidateRect(album->window, nullptr, FALSE);
        }
    }
    // Clears Wizard->frame through OnWizardDestroy, which ends the loop in RunWizard.
    DestroyWindow(s->frame);
}

// ---------------------------------------------------------------- frame messages

static LRESULT OnWizardFramePaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // BeginPaint and EndPaint run even without a wizard; they validate the area, and without them
    // Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (Wizard)
        PaintWizardFrame(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// Reports the background as erased, because the paint copies the full client area and a separate
// erase would flicker.
static LRESULT OnWizardFrameEraseBackground(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

static LRESULT OnWizardFrameCommand(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    int id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    // Returns directly, since after the destroy there are no buttons left to redraw.
    case IDC_WIZ_CLOSE: DestroyWindow(hwnd); return 0;
    case IDC_WIZ_PREVIOUS: OnWizardPrevious(); break;
    case IDC_WIZ_NEXT: OnWizardNext(); break;
    case IDC_WIZ_CLEAR_CHOICE: ClearPictureChoice(); break;
    case IDC_WIZ_SELECT_ALL: SelectAllPictures(); break;
    case IDC_WIZ_ADD_PICTURE: AddCoverPicture(); break;
    case IDC_WIZ_ADD_TEXT: AddCoverText(); break;
    case IDC_WIZ_OK:
        if (s->coverMode)
            OnWizardCoverOk();
        return 0;
    case IDC_WIZ_CANCEL:
        if (s->coverMode)
            DestroyWindow(hwnd);
        return 0;
    case IDC_WIZ_EDIT_YES:
    case IDC_WIZ_EDIT_NO: OnCoverQuestion(id); break;
    case IDC_WIZ_LAYOUT_GROUP:
        // The combo box also notifies about focus, opening and closing; only a new selection
        // changes the layouts.
        if (code == CBN_SELCHANGE)
            OnLayoutGroupChange();
        return 0;
    default:
        if (id >= IDC_WIZ_NAME && id <= IDC_WIZ_ROW_FIRST + 7)
            OnAlbumNameCommand(id, code);
        break;
    }
    // A command may change whether Next is blocked, so the step buttons are redrawn. Wizard is
    // tested again because the command may have ended the run.
    if (Wizard)
        InvalidateButtons();
    return 0;
}

static LRESULT OnWizardFrameDrawItem(HWND, UINT, WPARAM, LPARAM lp)
{
    if (Wizard)
        DrawWizardButton((const DRAWITEMSTRUCT*)lp);
    return TRUE;
}

// Moves the frame with the mouse until the left button is let go.
static void DragWizardFrame(HWND hwnd)
{
    // The starting cursor and frame positions stay fixed, and each move adds the total distance to
    // them, so no rounding or lag builds up. With the frame at (240, 84), a cursor going from
    // (500, 300) to (520, 290) puts it at (260, 74).
    POINT start;
    GetCursorPos(&start);
    RECT at;
    GetWindowRect(hwnd, &at);
    SetCapture(hwnd);
    SetCursor(WizardCursor(CUR_HANDCUR2));
    MSG msg;
    // The loop also ends when the capture is lost, for instance to another window; otherwise it
    // could wait for a button release that does not arrive here.
    while (GetCapture() == hwnd && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p;
            GetCursorPos(&p);
            SetWindowPos(hwnd, nullptr, at.left + p.x - start.x, at.top + p.y - start.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        // Other mouse messages are dropped during the drag, while paints and timers are still
        // dispatched below.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ReleaseCapture();
}

static LRESULT OnWizardFrameLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    // The casts through short keep the sign; LOWORD alone would turn -1 into 65535.
    int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
    int code = -1;
    if (s->step == WIZ_STEP_FUNCTION || s->step == WIZ_STEP_SOURCE || s->step == WIZ_STEP_SHEET)
        code = WizardCellAt(x, y);
    // The frame is a popup without a caption, so a click that hits no enabled cell moves the
    // window instead.
    if (code < 0) {
        DragWizardFrame(hwnd);
        return 0;
    }
    if (s->step == WIZ_STEP_FUNCTION) {
        // This function needs a writer program; without a configured path the earlier choice
        // stays.
        if (code == WIZ_FN_CD_R && !ProgramState.CdWriterPath[0]) {
            ShowInformation(hwnd, IDS_NO_CD_WRITER);
            return 0;
        }
        s->function = code;
    } else if (s->step == WIZ_STEP_SOURCE) {
        s->source = code;
    } else {
        s->sheet = code;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    InvalidateButtons();
    if (s->clearChoice.window)
        InvalidateRect(s->clearChoice.window, nullptr, FALSE);
    if (s->selectAll.window)
        InvalidateRect(s->selectAll.window, nullptr, FALSE);
    return 0;
}

// Child windows pass WM_SETCURSOR up to their parent first, so the frame can set the cursor for
// its buttons as well.
static LRESULT OnWizardFrameSetCursor(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND under = (HWND)wp;
    if (under != hwnd) {
        char name[32] = "";
        GetClassNameA(under, name, sizeof(name));
        // The low four bits of the style hold the button type; ordinary buttons and other controls
        // keep their own cursor.
        if (lstrcmpiA(name, "BUTTON") == 0 && (GetWindowLongA(under, GWL_STYLE) & 0x0F) == BS_OWNERDRAW) {
            SetCursor(WizardCursor(CUR_HANDCUR));
            return TRUE;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (LOWORD(lp) != HTCLIENT || !Wizard)
        return DefWindowProcA(hwnd, msg, wp, lp);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    // The message carries no position, so the cursor is looked up and converted to client
    // coordinates. Without a strip there are no cells to point at.
    int over = Wizard->stripOfStep && WizardCellAt(p.x, p.y) >= 0;
    SetCursor(WizardCursor(over ? CUR_HANDCUR : CUR_HANDCUR2));
    return TRUE;
}

static LRESULT OnWizardFrameMouseWheel(HWND, UINT msg, WPARAM wp, LPARAM lp)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    HWND targets[] = { s->pictures.window, s->covers.window, s->layouts.window, s->layoutGroupBox };
    // Pages of earlier steps still exist but are hidden, so visibility decides which windows
    // scroll. The box and the layouts can both receive the message.
    for (HWND t : targets)
        if (t && IsWindowVisible(t))
            PostMessageA(t, msg, wp, lp);
    return 0;
}

static LRESULT OnWizardFrameClose(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (DispQuestion(hwnd, ProgramState.Instance, IDS_ASK_QUIT))
        DestroyWindow(hwnd);
    return 0;
}

// RunWizard catches Esc before dispatching it; this handler serves when another loop dispatches
// the key, such as the one in DragWizardFrame.
static LRESULT OnWizardFrameKeyDown(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (wp == VK_ESCAPE)
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnWizardFrameControlColour(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    WizardState* s = Wizard;
    HWND control = (HWND)lp;
    int ours = 0;
    if (s) {
        HWND list[] = { s->coverQuestion, s->coverYes, s->coverNo };
        // Pages that do not exist leave null handles here, and those must not match a null
        // control.
        for (HWND h : list)
            ours |= h && h == control;
        for (int i = 0; i < 4; i++)
            ours |= (s->rowLabels[i] == control && control) || (s->rowButtons[i][0] == control && control) ||
                    (s->rowButtons[i][1] == control && control);
    }
    if (!ours)
        return DefWindowProcA(hwnd, msg, wp, lp);
    SetBkMode((HDC)wp, TRANSPARENT);
    return (LRESULT)GetStockObject(WHITE_BRUSH);
}

static LRESULT OnWizardFrameMinMaxInfo(HWND, UINT, WPARAM, LPARAM lp)
{
    MINMAXINFO* m = (MINMAXINFO*)lp;
    m->ptMinTrackSize.x = 736;
    m->ptMinTrackSize.y = 552;
    return 0;
}

// WM_DESTROY reaches the frame before its children are destroyed, so the pages can still close
// their own windows. The state and the pack are left for CloseWizard.
static LRESULT OnWizardDestroy(HWND, UINT, WPARAM, LPARAM)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    DestroyPictureCatalogue();
    DestroyLayoutPage();
    DestroyCoverPage();
    DestroyAlbumNamePage();
    DestroyCoverEditor();
    FreePtr(&s->cork);
    FreePtr(&s->close.picture);
    FreePtr(&s->previous.picture);
    FreePtr(&s->next.picture);
    FreePtr(&s->ok.picture);
    FreePtr(&s->cancel.picture);
    FreePtr(&s->area);
    FreeStrips();
    // RunWizard tests this field to end its loop, and CloseWizard tests it to avoid a second
    // destroy.
    s->frame = nullptr;
    return 0;
}

static const WindowMessageEntry WIZARD_FRAME_ENTRIES[] = {
    { WM_PAINT, OnWizardFramePaint },
    { WM_ERASEBKGND, OnWizardFrameEraseBackground },
    { WM_COMMAND, OnWizardFrameCommand },
    { WM_DRAWITEM, OnWizardFrameDrawItem },
    { WM_LBUTTONDOWN, OnWizardFrameLButtonDown },
    { WM_SETCURSOR, OnWizardFrameSetCursor },
    { WM_MOUSEWHEEL, OnWizardFrameMouseWheel },
    { WM_CLOSE, OnWizardFrameClose },
    { WM_KEYDOWN, OnWizardFrameKeyDown },
    { WM_CTLCOLORBTN, OnWizardFrameControlColour },
    { WM_CTLCOLORSTATIC, OnWizardFrameControlColour },
    { WM_GETMINMAXINFO, OnWizardFrameMinMaxInfo },
    { WM_DESTROY, OnWizardDestroy },
};
WINDOW_MESSAGE_TABLE(WIZARD_FRAME_TABLE, WIZARD_FRAME_ENTRIES);

static LRESULT CALLBACK WizardFrameWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&WIZARD_FRAME_TABLE, hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------- the run

static int CreateWizardFrame(HWND owner)
{
    WizardState* s = Wizard;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WizardFrameWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.lpszClassName = FRAME_CLASS;
    RegisterClassA(&wc);
    s->pack = OpenWizardPack();
    if (!s->pack)
        return 0;
    s->cork = WizardPackDib("WIZCORK");
    const RECT& work = ProgramState.WorkArea;
    // Centres the 800 x 600 frame in the work area: an area of 1920 x 1040 at the origin gives x =
    // 560 and y = 220.
    int x = work.left + (work.right - work.left - 800) / 2;
    int y = work.top + (work.bottom - work.top - 600) / 2;
    s->frame = CreateWindowExA(0, FRAME_CLASS, "", WS_POPUP | WS_CLIPCHILDREN, x, y, 800, 600, owner, nullptr,
                               ProgramState.Instance, nullptr);
    if (!s->frame) {
        // Undoes what was opened so far; OpenWizard frees the state itself.
        FreePtr(&s->cork);
        CloseWizardPack(s->pack);
        s->pack = nullptr;
        return 0;
    }
    CreateWizardButtons();
    LayOutWizardItemGrid();
    ShowWindow(s->frame, SW_SHOW);
    UpdateWindow(s->frame);
    // The defaults must be set before the first step is entered, because the grid marks the
    // current choice. In a normal run they appear as preselected cells.
    s->function = WIZ_FN_ALBUM;
    s->source = WIZ_SRC_FILES;
    s->sheet = 0;
    GoToWizardStep(s->startAtSource ? WIZ_STEP_SOURCE
                   : s->coverMode   ? WIZ_STEP_EDIT_COVER
                                    : WIZ_STEP_FUNCTION);
    ProgramState.WizardRunning = 1;
    return 1;
}

// Allows one run at a time, and none in viewer mode, during an automatic slide show or with a
// read-only data folder. A result of 0 leaves Wizard as it was or null again.
int OpenWizard(HWND owner, int startType, AlbumRecord* album)
{
    if (ProgramState.ViewerMode || ProgramState.SlideShowAutoPlay || !ProgramState.DataFolderWritable ||
        Wizard)
        return 0;
    // Fields not assigned below are expected to start as zero, such as the start flags of the
    // other start types.
    Wizard = (WizardState*)AllocPtr(sizeof(WizardState));
    if (!Wizard)
        return 0;
    Wizard->chosenLayout = Wizard->chosenCover = -1;
    if (startType == WIZ_START_CARD_JOB)
        Wizard->cardJobDrive = ProgramState.CardJobDrive;
    else if (startType == WIZ_START_AT_SOURCE)
        Wizard->startAtSource = 1;
    else if (startType == WIZ_START_COVER) {
        Wizard->coverMode = 1;
        Wizard->coverAlbum = album;
    }
    if (!CreateWizardFrame(owner)) {
        FreePtr(&Wizard);
        return 0;
    }
    // Entered only once the frame exists, so a failed start needs no matching EndModalState.
    BeginModalState();
    return 1;
}

void CloseWizard(HWND owner)
{
    if (!Wizard)
        return;
    // The frame must go while the state is still allocated, since OnWizardDestroy reaches the
    // pages and pictures through Wizard.
    if (Wizard->frame && IsWindow(Wizard->frame))
        DestroyWindow(Wizard->frame);
    if (Wizard->pack)
        CloseWizardPack(Wizard->pack);
    ProgramState.WizardRunning = 0;
    // Copied out before the state is freed. It prevents a second EndModalState when the modal
    // state was already ended during the run.
    int ended = Wizard->modalEnded;
    FreePtr(&Wizard);
    if (!ended)
        EndModalState(owner);
    if (owner) {
        InvalidateRect(owner, nullptr, FALSE);
        HWND focus = GetFocus();
        if (focus && focus != owner)
            InvalidateRect(focus, nullptr, FALSE);
    }
}

// Blocks until the frame is gone. The result tells whether a run took place, not whether the user
// finished it.
int RunWizard(HWND owner, int startType, AlbumRecord* album)
{
    if (!OpenWizard(owner, startType, album))
        return 0;
    MSG msg;
    // Wizard and its frame are tested again on each pass, because the message dispatched before
    // may have ended the run.
    while (Wizard && Wizard->frame && IsWindow(Wizard->frame) && GetMessageA(&msg, nullptr, 0, 0)) {
        BalloonHelpMessageHook(&msg);
        // Esc on any of the wizard's windows asks to close it
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && Wizard->frame &&
            (msg.hwnd == Wizard->frame || IsChild(Wizard->frame, msg.hwnd))) {
            // The key is consumed here, so a focused edit or list does not react to it as well.
            PostMessageA(Wizard->frame, WM_CLOSE, 0, 0);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    CloseWizard(owner);
    return 1;
}

// Matches the class prefix shared by the wizard's windows, for the window itself or its direct
// parent. A plain BUTTON on the frame therefore counts, while a control nested two levels below
// such a window does not.
int IsWizardWindow(HWND window)
{
    char name[64] = "";
    if (window && GetClassNameA(window, name, sizeof(name)) && strncmp(name, "PLOV_WIZ_", 9) == 0)
        return 1;
    HWND parent = window ? GetParent(window) : nullptr;
    name[0] = 0;
    return parent && GetClassNameA(parent, name, sizeof(name)) && strncmp(name, "PLOV_WIZ_", 9) == 0;
}
