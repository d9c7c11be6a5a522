// The frame's picture buttons: their pictures from the print-centre pack, their drawing and the
// placing of every button beside the page.
#include "PrintCentre.h"
#include "Calendar.h"
#include "Catalog.h"
#include "SampleStrip.h"
#include "PrintCentreIds.h"
#include "ProgramState.h"
#include "Common.h"

// Gives the frame its owner-drawn picture buttons, places them in a grid left of the page and
// paints them. The names here are indexed by button id less PC_BUTTON_FIRST, as are PrintCentre's
// Buttons, so both must keep the same order. CreatePanelButtons loads the pictures that suit the
// mode and makes a window for each button that has one; LayoutPanel relies on that and then sets
// rectangles and visibility. DrawPanelButton paints from the same pictures, asks Pressed which
// buttons should look held down, and also acts on a press itself.
static const char* const ButtonPictures[PC_BUTTON_COUNT] = {
    "PCTEXTBTN",
    "PCSAVEBTN",
    "PCLOADBTN",
    "PCSAVEIMGBTN",
    "PCLATTICEBTN",
    "PCBKCLRBTN",
    "PCORDERBTN",
    "PCCANCELBTN",
    "PCPORTRAITBTN",
    "PCLANDSCAPEBTN",
    nullptr,
    nullptr,
    "PCPOSTCARDBTN",
    "PCCALENDARBTN",
    "PCCALTYPE0BTN",
    "PCCALTYPE1BTN",
    "PCCALTYPE2BTN",
    "PCCALTYPE3BTN",
    "PCCALLANG0BTN",
    "PCCALLANG1BTN",
    "PCCALLANG2BTN",
    "PCCALFONTBTN",
    "PCDELHOLBTN",
    "PCADDHOLBTN",
    "PCCLGTYPE0BTN",
    "PCCLGTYPE1BTN",
    "PCCLGTYPE2BTN",
    "PCCLGTYPE3BTN",
    "PCCLGTYPE4BTN",
    "PCCLGSTIFFBTN",
    "PCCLGLOOSEBTN",
    "PCCLGORDER0BTN",
    "PCCLGORDER1BTN",
    "PCATENAATENABTN",
    "PCATENANENGABTN",
    "PCATENAHAGAKIBTN",
    "PCATENADELLISTBTN",
    "PCATENADELALLBTN",
    "PCATENASAVELISTBTN",
    "PCATENALOADLISTBTN",
    "PCEMAILBTN",
};

// Whether button id has a picture in the mode.
static int ButtonInMode(int id, int mode)
{
    if (id <= 105 || (id >= 107 && id <= 111))
        return 1;
    // Print and mail exclude each other: the greeting mode has mail, the other modes print.
    if (id == IDC_PC_PRINT)
        return mode != PCMODE_GREETING;
    if (id == IDC_PC_MAIL)
        return mode == PCMODE_GREETING;
    // The comparison relies on the modes up to PCMODE_CALENDAR being numbered before the rest.
    if (id >= 112 && id <= 123)
        return mode <= PCMODE_CALENDAR;
    if (id >= 124 && id <= 132)
        return mode == PCMODE_CATALOG;
    if (id >= 133 && id <= 139)
        return mode == PCMODE_ADDRESS;
    return 0;
}

// Does no range check, so the id must lie between PC_BUTTON_FIRST and PC_BUTTON_LAST.
static PrintCentreButton& Button(int id)
{
    return PrintCentre->Buttons[id - PC_BUTTON_FIRST];
}

