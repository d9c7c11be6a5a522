// The option pages of the program settings dialog: each reads the working copy when it opens and
// writes every change into it at once.
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "RemovableMedia.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <commctrl.h>
#include <commdlg.h>
#include <initializer_list>
#include <stddef.h>

// Ties the controls of the settings pages to int fields of one shared record,
// ProgramSettingsWork.copy. Two tables pair control ids with field offsets: LoadOptionButtons
// walks them to set the buttons when a page opens, and StoreOptionButton walks them on a click to
// write the field back. Options the tables cannot describe, such as percentages, a font, a colour
// and the save qualities, have handlers of their own. On the display, menu and picture pages a
// stored click is followed by a Follow function that greys dependent controls, and there the
// buttons are loaded before it first runs.
#define OPTION(field) offsetof(ProgramOptionsRecord, field)

// Adds a byte offset from OPTION to the start of the working copy. The result is used as an int,
// so a table may name only int fields; a field of another size would be read and overwritten
// wrongly.
static int* Field(size_t offset)
{
    return (int*)((char*)&ProgramSettingsWork.copy + offset);
}

// A check box over an int option (1 checked, 0 not; inverted boxes show the opposite).
struct OptionCheck {
    int id;
    size_t offset;
    int inverted;
};
// Radio buttons: the button of each value, in order of value.
struct OptionRadio {
    size_t offset;
    // Number of entries used in ids and values; the arrays hold eight, so a longer group needs
    // larger arrays.
    int count;
    int ids[8];
    // Paired with ids by index, so the stored number need not be the button's position: the second
    // icon button stores 32.
    int values[8];
};

// One table serves several pages, because loading skips ids the page lacks. StoreOptionButton
// takes the first row with a matching id, so an id listed twice would update only the first
// option.
static const OptionCheck kChecks[] = {
    { IDC_BALLOON_HELP, OPTION(BHelp), 0 },
    { IDC_TIP_TEXT, OPTION(TiBh), 0 },
    { IDC_TIP_FILE_INFO, OPTION(FiBh), 0 },
    { IDC_TIP_MENU_ICONS, OPTION(DspMenuBtn), 0 },
    { IDC_ALBUM_ANIMATION, OPTION(Animate), 0 },
    { IDC_PAGE_FLIP_3D, OPTION(Paging3d), 0 },
    { IDC_OPEN_ANIMATION, OPTION(AbmAni), 0 },
    { IDC_SHELF_ANIMATION, OPTION(BksAni), 0 },
    { IDC_FRAME_SHADOW, OPTION(FrameShadow), 0 },
    { IDC_EASY_MENU, OPTION(easymenu), 0 },
    { IDC_CENTRE_ON_SCREEN, OPTION(CntrScrn), 0 },
    { IDC_ADJUST_TO_WINDOW, OPTION(AdjustImg), 0 },
    { IDC_MOVE_TO_CENTRE, OPTION(MoveToCenter), 0 },
    { IDC_FULL_EFFECT, OPTION(FulEfct), 0 },
    { IDC_PICTURE_SOUND, OPTION(ImageSnd), 0 },
    { IDC_SHOW_SHOT_DATE, OPTION(DspDate), 0 },
    { IDC_OLD_MAIL, OPTION(OldMail), 1 },
    { IDC_OLD_DISPLAY, OPTION(OldDsp3), 0 },
    { IDC_OLD_EDIT, OPTION(OldEdit), 0 },
    { IDC_OLD_PRINT, OPTION(OldPrnt), 0 },
    { IDC_LINK_PICTURES, OPTION(Link), 0 },
    { IDC_FAST_THUMBNAILS, OPTION(FastThumb), 0 },
    { IDC_NO_SOUNDS, OPTION(InhSnd), 0 },
    { IDC_ALBUMS_TO_TRASH, OPTION(AtrashFolder), 0 },
    { IDC_DELETE_LINKED, OPTION(DelLnkOrg), 0 },
    { IDC_TRASH_ALBUM, OPTION(TrashAbm), 0 },
    { IDC_PICTURES_TO_TRASH, OPTION(TrashFolder), 0 },
    { IDC_USE_XAUDIO, OPTION(UseXaudio), 0 },
    { IDC_CARD_WATCHER, OPTION(Wizard), 0 },
    { IDC_IDENTIFY_MEDIA, OPTION(IdMedia), 0 },
    { IDC_IGNORE_PRINT_INFO, OPTION(pimoff), 0 },
};

