// The parameter dialogs, driven from a second thread while the plug-in's modal loop runs.
#include "TransitionTestKit.h"
#include "ParamsDialogIds.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

// Each test fills a TransitionParams record, opens a plug-in's modal dialog on its own thread and
// passes a lambda that works the controls from a second thread. That thread looks for the dialog
// among the windows of the owner thread, runs the lambda, and cancels the dialog if it is still
// open afterwards. The lambdas write into local variables of the test, which are read after
// RunDialog has waited for the thread. The checks then compare what the controls showed with what
// the record holds.
struct DialogDriver {
    DWORD owner;
    std::function<void(HWND)> steps;
    bool found = false;
};

// Stores the first visible dialog through arg and stops the enumeration. A modal dialog is shown
// after its WM_INITDIALOG, so requiring visibility avoids touching controls that are still being
// filled.
BOOL CALLBACK FindDialog(HWND window, LPARAM arg)
{
    char name[32];
    GetClassNameA(window, name, sizeof(name));
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        *(HWND*)arg = window;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI DriveDialog(void* arg)
{
    DialogDriver* d = (DialogDriver*)arg;
    HWND dialog = nullptr;
    // Tries 500 times, 10 ms apart, so it gives up after about five seconds.
    for (int i = 0; i < 500 && !dialog; i++) {
        EnumThreadWindows(d->owner, FindDialog, (LPARAM)&dialog);
        if (!dialog)
            Sleep(10);
    }
    if (!dialog)
        return 0;
    d->found = true;
    d->steps(dialog);
    for (int i = 0; i < 200 && IsWindow(dialog); i++) // a dialog that was ended goes away by itself
        Sleep(10);
    if (IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); // never leave it open
    return 0;
}

// Opens the plug-in's dialog on this thread and runs steps against it from another.
BOOL RunDialog(const Plugin& plugin, TransitionParams* params, std::function<void(HWND)> steps)
{
    // The thread id is taken here, on the thread that will own the dialog; inside the driver the
    // same call would name the wrong thread.
    DialogDriver driver{ GetCurrentThreadId(), std::move(steps) };
    HANDLE thread = CreateThread(nullptr, 0, DriveDialog, &driver, 0, nullptr);
    BOOL ok = plugin.dialog(params);
    // The driver object and the variables captured by steps live on this thread's stack, so the
    // other thread has to be done with them before the function returns.
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    EXPECT_TRUE(driver.found);
    return ok;
}

// Gives an empty string if the dialog has no control with that id.
std::string Text(HWND dialog, int id)
{
    char text[128] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Converts to code page 932, the form in which the dialogs' texts are compared. The length -1
// makes the conversion include the terminator.
std::string Sjis(const wchar_t* wide)
{
    char out[128];
    WideCharToMultiByte(932, 0, wide, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Sent rather than posted, so the dialog has already accepted or corrected its input when this
// returns and the next step can check the result.
void Ok(HWND dialog)
{
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TransitionParams DefaultsOf(const Plugin& plugin)
{
    TransitionParams p = {};
    plugin.defaults(&p);
    return p;
}

} // namespace

// An OK with a value out of range writes the nearest bound into the edit and keeps the dialog
// open; the second OK accepts it. So 2 becomes 4 in the first plug-in and 99 becomes 32 in the
// second.
TEST(TransitionDialogs, SideOutsideItsRangeIsCorrectedAndTheDialogStays)
{
    Plugin plugin("FXTILES");
    TransitionParams p = DefaultsOf(plugin);
    bool stayed = false;
    std::string corrected;
    BOOL ok = RunDialog(plugin, &p, [&](HWND d) {
        SetDlgItemTextA(d, IDC_ITEM_1002, "2");
        Ok(d);
        stayed = IsWindow(d) != FALSE;
        corrected = Text(d, IDC_ITEM_1002);
        Ok(d);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(corrected, "4");
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.Effect[0], 4);
    // Above the range: the upper bound
    Plugin blinds("FXBLINDS");
    TransitionParams b = DefaultsOf(blinds);
    ok = RunDialog(blinds, &b, [&](HWND d) {
        SetDlgItemTextA(d, IDC_ITEM_1002, "99");
        Ok(d);
        corrected = Text(d, IDC_ITEM_1002);
        Ok(d);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(corrected, "32");
    EXPECT_EQ(b.Effect[0], 32);
}

TEST(TransitionDialogs, RectangleIsKeptWithinTheScreenEvenOnCancel)
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    Plugin plugin("FXPATCH");
    TransitionParams p = DefaultsOf(plugin);
    p.Effect[0] = 2000;
    p.Effect[1] = 20000;
    std::string shown, box;
    BOOL ok = RunDialog(plugin, &p, [&](HWND d) {
        shown = Text(d, IDC_ITEM_1002);
        box = Text(d, IDC_ITEM_1001);
        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel reports FALSE, yet the record has been cut to the screen size, so a caller cannot
    // count on cancelled values being unchanged.
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown, std::to_string(screenW));
    EXPECT_EQ(p.Effect[0], screenW);
    EXPECT_EQ(p.Effect[1], screenH);
    wchar_t expected[128];
    swprintf(expected, 128, L"矩形の大きさ (横：1～%d、縦：1～%d)", screenW, screenH);
    EXPECT_EQ(box, Sjis(expected));
    // A zero width becomes 1, both edits are rewritten and the dialog stays
    std::string width, height;
    bool stayed = false;
    // Opens with the record as the cancelled run left it.
    ok = RunDialog(plugin, &p, [&](HWND d) {
        SetDlgItemTextA(d, IDC_ITEM_1002, "0");
        SetDlgItemTextA(d, IDC_ITEM_1003, "77");
        Ok(d);
        stayed = IsWindow(d) != FALSE;
        width = Text(d, IDC_ITEM_1002);
        height = Text(d, IDC_ITEM_1003);
        Ok(d);
    });
    EXPECT_TRUE(ok && stayed);
    EXPECT_EQ(width, "1");
    EXPECT_EQ(height, "77");
    EXPECT_EQ(p.Effect[0], 1);
    EXPECT_EQ(p.Effect[1], 77);
}

TEST(TransitionDialogs, WaitSliderEndsAndItsText)
{
    Plugin plugin("GRAY");
    TransitionParams p = DefaultsOf(plugin);
    std::string atStart, atZero;
    BOOL ok = RunDialog(plugin, &p, [&](HWND d) {
        atStart = Text(d, IDC_ITEM_1004);
        // The LPARAM names the scroll bar the message comes from. The line step left after moving
        // to 0 checks that the position does not go below it.
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), (LPARAM)GetDlgItem(d, IDC_WAIT_SLIDER));
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), (LPARAM)GetDlgItem(d, IDC_WAIT_SLIDER));
        atZero = Text(d, IDC_ITEM_1004);
        Ok(d);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(atStart, Sjis(L"ウェイト：19"));
    EXPECT_EQ(atZero, Sjis(L"ウェイト：0"));
    // The record holds the slider position plus one: position 0 is stored as 1.
    EXPECT_EQ(p.Wait, 1);
    ok = RunDialog(plugin, &p, [&](HWND d) {
        // Twelve pages are enough to run into the right end, position 100, which is stored as 101.
        for (int i = 0; i < 12; i++)
            SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(d, IDC_WAIT_SLIDER));
        Ok(d);
    });
    EXPECT_EQ(p.Wait, 101);
}

// The drop size is the slider position plus 10: position 90 is shown as 100. One page left moves
// it to 80, so 90 is stored.
TEST(TransitionDialogs, RainDropSliderStandsForTheDropSize)
{
    Plugin plugin("RAIN");
    TransitionParams p = DefaultsOf(plugin);
    int position = -1;
    std::string box;
    BOOL ok = RunDialog(plugin, &p, [&](HWND d) {
        position = (int)SendDlgItemMessageA(d, IDC_ITEM_1005, SBM_GETPOS, 0, 0);
        box = Text(d, IDC_ITEM_1006);
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), (LPARAM)GetDlgItem(d, IDC_ITEM_1005));
        Ok(d);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(position, 90);
    EXPECT_EQ(box, Sjis(L"雨粒の大きさ：100"));
    EXPECT_EQ(p.Effect[0], 90);
    EXPECT_EQ(p.Wait, 1); // the drop slider left the wait alone
}

TEST(TransitionDialogs, OptionButtonsFromAndBackToTheRecord)
{
    struct Row {
        const char* plugin;
        int index, value;
        int checked;    // button checked on opening, 0 for none
        int uncheckAll; // clear every button before OK
        int stored;     // Effect[index] after OK
    };
    // The rows cover values outside a plug-in's range and an OK with no button checked. Value 12
    // in PSYCHE opens with button 1014 and is stored as 9, while 7 in FXPUSH checks no button and
    // is kept. With the buttons cleared, ROTATE falls back to 8, FXBLACK to 0 and FXBLINDS to 1.
    const Row rows[] = {
        { "ROTATE", 3, 5, 1015, 0, 5 },    { "ROTATE", 3, 5, 1015, 1, 8 },
        { "PSYCHE", 2, 12, 1014, 0, 9 },   { "PSYCHE", 2, 3, 1008, 0, 3 },
        { "FXPUSH", 0, 7, 0, 0, 7 },       { "FXPUSH", 0, 2, 1007, 0, 2 },
        { "FXBLACK", 0, 3, 1006, 0, 1 },   { "FXBLACK", 0, 1, 1006, 1, 0 },
        { "FXLINES", 0, 5, 1003, 0, 1 },   { "FXLINES", 0, 0, 1004, 0, 0 },
        { "FXCHANNEL", 0, 5, 1007, 0, 2 }, { "FXCHANNEL", 0, 1, 1006, 0, 1 },
        { "MELT", 0, -4, 1004, 0, 1 },     { "MELT", 0, 0, 1003, 0, 0 },
        { "FXBLINDS", 1, 9, 1004, 0, 1 },  { "FXBLINDS", 1, 0, 1003, 1, 1 },
    };
    for (const Row& row : rows) {
        Plugin plugin(row.plugin);
        TransitionParams p = DefaultsOf(plugin);
        p.Effect[row.index] = row.value;
        int checked = 0;
        BOOL ok = RunDialog(plugin, &p, [&](HWND d) {
            // The dialogs have different sets of buttons, so the whole id range is scanned and ids
            // without a control are skipped.
            for (int id = 1003; id <= 1017; id++)
                if (GetDlgItem(d, id) && IsDlgButtonChecked(d, id) == BST_CHECKED)
                    checked = id;
            if (row.uncheckAll)
                for (int id = 1003; id <= 1017; id++)
                    if (GetDlgItem(d, id))
                        CheckDlgButton(d, id, BST_UNCHECKED);
            Ok(d);
        });
        EXPECT_TRUE(ok) << row.plugin;
        EXPECT_EQ(checked, row.checked) << row.plugin << " " << row.value;
        EXPECT_EQ(p.Effect[row.index], row.stored) << row.plugin << " " << row.value;
    }
}

TEST(TransitionDialogs, EveryDialogOpensWithItsTemplate)
{
    struct Size {
        const char* plugin;
        int w, h, waitBox;
    };
    // Sizes are in dialog units, and waitBox is the id of the control that carries the wait text,
    // which is 1001 in some dialogs and 1004 in others.
    const Size sizes[] = {
        { "ROTATE", 159, 135, 1001 },   { "FXTILES", 159, 109, 1001 }, { "RAIN", 159, 109, 1004 },
        { "FXBLINDS", 158, 121, 1001 }, { "FXBLEED", 159, 109, 1001 }, { "FXLINES", 159, 105, 1001 },
        { "FXSPECKLE", 158, 70, 1004 }, { "GRAY", 158, 70, 1004 },     { "FXCYCLE", 159, 71, 1001 },
        { "FXPATCH", 158, 121, 1004 },  { "FXBLACK", 159, 86, 1004 },  { "PSYCHE", 159, 207, 1004 },
        { "MELT", 159, 105, 1001 },     { "FXPUSH", 159, 103, 1004 },  { "FXCHANNEL", 159, 90, 1004 },
        { "FXSPIRAL", 158, 121, 1004 }, { "SLIDE", 158, 121, 1004 },   { "FXMOSAIC", 158, 121, 1004 },
        { "FXDISSOLVE", 158, 70, 1004 }
    };
    for (const Size& s : sizes) {
        Plugin plugin(s.plugin);
        TransitionParams p = DefaultsOf(plugin);
        RECT client = {}, units = { 0, 0, s.w, s.h };
        std::string caption, wait;
        BOOL ok = RunDialog(plugin, &p, [&](HWND d) {
            GetClientRect(d, &client);
            // Converts the units to pixels using the dialog's own font, so the comparison does not
            // depend on the font's size.
            MapDialogRect(d, &units);
            char text[64] = "";
            GetWindowTextA(d, text, sizeof(text));
            caption = text;
            wait = Text(d, s.waitBox);
            RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Sleep(300); // its own thread paints it
            testkit::SaveScreenshot(d, std::string("transition-dialog-") + s.plugin);
        });
        // The steps press no button, so the driver waits about two seconds and then cancels the
        // dialog, which gives FALSE.
        EXPECT_FALSE(ok);
        EXPECT_EQ(client.right, units.right) << s.plugin;
        EXPECT_EQ(client.bottom, units.bottom) << s.plugin;
        EXPECT_EQ(caption, Sjis(L"パラメータの設定")) << s.plugin;
        // Compares just the label in front of the number, since the number comes from each
        // plug-in's defaults.
        EXPECT_EQ(wait.substr(0, Sjis(L"ウェイト：").size()), Sjis(L"ウェイト：")) << s.plugin;
    }
}