// Returns 0 as soon as a window can't be created, leaving the earlier ones in place. The windows
// start with no size and wait for LayoutPanel.
int CreatePanelButtons(void)
{
    PrintCentreState* s = PrintCentre;
    for (int id = PC_BUTTON_FIRST; id <= PC_BUTTON_LAST; id++)
        if (ButtonInMode(id, s->Mode) && ButtonPictures[id - PC_BUTTON_FIRST])
            Button(id).picture = GetDibFromRawDataRes(s->DesignPack, ButtonPictures[id - PC_BUTTON_FIRST]);
    void* both = GetDibFromRawDataRes(s->DesignPack, "PCBTNS");
    SIZE size;
    if (both && GetDibSize(both, &size)) {
        // Help and quit share one sheet, help in the left half and quit in the right; a sheet 64
        // wide splits at 32. Each half becomes a picture of its own, so the sheet can be freed.
        RECT left = { 0, 0, size.cx / 2, size.cy }, right = { size.cx / 2, 0, size.cx, size.cy };
        CropDib(both, &left, &Button(IDC_PC_HELP).picture);
        CropDib(both, &right, &Button(IDC_PC_QUIT).picture);
    }
    FreePtr(&both);
    for (int id = PC_BUTTON_FIRST; id <= PC_BUTTON_LAST; id++) {
        PrintCentreButton& b = Button(id);
        // Without a picture there is no window, which is how buttons foreign to the mode are left
        // out. Later code must therefore expect a null window.
        if (!b.picture)
            continue;
        b.window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0,
                                   s->FrameWindow, (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
        if (!b.window)
            return 0;
        if (ProgramState.Cursors[CUR_HANDCUR])
            SetClassLongPtrA(b.window, GCLP_HCURSOR, (LONG_PTR)ProgramState.Cursors[CUR_HANDCUR]);
    }
    return 1;
}

// Works out a grid of five square buttons across with four gaps, in the space left of the page.
// For pL 320 and ch 600 the panel spans 20 to 300 and 30 to 570; G is 46, H is 12, V is held to
// 12, and the rows start at 30, 88 and 146, the bottom row at 524. Returns 0 when no usable space
// is left, as with pL 0.
int ComputePanelMetrics(int cw, int ch, int pL, PanelMetrics* m)
{
    m->PL = pL / 16;
    m->PT = ch / 20;
    m->PR = pL * 15 / 16;
    m->PB = ch * 19 / 20;
    int gw = (m->PR - m->PL) / 6, gh = (m->PB - m->PT) / 6;
    // The smaller sixth of the two directions is taken, so square buttons fit both ways and room
    // remains for gaps.
    m->G = gw < gh ? gw : gh;
    m->H = (m->PR - m->PL - 5 * m->G) / 4;
    int v = (m->PB - m->PT - 5 * m->G) / 4;
    m->V = v < m->H ? v : m->H;
    m->y1 = m->PT;
    m->y2 = m->PT + m->G + m->V;
    m->y3 = m->PT + 2 * (m->G + m->V);
    m->yb = m->PB - m->G;
    (void)cw;
    return m->PL < m->PR && m->PT < m->PB && m->PL >= 0 && m->PT >= 0 && m->PR < pL && m->PB < ch;
}

// Tells whether a button should look held down because its setting is in force, apart from the
// mouse. Fixed buttons are answered first, then the page's calendar if there is one, then the
// catalogue.
static int Pressed(int id)
{
    PrintCentreState* s = PrintCentre;
    switch (id) {
    case IDC_PC_LATTICE: return s->GridStep == 4;
    case IDC_PC_PORTRAIT: return s->Orientation == 0;
    case IDC_PC_LANDSCAPE: return s->Orientation == 1;
    case IDC_PC_PICTURE_MODE: return s->Mode == PCMODE_PICTURE || s->Mode == PCMODE_PICTURE_INFO;
    case IDC_PC_CALENDAR: return s->Mode == PCMODE_CALENDAR;
    case 134: return s->Mode == PCMODE_ADDRESS && s->AddressSide.AtenaConfig.cardType == 0;
    case 135: return s->Mode == PCMODE_ADDRESS && s->AddressSide.AtenaConfig.cardType == 1;
    default: break;
    }
    CalendarSettings* c = PageCalendar();
    if (c && id >= IDC_PC_CAL_POS_FIRST && id < IDC_PC_CAL_POS_FIRST + 4)
        return c->Style.Position == id - IDC_PC_CAL_POS_FIRST;
    if (c && id >= IDC_PC_CAL_NAME_FIRST && id < IDC_PC_CAL_NAME_FIRST + 3)
        return c->Style.NameStyle == id - IDC_PC_CAL_NAME_FIRST;
    int pressed = 0;
    if (CatalogButtonPressed(id, &pressed))
        return pressed;
    switch (id) {
    default: return 0;
    }
}

// Hide and Place record the rectangle and switch visibility; the window is moved only at the end
// of LayoutPanel.
static void Hide(int id)
{
    SetRectEmpty(&Button(id).rect);
    if (Button(id).window)
        ShowWindow(Button(id).window, SW_HIDE);
}

static void Place(int id, int l, int t, int r, int b)
{
    SetRect(&Button(id).rect, l, t, r, b);
    if (Button(id).window)
        ShowWindow(Button(id).window, SW_SHOWNA);
}

void LayoutPanel(void)
{
    PrintCentreState* s = PrintCentre;
    // Before the buttons exist there is nothing to lay out.
    if (!Button(IDC_PC_TEXT).window)
        return;
    RECT c;
    GetClientRect(s->FrameWindow, &c);
    int cw = c.right, ch = c.bottom;
    PanelMetrics m;
    // Too little room: every button shrinks to nothing, and the next layout with enough space
    // brings them back.
    if (!ComputePanelMetrics(cw, ch, s->PageRect.left, &m)) {
        for (auto& b : s->Buttons) {
            SetRectEmpty(&b.rect);
            if (b.window)
                MoveWindow(b.window, 0, 0, 0, 0, TRUE);
        }
        return;
    }
    // Held at 1 while controls are being moved and cleared at the end. The early returns lie above
    // this line, so none of them leaves it set.
    s->SpinBusy = 1;
    int G = m.G, H = m.H, V = m.V;
    auto col = [&](int k) { return m.PL + k * (G + H); };
    // Starting from all hidden, each mode needs to place only its own buttons, and none remain
    // from the mode before.
    for (int id = PC_BUTTON_FIRST; id <= PC_BUTTON_LAST; id++)
        Hide(id);
    Place(IDC_PC_TEXT, col(0), m.y1, col(0) + G, m.y1 + G);
    Place(IDC_PC_PAPER_COLOUR, col(1), m.y1, col(1) + G, m.y1 + G);
    int mode = s->Mode;
    if (mode == PCMODE_CATALOG || mode == PCMODE_SIMPLE_ALBUM || mode == PCMODE_ALBUM) {
        Place(IDC_PC_SAVE_PICTURE, col(2), m.y1, col(2) + G, m.y1 + G);
    } else {
        Place(IDC_PC_SAVE, col(2), m.y1, col(2) + G, m.y1 + G);
        Place(IDC_PC_LOAD, col(3), m.y1, col(3) + G, m.y1 + G);
        Place(IDC_PC_SAVE_PICTURE, col(4), m.y1, col(4) + G, m.y1 + G);
    }
    Place(IDC_PC_PORTRAIT, col(0), m.y2, col(0) + G, m.y2 + G);
    Place(IDC_PC_LANDSCAPE, col(1), m.y2, col(1) + G, m.y2 + G);
    Place(IDC_PC_LATTICE, col(2), m.y2, col(2) + G, m.y2 + G);
    if (mode <= PCMODE_CALENDAR) {
        Place(IDC_PC_PICTURE_MODE, col(3), m.y2, col(3) + G, m.y2 + G);
        Place(IDC_PC_CALENDAR, col(4), m.y2, col(4) + G, m.y2 + G);
    }
    int gridRight = m.PL + 5 * G + 4 * H;
    // Print or mail and cancel are two buttons wide and inset equally. With G 46, H 12 and PL 20
    // they span 49 to 141 and 177 to 269 in a grid from 20 to 298.
    int printLeft = m.PL + (G + H) / 2;
    Place(mode == PCMODE_GREETING ? IDC_PC_MAIL : IDC_PC_PRINT, printLeft, m.yb, printLeft + 2 * G, m.yb + G);
    int closeRight = gridRight - (G + H) / 2;
    Place(IDC_PC_CANCEL, closeRight - 2 * G, m.yb, closeRight, m.yb + G);
    SIZE small = {};
    if (Button(IDC_PC_HELP).picture)
        GetDibSize(Button(IDC_PC_HELP).picture, &small);
    // Help and quit keep their natural size in the frame's top right corner. Their height is
    // halved because each picture stacks two states. A 32 by 40 picture in a frame 800 wide puts
    // quit at 762 to 794 and help at 724 to 756.
    int w = small.cx, h = small.cy;
    Place(IDC_PC_QUIT, cw - w - 6, 6, cw - 6, 6 + h / 2);
    Place(IDC_PC_HELP, cw - 2 * w - 12, 6, cw - w - 12, 6 + h / 2);
    // The catalogue, sample and calendar controls are laid out in every mode, with a flag telling
    // whether the mode uses them.
    LayoutCatalogControls(m.PL, m.y3, G, H, mode == PCMODE_CATALOG || mode == PCMODE_SIMPLE_ALBUM || mode == PCMODE_ALBUM,
                          mode != PCMODE_CATALOG);
    // The gap for four columns instead of five, spread so that the last ends near PR: with G 46
    // and a panel from 20 to 300 it is 32, and the columns start at 20, 98, 176 and 254.
    int cc = (m.PR - m.PL - 4 * G) / 3;
    // Keeps the strip above the bottom row by one button height or 34 pixels, whichever is more.
    int stripBottom = m.PB - 2 * G < m.yb - 34 ? m.PB - 2 * G : m.yb - 34;
    LayoutSampleControls(m.PL, m.y3, 5 * G + 4 * H, stripBottom, G,
                         mode == PCMODE_PICTURE || mode == PCMODE_PICTURE_INFO || mode == PCMODE_GREETING);
    LayoutCalendarControls(m.PL, m.y3, 5 * G + 4 * H, V, G, cc, m.yb, mode == PCMODE_CALENDAR);
    if (mode == PCMODE_CALENDAR) {
        int cols[4] = { m.PL, m.PL + G + cc, m.PL + 2 * G + 2 * cc, m.PL + 3 * G + 3 * cc };
        int row = m.y3 + CalendarLineHeight() + V + 4;
        for (int k = 0; k < 4; k++)
            Place(114 + k, cols[k], row, cols[k] + G, row + G);
        row += G + V;
        for (int k = 0; k < 3; k++)
            Place(118 + k, cols[k], row, cols[k] + G, row + G);
        Place(121, cols[3], row, cols[3] + G, row + G);
        int y4 = row + G + V;
        if (!ProgramState.ViewerMode) {
            // Two half-height buttons, one above the other, each two buttons wide and ending at
            // the right edge of the fourth column.
            Place(123, m.PL + 2 * G + 3 * cc, y4, m.PL + 4 * G + 3 * cc, y4 + G / 2);
            Place(122, m.PL + 2 * G + 3 * cc, y4 + G / 2 + 4, m.PL + 4 * G + 3 * cc, y4 + G + 4);
        }
    } else if (mode == PCMODE_ADDRESS) {
        static const int hidden[] = { 100, 101, 102, 103, 104, 105, 108, 109 };
        // These were placed above for the general case. They must be hidden before the address
        // buttons take over the same top row.
        for (int id : hidden)
            Hide(id);
        int ids[5] = { 133, 134, 135, 138, 139 };
        for (int k = 0; k < 5; k++)
            Place(ids[k], col(k), m.y1, col(k) + G, m.y1 + G);
        int top = m.yb - G / 2 - V, bottom = m.yb - V;
        Place(136, m.PL + G + 4 * H - 8, top, m.PL + 3 * G + 4 * H - 8, bottom);
        Place(137, m.PL + 3 * G + 4 * H, top, m.PL + 5 * G + 4 * H, bottom);
        LayoutPrintList(m.PL, m.y2, m.PL + 5 * G + 4 * H, m.yb, G, V);
        LoadCardBackground();
    }
    // Runs after all rectangles are settled, so each window moves once; hidden ones get an empty
    // rectangle.
    for (auto& b : s->Buttons)
        if (b.window)
            MoveWindow(b.window, b.rect.left, b.rect.top, b.rect.right - b.rect.left,
                       b.rect.bottom - b.rect.top, TRUE);
    s->SpinBusy = 0;
}

// Returns 0 for an id that is not a panel button, otherwise 1, even if nothing could be drawn.
int DrawPanelButton(HWND frame, int id, DRAWITEMSTRUCT* item)
{
    PrintCentreState* s = PrintCentre;
    if (!s || id < PC_BUTTON_FIRST || id > PC_BUTTON_LAST)
        return 0;
    int down = (item->itemState & ODS_SELECTED) != 0;
    // Acts on the mouse going down, not on release. Testing for ODA_SELECT keeps repaints of a
    // button still held from switching the setting again.
    if (down && item->itemAction == ODA_SELECT) {
        CalendarSettings* c = PageCalendar();
        if (id == IDC_PC_LATTICE)
            s->GridStep = s->GridStep == 0 ? 4 : 0;
        else if (c && id >= IDC_PC_CAL_POS_FIRST && id < IDC_PC_CAL_POS_FIRST + 4) {
            int p = id - IDC_PC_CAL_POS_FIRST;
            // Pressing the position already in force turns it off.
            c->Style.Position = c->Style.Position == p ? CAL_POS_NONE : p;
        } else if (id == IDC_PC_PORTRAIT || id == IDC_PC_LANDSCAPE || id == IDC_PC_PICTURE_MODE ||
                   id == IDC_PC_CALENDAR || (id >= IDC_PC_CAL_NAME_FIRST && id < IDC_PC_CAL_NAME_FIRST + 3) ||
                   (id >= IDC_PC_CLG_TYPE_FIRST && id <= IDC_PC_CLG_ORDER1) || id == 134 || id == 135) {
            // These commands may change the whole panel, so they are run to the end first and this
            // request draws nothing more.
            SendMessageA(frame, WM_COMMAND, id, 0);
            return 1;
        }
    }
    const void* pic = Button(id).picture;
    SIZE size;
    if (!pic || !GetDibSize(pic, &size))
        return 1;
    RECT r = item->rcItem;
    HDC dc = item->hDC;
    if (id == IDC_PC_QUIT || id == IDC_PC_HELP) {
        // Help and quit show the lower half of the picture only while pressed and are drawn
        // unscaled, without a frame.
        StretchDibBlt(dc, r.left, r.top, size.cx, size.cy / 2, pic, 0, down ? size.cy / 2 : 0, size.cx,
                      size.cy / 2);
        return 1;
    }
    int look = down || Pressed(id);
    // The upper half is the normal look, the lower the pressed one: a picture 80 high is cut at
    // 40.
    RECT half = { 0, look ? size.cy / 2 : 0, size.cx, look ? size.cy : size.cy / 2 };
    void* part = nullptr;
    if (!CropDib(pic, &half, &part))
        return 1;
    // Leaves one pixel on each side for the frame. A button shrunk to nothing gives a negative
    // size, and then neither frame nor picture is drawn.
    int w = r.right - r.left - 2, h = r.bottom - r.top - 2;
    void* sized = w > 0 && h > 0 ? GetModifyedDib(part, w, h, 1, 0) : nullptr;
    if (sized) {
        DrawWaku(dc, r.left, r.top, r.right, r.bottom, 1, RGB(0, 0, 0));
        DibBlt(dc, r.left + 1, r.top + 1, w, h, sized, 0, 0);
    }
    FreePtr(&sized);
    FreePtr(&part);
    return 1;
}
