/*
 * Fits modeless child dialogs to a tab control: tabs go in first, since the display area depends
 * on them, pages are then created hidden over that area, and the page whose array index equals the
 * selected tab is shown.
 */
#include "TabPages.h"
#include "ProgramState.h"
#include <commctrl.h>

void InsertTabText(HWND tabs, int index, const char* text)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (char*)text;
    SendMessageA(tabs, TCM_INSERTITEMA, index, (LPARAM)&item);
}

void GetTabPageArea(HWND tabs, HWND dialog, RECT* area)
{
    GetClientRect(tabs, area);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, (LPARAM)area);
    // Passing the RECT as two points converts both corners in one call.
    MapWindowPoints(tabs, dialog, (POINT*)area, 2);
}

HWND CreateTabPage(HWND dialog, HWND tabs, const char* templateName, DLGPROC proc, LPARAM param)
{
    HWND page = CreateDialogParamA(ProgramState.Instance, templateName, dialog, proc, param);
    if (!page)
        return nullptr;
    RECT r;
    GetTabPageArea(tabs, dialog, &r);
    SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_HIDEWINDOW);
    return page;
}

void ShowCurrentTabPage(HWND tabs, const HWND* pages, int count)
{
    // With no tab selected this is -1, which hides every page.
    int current = (int)SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
    for (int i = 0; i < count; i++)
        if (pages[i])
            ShowWindow(pages[i], i == current ? SW_SHOW : SW_HIDE);
}