// A stored value that is not in its row leaves the whole group unchecked. The Jpeg row depends on
// this: 0 matches neither 1 nor 2, so both import boxes stay clear.
static const OptionRadio kRadios[] = {
    { OPTION(siconw), 3, { IDC_ICONS_LARGE, IDC_ICONS_MEDIUM, IDC_ICONS_SMALL }, { 48, 32, 16 } },
    { OPTION(Type3d), 4, { 13341, 13342, 13343, 13344 }, { 0, 1, 2, 3 } },
    { OPTION(menutype), 3, { IDC_MENU_LIST_STYLE, IDC_MENU_POPUP_STYLE, IDC_MENU_SHEET_STYLE }, { 0, 1, 2 } },
    { OPTION(ImgWndType), 3, { IDC_WINDOW_NORMAL, IDC_WINDOW_PLAIN, IDC_WINDOW_FULL }, { 0, 1, 2 } },
    { OPTION(FulType), 3, { IDC_FULL_SHADOW, IDC_FULL_FIT, IDC_FULL_TILE }, { 0, 1, 2 } },
    { OPTION(PcdSize), 7, { 13240, 13241, 13242, 13243, 13244, 13245, 13246 }, { 0, 1, 2, 3, 4, 5, 6 } },
    { OPTION(Jpeg), 2, { IDC_IMPORT_AS_JPEG, IDC_IMPORT_AS_J2K }, { 1, 2 } },
};

// The three animation bars: bar, value text, label, its check box and option.
struct AnimationBar {
    int bar, value, label, check;
    size_t offset;
};
static const AnimationBar kBars[] = {
    { IDC_ANIMATION_BAR, IDC_ANIMATION_VALUE, IDC_ANIMATION_LABEL, IDC_ALBUM_ANIMATION, OPTION(AnimateCnt) },
    { IDC_OPEN_BAR, IDC_OPEN_VALUE, IDC_OPEN_LABEL, IDC_OPEN_ANIMATION, OPTION(AbmAniCnt) },
    { IDC_SHELF_BAR, IDC_SHELF_VALUE, IDC_SHELF_LABEL, IDC_SHELF_ANIMATION, OPTION(BksAniCnt) },
};

static int Has(HWND page, int id)
{
    return GetDlgItem(page, id) != nullptr;
}

// A control that is not on the page is skipped, so callers can pass ids without testing for them
// first.
static void Enable(HWND page, int id, int on)
{
    if (HWND control = GetDlgItem(page, id))
        EnableWindow(control, on != 0);
}

static void LoadOptionButtons(HWND page)
{
    // The two tests are compared as booleans, which flips inverted rows: OldMail 0 gives false !=
    // true, so its box is checked, while BHelp 0 gives false != false and stays clear.
    for (const OptionCheck& c : kChecks)
        if (Has(page, c.id))
            CheckDlgButton(page, c.id,
                           ((*Field(c.offset) != 0) != (c.inverted != 0)) ? BST_CHECKED : BST_UNCHECKED);
    for (const OptionRadio& r : kRadios)
        for (int i = 0; i < r.count; i++)
            if (Has(page, r.ids[i]))
                CheckDlgButton(page, r.ids[i], *Field(r.offset) == r.values[i] ? BST_CHECKED : BST_UNCHECKED);
}

