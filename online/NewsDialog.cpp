// NewsDialog.cpp - template 1015: kind, date, counter, previous and next, comment, details, close.
#include "NewsDialog.h"
#include <stdio.h>
#include "NewsRequest.h"
#include "OnlineDialogIds.h"
#include "LibraryMessageTable.h"
#include "OnlineModule.h"
#include "OnlineStringIds.h"

namespace {
// Runs a modal dialog that shows one cached news item at a time. RunNewsDialog builds this state
// on its stack and passes it to WM_INITDIALOG, which stores the pointer in the dialog for the
// later handlers. Messages reach the handlers through s_newsTable, and button presses go on
// through s_newsCommands. The paging handlers change current and call ShowNewsItem, which refills
// the controls and sets which buttons can be pressed.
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
    // For "a\nb" the LF is found at 1 and the CR inserted there, which moves the LF to 2. Resuming
    // at 3 keeps the same LF from being found again without end.
    for (size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 2))
        text->insert(at, 1, '\r');
}

static NewsDialogState* StateOf(HWND dialog)
{
    // Null until WM_INITDIALOG has stored the pointer, so handlers for messages that can come
    // earlier must test it.
    return (NewsDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
}

static void ShowNewsItem(HWND dialog, NewsDialogState* st, int index)
{
    NewsItem item;
    // The "no news" text stands unless an item can be read, so an empty cache still gives a filled
    // comment box.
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
    // The index counts from 0 and the display from 1: index 0 of 5 items shows "1/5". With an
    // empty cache the counter stays blank.
    if (count > 0)
        snprintf(counter, sizeof(counter), "%d/%d", index + 1, count);
    SetDlgItemTextA(dialog, IDC_NEWS_KIND, kind.c_str());
    SetDlgItemTextA(dialog, IDC_NEWS_DATE, item.sdate.c_str());
    SetDlgItemTextA(dialog, IDC_NEWS_COMMENT, comment.c_str());
    SetDlgItemTextA(dialog, IDC_NEWS_COUNTER, counter);
    EnableWindow(GetDlgItem(dialog, IDC_NEWS_DETAILS), !item.url.empty());
    EnableWindow(GetDlgItem(dialog, IDC_NEWS_PREVIOUS), index != 0);
    // OnNewsNext has no bound of its own; disabling the button on the last item is what keeps
    // current below count. With index 4 of 5 items, 5 < 5 is false.
    EnableWindow(GetDlgItem(dialog, IDC_NEWS_NEXT), index + 1 < count);
    // an item without a details page counts as seen once shown
    if (item.url.empty())
        st->request->MarkNewsRead(index);
}

static LRESULT OnNewsInitDialog(HWND dialog, UINT, WPARAM, LPARAM lp)
{
    NewsDialogState* st = (NewsDialogState*)lp;
    // Stored before the controls are filled, so that colour messages and commands arriving from
    // then on find the state.
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)st);
    HWND comment = GetDlgItem(dialog, IDC_NEWS_COMMENT);
    SendMessageA(comment, EM_SETREADONLY, TRUE, 0);
    SendMessageA(comment, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 5));
    st->current = 0;
    ShowNewsItem(dialog, st, 0);
    // TRUE lets the dialog manager give the focus to its default control.
    return TRUE;
}

static void OnNewsNext(HWND dialog, NewsDialogState* st)
{
    ShowNewsItem(dialog, st, ++st->current);
}

static void OnNewsPrevious(HWND dialog, NewsDialogState* st)
{
    if (st->current > 0)
        ShowNewsItem(dialog, st, --st->current);
}

static void OnNewsDetails(HWND, NewsDialogState* st)
{
    st->request->OpenNewsDetails(st->current, nullptr);
}

static void OnNewsClose(HWND dialog, NewsDialogState*)
{
    EndDialog(dialog, IDCANCEL);
}

// Maps control ids to actions. IDCANCEL also arrives for Esc and for the window's close command,
// so those end the dialog through OnNewsClose too.
static const struct {
    int id;
    void (*run)(HWND, NewsDialogState*);
} s_newsCommands[] = {
    { IDC_NEWS_NEXT, OnNewsNext },
    { IDC_NEWS_PREVIOUS, OnNewsPrevious },
    { IDC_NEWS_DETAILS, OnNewsDetails },
    { IDCANCEL, OnNewsClose },
};

static LRESULT OnNewsCommand(HWND dialog, UINT, WPARAM wp, LPARAM)
{
    NewsDialogState* st = StateOf(dialog);
    if (!st)
        return FALSE;
    for (const auto& command : s_newsCommands)
        if (command.id == LOWORD(wp)) {
            command.run(dialog, st);
            return TRUE;
        }
    return FALSE;
}

// Black on light grey for the dialog and its labels, black on white for the comment.
static LRESULT OnNewsColour(HWND dialog, UINT, WPARAM wp, LPARAM lp)
{
    NewsDialogState* st = StateOf(dialog);
    if (!st)
        return FALSE;
    HDC dc = (HDC)wp;
    SetTextColor(dc, RGB(0, 0, 0));
    // A read-only edit box asks for its colours with WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT, so
    // the comment is told apart by control id and not by message.
    if (GetDlgCtrlID((HWND)lp) == IDC_NEWS_COMMENT) {
        SetBkColor(dc, RGB(255, 255, 255));
        return (LRESULT)st->commentBrush;
    }
    SetBkColor(dc, NEWS_BACKGROUND);
    return (LRESULT)st->background;
}

static LRESULT OnNewsOpenUrl(HWND dialog, UINT, WPARAM wp, LPARAM)
{
    NewsDialogState* st = StateOf(dialog);
    // A null wParam makes OpenNewsDetails fall back to the url of the current item.
    if (st)
        st->request->OpenNewsDetails(st->current, (const char*)wp);
    // A dialog procedure hands the sender its result through DWLP_MSGRESULT; the TRUE below just
    // says that the message was handled.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    return TRUE;
}

static LRESULT OnNewsFetchUrl(HWND dialog, UINT, WPARAM, LPARAM)
{
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    return TRUE;
}

static const WindowMessageEntry s_newsEntries[] = {
    { WM_INITDIALOG, OnNewsInitDialog },   { WM_COMMAND, OnNewsCommand },
    { WM_CTLCOLORDLG, OnNewsColour },      { WM_CTLCOLORSTATIC, OnNewsColour },
    { WM_CTLCOLOREDIT, OnNewsColour },     { UM_NEWS_OPEN_URL, OnNewsOpenUrl },
    { UM_NEWS_FETCH_URL, OnNewsFetchUrl },
};
static WINDOW_MESSAGE_TABLE(s_newsTable, s_newsEntries);

static INT_PTR CALLBACK NewsDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchDialogMessage(&s_newsTable, dialog, msg, wp, lp);
}

void RunNewsDialog(HWND owner, CNewsRequest* request, bool)
{
    // The state may live on the stack because DialogBoxParamA returns after the dialog has closed.
    NewsDialogState st = { request, CreateSolidBrush(NEWS_BACKGROUND), CreateSolidBrush(RGB(255, 255, 255)),
                           0 };
    DialogBoxParamA(g_OnlineModule, MAKEINTRESOURCEA(IDD_NEWS), owner, NewsDialogProc, (LPARAM)&st);
    // The colour handler lends these brushes to the system while the dialog is up, so they are
    // deleted after it has gone.
    DeleteObject(st.background);
    DeleteObject(st.commentBrush);
}
