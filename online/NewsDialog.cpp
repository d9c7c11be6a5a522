// NewsDialog.cpp - template 1015: kind, date, counter, previous and next, comment, details, close.
#include "NewsDialog.h"
#include <stdio.h>
#include "NewsRequest.h"
#include "OnlineDialogIds.h"
#include "OnlineModule.h"
#include "OnlineStringIds.h"

namespace {
struct NewsDialogState {
    CNewsRequest* request;
    HBRUSH background;
    HBRUSH commentBrush;
    int current;
};
} // namespace

static const COLORREF NEWS_BACKGROUND = RGB(240, 240, 240);

void InsertCarriageReturns(std::string* text)
{
    for (size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 2))
        text->insert(at, 1, '\r');
}

static NewsDialogState* StateOf(HWND dialog)
{
    return (NewsDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
}

static void ShowNewsItem(HWND dialog, NewsDialogState* st, int index)
{
    NewsItem item;
    std::string comment = LoadOnlineString(IDS_NO_NEWS);
    if (st->request->ReadNewsItem(index, &item))
        comment = item.comment;
    HWND commentBox = GetDlgItem(dialog, IDC_NEWS_COMMENT);
    ShowWindow(commentBox, SW_SHOW);
    InsertCarriageReturns(&comment);
    std::string kind = item.type;
    if (!kind.empty())
        kind += LoadOnlineString(IDS_NEWS_KIND_SUFFIX);
    int count = st->request->CountNewsItems();
    char counter[32] = "";
    if (count > 0)
        snprintf(counter, sizeof(counter), "%d/%d", index + 1, count);
    SetDlgItemTextA(dialog, IDC_NEWS_KIND, kind.c_str());
    SetDlgItemTextA(dialog, IDC_NEWS_DATE, item.sdate.c_str());
    SetDlgItemTextA(dialog, IDC_NEWS_COMMENT, comment.c_str());
    SetDlgItemTextA(dialog, IDC_NEWS_COUNTER, counter);
    EnableWindow(GetDlgItem(dialog, IDC_NEWS_DETAILS), !item.url.empty());
    EnableWindow(GetDlgItem(dialog, IDC_NEWS_PREVIOUS), index != 0);
    EnableWindow(GetDlgItem(dialog, IDC_NEWS_NEXT), index + 1 < count);
    // an item without a details page counts as seen once shown
    if (item.url.empty())
        st->request->MarkNewsRead(index);
}

static INT_PTR OnNewsInitDialog(HWND dialog, LPARAM lp)
{
    NewsDialogState* st = (NewsDialogState*)lp;
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)st);
    HWND comment = GetDlgItem(dialog, IDC_NEWS_COMMENT);
    SendMessageA(comment, EM_SETREADONLY, TRUE, 0);
    SendMessageA(comment, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 5));
    st->current = 0;
    ShowNewsItem(dialog, st, 0);
    return TRUE;
}

static INT_PTR OnNewsCommand(HWND dialog, NewsDialogState* st, int id)
{
    switch (id) {
    case IDC_NEWS_NEXT: ShowNewsItem(dialog, st, ++st->current); return TRUE;
    case IDC_NEWS_PREVIOUS:
        if (st->current > 0)
            ShowNewsItem(dialog, st, --st->current);
        return TRUE;
    case IDC_NEWS_DETAILS: st->request->OpenNewsDetails(st->current, nullptr); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    }
    return FALSE;
}

static INT_PTR OnNewsColour(NewsDialogState* st, HDC dc, HWND control)
{
    SetTextColor(dc, RGB(0, 0, 0));
    if (GetDlgCtrlID(control) == IDC_NEWS_COMMENT) {
        SetBkColor(dc, RGB(255, 255, 255));
        return (INT_PTR)st->commentBrush;
    }
    SetBkColor(dc, NEWS_BACKGROUND);
    return (INT_PTR)st->background;
}

static INT_PTR CALLBACK NewsDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG)
        return OnNewsInitDialog(dialog, lp);
    NewsDialogState* st = StateOf(dialog);
    if (!st)
        return FALSE;
    switch (msg) {
    case WM_COMMAND: return OnNewsCommand(dialog, st, LOWORD(wp));
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: return OnNewsColour(st, (HDC)wp, (HWND)lp);
    case UM_NEWS_OPEN_URL:
        st->request->OpenNewsDetails(st->current, (const char*)wp);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    case UM_NEWS_FETCH_URL: SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0); return TRUE;
    }
    return FALSE;
}

void RunNewsDialog(HWND owner, CNewsRequest* request, bool)
{
    NewsDialogState st = { request, CreateSolidBrush(NEWS_BACKGROUND), CreateSolidBrush(RGB(255, 255, 255)),
                           0 };
    DialogBoxParamA(g_OnlineModule, MAKEINTRESOURCEA(IDD_NEWS), owner, NewsDialogProc, (LPARAM)&st);
    DeleteObject(st.background);
    DeleteObject(st.commentBrush);
}