// A click on a check box or radio button of the tables writes its option; 1 when it was one.
static int StoreOptionButton(HWND page, int id)
{
    for (const OptionCheck& c : kChecks)
        if (c.id == id) {
            // The click has already changed the control when its notification is handled, so the
            // new state is read from it and stored as 1 or 0, inverted where the row says so.
            int checked = IsDlgButtonChecked(page, id) == BST_CHECKED;
            *Field(c.offset) = c.inverted ? !checked : checked;
            return 1;
        }
    for (const OptionRadio& r : kRadios)
        for (int i = 0; i < r.count; i++)
            if (r.ids[i] == id) {
                // Only a button that is now checked writes its value; a click that leaves it
                // unchecked keeps the option but still counts as handled.
                if (IsDlgButtonChecked(page, id) == BST_CHECKED)
                    *Field(r.offset) = r.values[i];
                return 1;
            }
    // Zero tells the caller that the id belongs to neither table, so no dependent control has to
    // be refreshed.
    return 0;
}

// Keeps a percentage within 1 to 100: 0 becomes 1, 250 becomes 100 and 40 is unchanged.
static int ClampPercent(int v)
{
    return v < 1 ? 1 : v > 100 ? 100 : v;
}

// ---- SETTINGTAB_DISP

static void FollowDisplayPage(HWND page)
{
    const ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    // The tips form a chain: balloon help enables the text and menu icon boxes, the text box
    // enables the file information controls, and the menu icon box enables the icon sizes. Greyed
    // boxes keep their stored values.
    int help = o.BHelp != 0;
    Enable(page, IDC_TIP_TEXT, help);
    Enable(page, IDC_TIP_MENU_ICONS, help);
    Enable(page, IDC_TIP_FILE_INFO, help && o.TiBh);
    Enable(page, IDC_TIP_CHOOSE_INFO, help && o.TiBh);
    for (int id : { IDC_ICONS_GROUP, IDC_ICONS_LARGE, IDC_ICONS_MEDIUM, IDC_ICONS_SMALL })
        Enable(page, id, help && o.DspMenuBtn);
    for (const AnimationBar& b : kBars) {
        // The state comes from the check box and not from the option, so LoadOptionButtons must
        // have run before this function.
        int on = IsDlgButtonChecked(page, b.check) == BST_CHECKED;
        for (int id : { b.bar, b.value, b.label })
            Enable(page, id, on);
    }
    // Page flipping needs both the album animation and the page flip library, and its four radio
    // buttons need page flipping and the album animation to be on.
    Enable(page, IDC_PAGE_FLIP_3D, o.Animate && ProgramState.PresenceFlags.pageFlipLibrary);
    for (int id = 13341; id <= 13344; id++)
        Enable(page, id, o.Paging3d && o.Animate);
}

// Clamps only what is shown; the callers store the clamped value themselves, so bar, text and
// option agree.
static void ShowBarValue(HWND page, const AnimationBar& b)
{
    int v = ClampPercent(*Field(b.offset));
    SendDlgItemMessageA(page, b.bar, SBM_SETPOS, v, TRUE);
    SetDlgItemInt(page, b.value, v, FALSE);
}

static void OnDisplayInit(HWND page)
{
    ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    // A missing callback counts as not loaded. Page flipping is then cleared in the working copy
    // before the buttons are loaded, so its box opens unchecked.
    if (!ProgramSettingsHost.IsPageFlipLoaded || !ProgramSettingsHost.IsPageFlipLoaded())
        o.Paging3d = 0;
    for (const AnimationBar& b : kBars) {
        // The range is set before the position, because a scroll bar limits a new position to its
        // current range.
        SendDlgItemMessageA(page, b.bar, SBM_SETRANGE, 1, 100);
        *Field(b.offset) = ClampPercent(*Field(b.offset));
        ShowBarValue(page, b);
    }
    LoadOptionButtons(page);
    FollowDisplayPage(page);
}

static void OnDisplayScroll(HWND page, HWND bar, int code, int thumb)
{
    for (const AnimationBar& b : kBars) {
        // WM_HSCROLL carries the bar's window handle, which is matched here to find the row and so
        // the option to change.
        if (GetDlgItem(page, b.bar) != bar)
            continue;
        // Steps start from the stored option, not the bar's position. With 95 stored, a page to
        // the right gives 105, which is clamped to 100 before it is stored and shown.
        int v = *Field(b.offset);
        switch (code) {
        case SB_LINELEFT: v -= 1; break;
        case SB_LINERIGHT: v += 1; break;
        case SB_PAGELEFT: v -= 10; break;
        case SB_PAGERIGHT: v += 10; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: v = thumb; break;
        case SB_LEFT: v = 1; break;
        case SB_RIGHT: v = 100; break;
        // Other codes, such as SB_ENDSCROLL when the mouse is released, change nothing.
        default: return;
        }
        *Field(b.offset) = ClampPercent(v);
        ShowBarValue(page, b);
    }
}

static void OnDisplayCommand(HWND page, int id)
{
    ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    // This button opens a chooser supplied by the host and has no option in the tables, so it is
    // handled before the table lookup.
    if (id == IDC_TIP_CHOOSE_INFO) {
        if (ProgramSettingsHost.ChooseTipInfoItems)
            ProgramSettingsHost.ChooseTipInfoItems(page);
        return;
    }
    if (!StoreOptionButton(page, id))
        return;
    // a tip with neither text nor menu would show nothing
    if ((id == IDC_TIP_TEXT || id == IDC_TIP_MENU_ICONS) && !o.TiBh && !o.DspMenuBtn) {
        // Clearing both boxes switches balloon help off as a whole. The option and its box are
        // changed together, and FollowDisplayPage below then greys everything that hangs on it.
        o.BHelp = 0;
        CheckDlgButton(page, IDC_BALLOON_HELP, BST_UNCHECKED);
    }
    FollowDisplayPage(page);
}

INT_PTR CALLBACK DisplayTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: OnDisplayInit(page); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED)
            OnDisplayCommand(page, LOWORD(wp));
        return TRUE;
    // The thumb position travels in the high word of wParam; its 16 bits are ample for a range of
    // 1 to 100.
    case WM_HSCROLL: OnDisplayScroll(page, (HWND)lp, LOWORD(wp), (short)HIWORD(wp)); return TRUE;
    }
    return FALSE;
}

// ---- SETTINGTAB_JPEG

INT_PTR CALLBACK JpegQualityTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // The quality dialog belongs to the host, so without that callback both buttons are
        // greyed.
        Enable(page, IDC_JPEG_SAVE_QUALITY, ProgramSettingsHost.AskSaveQuality != nullptr);
        Enable(page, IDC_J2K_SAVE_QUALITY, ProgramSettingsHost.AskSaveQuality != nullptr);
        return TRUE;
    }
    // Commands that are not clicks, or that have no callback to serve them, count as handled;
    // other messages go back to the dialog manager.
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED || !ProgramSettingsHost.AskSaveQuality)
        return msg == WM_COMMAND;
    ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    if (LOWORD(wp) == IDC_JPEG_SAVE_QUALITY) {
        // The callback works on a local copy, and the option changes only when it returns nonzero,
        // so a refused dialog leaves the old quality.
        int q = o.JpegQuality;
        if (ProgramSettingsHost.AskSaveQuality(page, 1, &q))
            o.JpegQuality = q;
    } else if (LOWORD(wp) == IDC_J2K_SAVE_QUALITY) {
        int q = o.j2kq;
        if (ProgramSettingsHost.AskSaveQuality(page, 2, &q))
            o.j2kq = q;
    }
    return TRUE;
}

// ---- SETTINGTAB_MENU

static int MenuHistoryFilling;

static void FollowMenuPage(HWND page)
{
    // Menu types 0 and 1 use the font and history settings; with any other type these controls are
    // greyed.
    int styled = ProgramSettingsWork.copy.menutype == 0 || ProgramSettingsWork.copy.menutype == 1;
    for (int id : { IDC_MENU_FONT_LABEL, IDC_MENU_FONT_NAME, IDC_MENU_FONT_CHANGE, IDC_MENU_HISTORY_TEXT,
                    IDC_MENU_HISTORY })
        Enable(page, id, styled);
}

static void ShowMenuHistory(HWND page)
{
    // Setting the text makes the edit control send EN_UPDATE before SetDlgItemInt returns. The
    // counter makes OnMenuHistoryTyped ignore that, so only the user's typing is checked and
    // stored.
    MenuHistoryFilling++;
    SetDlgItemInt(page, IDC_MENU_HISTORY, ProgramSettingsWork.copy.MenuRec, FALSE);
    MenuHistoryFilling--;
}

static void OnMenuHistoryTyped(HWND page)
{
    if (MenuHistoryFilling)
        return;
    char text[16];
    GetDlgItemTextA(page, IDC_MENU_HISTORY, text, sizeof(text));
    if (!text[0])
        return; // while the user retypes
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(page, IDC_MENU_HISTORY, &ok, FALSE);
    // Accepts 0 to 10. Typing 11 fails, so the last stored number is put back before the message
    // appears, and MenuRec is left alone.
    if (!ok || v < 0 || v > 10) {
        ShowMenuHistory(page);
        ShowError(page, IDS_MENU_HISTORY_RANGE);
        return;
    }
    ProgramSettingsWork.copy.MenuRec = v;
}

static void ChooseMenuFont(HWND page)
{
    // The font dialog edits a copy, so cancelling it leaves the stored menu font as it was.
    LOGFONTA chosen = ProgramSettingsWork.copy.MenuFont;
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = page;
    cf.lpLogFont = &chosen;
    // CF_LIMITSIZE makes the 8 to 24 point limits below count, and CF_INITTOLOGFONTSTRUCT opens
    // the dialog on the current font.
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_LIMITSIZE | CF_INITTOLOGFONTSTRUCT;
    cf.nSizeMin = 8;
    cf.nSizeMax = 24;
    if (ChooseFontA(&cf)) {
        ProgramSettingsWork.copy.MenuFont = chosen;
        SetDlgItemTextA(page, IDC_MENU_FONT_NAME, chosen.lfFaceName);
    }
}

INT_PTR CALLBACK MenuTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        LoadOptionButtons(page);
        // Two digits are enough for 10 but still admit numbers up to 99, so the range test on
        // typing is needed as well.
        SendDlgItemMessageA(page, IDC_MENU_HISTORY, EM_LIMITTEXT, 2, 0);
        ShowMenuHistory(page);
        SetDlgItemTextA(page, IDC_MENU_FONT_NAME, ProgramSettingsWork.copy.MenuFont.lfFaceName);
        FollowMenuPage(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_MENU_HISTORY && HIWORD(wp) == EN_UPDATE)
            OnMenuHistoryTyped(page);
        else if (LOWORD(wp) == IDC_MENU_FONT_CHANGE && HIWORD(wp) == BN_CLICKED)
            ChooseMenuFont(page);
        else if (HIWORD(wp) == BN_CLICKED && StoreOptionButton(page, LOWORD(wp)))
            FollowMenuPage(page);
        return TRUE;
    }
    return FALSE;
}

// ---- SETTINGTAB_IMG

static void FollowPicturePage(HWND page)
{
    const ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    // Types 0 and 1 enable the window placement boxes and type 2 the full screen ones; any other
    // value would grey both groups.
    int windowed = o.ImgWndType == 0 || o.ImgWndType == 1, full = o.ImgWndType == 2;
    for (int id : { IDC_CENTRE_ON_SCREEN, IDC_ADJUST_TO_WINDOW, IDC_MOVE_TO_CENTRE })
        Enable(page, id, windowed);
    for (int id : { IDC_FULL_SHADOW, IDC_FULL_FIT, IDC_FULL_TILE, IDC_FULL_EFFECT })
        Enable(page, id, full);
    // The background colour button is enabled only for full screen with FulType 1, the value of
    // the IDC_FULL_FIT button.
    Enable(page, IDC_FULL_BACKGROUND, full && o.FulType == 1);
}

static void ChooseFullBackground(HWND page)
{
    // ChooseColorA needs an array of 16 custom colours. It is refilled with white on each call, so
    // custom colours do not carry over to the next opening.
    static COLORREF custom[16];
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = page;
    cc.rgbResult = ProgramSettingsWork.copy.FulBkClr;
    cc.lpCustColors = custom;
    // Without CC_RGBINIT the dialog would ignore rgbResult and not open on the current colour.
    cc.Flags = CC_RGBINIT;
    if (ChooseColorA(&cc))
        ProgramSettingsWork.copy.FulBkClr = cc.rgbResult;
}

INT_PTR CALLBACK PictureWindowTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        LoadOptionButtons(page);
        FollowPicturePage(page);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) != BN_CLICKED)
            return TRUE;
        if (LOWORD(wp) == IDC_FULL_BACKGROUND)
            ChooseFullBackground(page);
        else if (StoreOptionButton(page, LOWORD(wp)))
            FollowPicturePage(page);
        return TRUE;
    }
    return FALSE;
}

// ---- SETTINGTAB_PCD and SETTINGTAB_COMPATI: buttons only

static INT_PTR ButtonsOnlyPage(HWND page, UINT msg, WPARAM wp)
{
    switch (msg) {
    case WM_INITDIALOG: LoadOptionButtons(page); return TRUE;
    case WM_COMMAND:
        // The result is ignored because no control on these pages depends on another.
        if (HIWORD(wp) == BN_CLICKED)
            StoreOptionButton(page, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK PhotoCdTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    return ButtonsOnlyPage(page, msg, wp);
}

INT_PTR CALLBACK CompatibilityTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    return ButtonsOnlyPage(page, msg, wp);
}

// ---- SETTINGTAB_ALT

static void NameDiscs(HWND page)
{
    int found = 0;
    for (int i = 0; i < RemovableDrives.count; i++) {
        char root[4] = { RemovableDrives.letters[i], ':', '\\', 0 };
        // Every drive is tried even after one succeeds, so several discs can be named in one go;
        // the message appears only when none succeeded.
        if (NameMedium(page, root, 1))
            found = 1;
    }
    if (!found)
        ShowError(page, IDS_INSERT_A_DISC);
}

static void OnOtherInit(HWND page)
{
    LoadOptionButtons(page);
    // Without XAudio the box is cleared, shrunk to zero size and disabled. This has to follow
    // LoadOptionButtons, which would tick it again from the option; the option itself is not
    // touched.
    if (!IsXaudio()) {
        HWND box = GetDlgItem(page, IDC_USE_XAUDIO);
        CheckDlgButton(page, IDC_USE_XAUDIO, BST_UNCHECKED);
        SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
        EnableWindow(box, FALSE);
    }
    // the drives found at start-up
    int any = RemovableDrives.count > 0;
    Enable(page, IDC_NAME_DISCS, any);
    Enable(page, IDC_NAME_DISCS_NOTE, any);
}

static void OnOtherCommand(HWND page, int id)
{
    ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    switch (id) {
    case IDC_NAME_DISCS: NameDiscs(page); return;
    case IDC_USE_XAUDIO:
        if (!IsXaudio())
            return; // the hidden box keeps the option as it was
        break;
    case IDC_IMPORT_AS_JPEG:
    case IDC_IMPORT_AS_J2K: {
        // These two boxes exclude each other but may both be off, which plain radio handling
        // cannot store. Ticking JPEG stores 1 and clears the other box; unticking it stores 0.
        int other = id == IDC_IMPORT_AS_JPEG ? IDC_IMPORT_AS_J2K : IDC_IMPORT_AS_JPEG;
        int checked = IsDlgButtonChecked(page, id) == BST_CHECKED;
        o.Jpeg = checked ? (id == IDC_IMPORT_AS_JPEG ? 1 : 2) : 0;
        if (checked)
            CheckDlgButton(page, other, BST_UNCHECKED);
        return;
    }
    }
    // Reached by the remaining buttons, and by the XAudio box when XAudio is present.
    StoreOptionButton(page, id);
}

INT_PTR CALLBACK OtherTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: OnOtherInit(page); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED)
            OnOtherCommand(page, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}
