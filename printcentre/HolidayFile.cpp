// The year-independent holiday table (holiday.dat): reading and writing it, looking names up with
// the two holidays that move to a second Monday from 2000 on, the list and the two dialogs.
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Keeps one name per calendar day in a flat byte table addressed by month and day, so one table
// serves every year. Lookups go through GetHolidayName, which also applies the moving holidays,
// and edits go through SetHolidayName and ClearHolidayName. HolidayDlgProc edits a working copy of
// StandaloneHolidays, with AddHolidayDlgProc for new entries, and copies it back on OK. The
// dialogs change memory only; saving takes a separate call to WriteHolidayFile, with the path that
// ReadHolidayFile builds.
unsigned char* StandaloneHolidays = nullptr;
// Exists from WM_INITDIALOG to WM_DESTROY of HolidayDlgProc, and is what DeleteHolidayAtIndex
// edits.
static unsigned char* StandaloneCopy = nullptr;
static int LastAddMonth = 1, LastAddDay = 1; // the add dialog's choice, kept for the program's run

// Also hands the full file name back in path, which needs room for MAX_PATH characters and is
// filled even when the file cannot be opened. The table is then left as it was, so the caller must
// have initialised it. A short file likewise leaves the rest of the table unchanged.
void ReadHolidayFile(char* path, unsigned char* table)
{
    lstrcpynA(path, ProgramState.DataFolder, MAX_PATH);
    CatPath(path, "holiday.dat");
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    DWORD got = 0;
    ReadFile(f, table, HOLIDAY_FILE_SIZE, &got, nullptr);
    CloseHandle(f);
    // names are kept zero-terminated whatever the file held
    for (int slot = 0; slot < HOLIDAY_FILE_SIZE / HOLIDAY_SLOT; slot++)
        table[slot * HOLIDAY_SLOT + HOLIDAY_SLOT - 1] = 0;
}

void WriteHolidayFile(const char* path, const unsigned char* table)
{
    // Viewer mode and a read-only data folder skip the write without a message; a file that cannot
    // be created is reported.
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable || !table || !path || !*path)
        return;
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(GetFocus(), path);
        return;
    }
    DWORD put = 0;
    WriteFile(f, table, HOLIDAY_FILE_SIZE, &put, nullptr);
    CloseHandle(f);
}

// 29 February is valid in every case, because the table knows no year. The month is tested before
// it indexes the array.
int HolidayDateValid(int month, int day)
{
    static const int days[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
}

// Month and day count from 1, so 5 March is two months and four slots in. There is no range check;
// the date must be validated first.
static const char* Slot(const unsigned char* table, int month, int day)
{
    return (const char*)table + (month - 1) * HOLIDAY_MONTH + (day - 1) * HOLIDAY_SLOT;
}

// out needs HOLIDAY_SLOT bytes and is emptied first, so it is a valid string even when 0 is
// returned. The weekday comes from the caller, with 1 for Monday.
int GetHolidayName(const unsigned char* table, int year, int month, int day, int weekday, char* out)
{
    out[0] = 0;
    if (!table || day >= 32 || !HolidayDateValid(month, day))
        return 0;
    lstrcpynA(out, Slot(table, month, day), HOLIDAY_SLOT);
    if (year < 2000 || (month != 1 && month != 10))
        return out[0] != 0;
    char moving[HOLIDAY_SLOT];
    LoadProgramString(month == 1 ? IDS_PC_HOLIDAY_JANUARY : IDS_PC_HOLIDAY_OCTOBER, moving, sizeof(moving));
    if (!strcmp(out, moving))
        out[0] = 0; // its fixed date no longer counts
    // The second Monday of a month falls on day 8 to 14. In January 2000 that is the 10th, where
    // the moving name replaces any stored one. The listing code passes weekday -1, so this never
    // applies there.
    if (weekday == 1 && day >= 8 && day <= 14)
        lstrcpynA(out, moving, HOLIDAY_SLOT);
    return out[0] != 0;
}

int SetHolidayName(unsigned char* table, int month, int day, const char* name)
{
    if (!table || !HolidayDateValid(month, day))
        return 0;
    char* slot = (char*)table + (month - 1) * HOLIDAY_MONTH + (day - 1) * HOLIDAY_SLOT;
    // The whole slot is cleared so that no rest of a longer name stays behind in the file.
    memset(slot, 0, HOLIDAY_SLOT);
    // An empty name is stored as one space: the day still counts as a holiday, while a slot
    // starting with zero means none.
    lstrcpynA(slot, name && *name ? name : " ", HOLIDAY_SLOT);
    return 1;
}

// Removes the holiday altogether, unlike SetHolidayName with an empty name.
int ClearHolidayName(unsigned char* table, int month, int day)
{
    if (!table || !HolidayDateValid(month, day))
        return 0;
    memset(table + (month - 1) * HOLIDAY_MONTH + (day - 1) * HOLIDAY_SLOT, 0, HOLIDAY_SLOT);
    return 1;
}

// The index-th listed holiday's date; 0 when the list is shorter.
static int FindListedHoliday(const unsigned char* table, int index, int* month, int* day, char* name)
{
    if (index < 0)
        return 0;
    // Walks the dates with the same year and weekday arguments as FillHolidayList, so an index
    // here matches a row there. Change the two together. n grows only for days that have a name.
    int n = 0;
    for (int m = 1; m <= 12; m++)
        for (int d = 1; d <= 31; d++)
            if (GetHolidayName(table, 2000, m, d, -1, name) && n++ == index) {
                *month = m;
                *day = d;
                return 1;
            }
    return 0;
}

void FillHolidayList(HWND parent, int listId, const unsigned char* table)
{
    HWND list = GetDlgItem(parent, listId);
    if (!list || !table)
        return;
    // Redrawing is off while the rows are replaced, and the list is repainted once at the end.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    char fmt[64], name[HOLIDAY_SLOT], line[160];
    LoadProgramString(IDS_PC_HOLIDAY_LINE, fmt, sizeof(fmt));
    for (int m = 1; m <= 12; m++)
        for (int d = 1; d <= 31; d++)
            if (GetHolidayName(table, 2000, m, d, -1, name)) {
                snprintf(line, sizeof(line), fmt, m, d, name);
                // The rows must stay in date order for deletion by index, so the list box must not
                // sort its strings.
                SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
            }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Works on any table and asks the user first, whereas DeleteHolidayAtIndex clears the working copy
// without asking.
void DeleteHolidayByIndex(unsigned char* table, int index)
{
    int m, d;
    char name[HOLIDAY_SLOT];
    if (!table || !FindListedHoliday(table, index, &m, &d, name))
        return;
    char fmt[96], tail[96], text[320];
    LoadProgramString(IDS_PC_HOLIDAY_ASK, fmt, sizeof(fmt));
    LoadProgramString(IDS_PC_ASK_ERASE, tail, sizeof(tail));
    snprintf(text, sizeof(text), fmt, m, d, name, tail);
    if (ConfirmOperationText(GetFocus(), text))
        ClearHolidayName(table, m, d);
}

void DeleteHolidayAtIndex(int index)
{
    int m, d;
    char name[HOLIDAY_SLOT];
    if (StandaloneCopy && FindListedHoliday(StandaloneCopy, index, &m, &d, name))
        ClearHolidayName(StandaloneCopy, m, d);
}

// Fills both lists in order, so a row is its value minus 1. All 31 days are offered, and the
// dialog corrects the day when a selection changes.
static void FillDayCombos(HWND d)
{
    char text[8];
    for (int m = 1; m <= 12; m++) {
        wsprintfA(text, "%d", m);
        SendDlgItemMessageA(d, IDC_ADDHOL_MONTH, CB_ADDSTRING, 0, (LPARAM)text);
    }
    for (int k = 1; k <= 31; k++) {
        wsprintfA(text, "%d", k);
        SendDlgItemMessageA(d, IDC_ADDHOL_DAY, CB_ADDSTRING, 0, (LPARAM)text);
    }
}

INT_PTR CALLBACK AddHolidayDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    // The table arrives only with WM_INITDIALOG, so it is kept as a window property for the later
    // messages; before that it is null.
    unsigned char* table = (unsigned char*)GetPropA(d, "HolTable");
    switch (msg) {
    case WM_INITDIALOG: {
        SetPropA(d, "HolTable", (HANDLE)lp);
        table = (unsigned char*)lp;
        FillDayCombos(d);
        if (!HolidayDateValid(LastAddMonth, LastAddDay))
            LastAddMonth = LastAddDay = 1;
        SendDlgItemMessageA(d, IDC_ADDHOL_MONTH, CB_SETCURSEL, LastAddMonth - 1, 0);
        SendDlgItemMessageA(d, IDC_ADDHOL_DAY, CB_SETCURSEL, LastAddDay - 1, 0);
        SendDlgItemMessageA(d, IDC_ADDHOL_NAME, EM_LIMITTEXT, 63, 0);
        char name[HOLIDAY_SLOT];
        // Shows the name already stored for the remembered date, read in the same way as the list.
        GetHolidayName(table, 2000, LastAddMonth, LastAddDay, -1, name);
        SetDlgItemTextA(d, IDC_ADDHOL_NAME, name);
        CenterWindow(d);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_ADDHOL_MONTH:
        case IDC_ADDHOL_DAY:
            if (HIWORD(wp) == CBN_SELCHANGE) {
                // With nothing selected, CB_GETCURSEL gives -1, which becomes 0 here and is raised
                // to 1 below.
                int m = (int)SendDlgItemMessageA(d, IDC_ADDHOL_MONTH, CB_GETCURSEL, 0, 0) + 1;
                int day = (int)SendDlgItemMessageA(d, IDC_ADDHOL_DAY, CB_GETCURSEL, 0, 0) + 1;
                if (m < 1 || m > 12)
                    m = 1;
                if (day < 1)
                    day = 1;
                // February with day 31 steps down to 29. The loop ends because day 1 is valid in
                // each month.
                while (!HolidayDateValid(m, day))
                    day--; // the month's last day
                SendDlgItemMessageA(d, IDC_ADDHOL_DAY, CB_SETCURSEL, day - 1, 0);
                LastAddMonth = m;
                LastAddDay = day;
            }
            return TRUE;
        case IDOK: {
            char name[HOLIDAY_SLOT] = "";
            GetDlgItemTextA(d, IDC_ADDHOL_NAME, name, sizeof(name));
            int m = (int)SendDlgItemMessageA(d, IDC_ADDHOL_MONTH, CB_GETCURSEL, 0, 0) + 1;
            int day = (int)SendDlgItemMessageA(d, IDC_ADDHOL_DAY, CB_GETCURSEL, 0, 0) + 1;
            // An existing name on that date is overwritten without a question.
            SetHolidayName(table, m, day, name);
            LastAddMonth = m;
            LastAddDay = day;
            EndDialog(d, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(d, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(d, 0); return TRUE;
    // A window property has to be removed before its window is gone.
    case WM_DESTROY: RemovePropA(d, "HolTable"); return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK HolidayDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        // The allocation may fail, so each use of the copy below tests it first.
        StandaloneCopy = (unsigned char*)AllocPtr(HOLIDAY_FILE_SIZE);
        if (StandaloneCopy && StandaloneHolidays)
            memcpy(StandaloneCopy, StandaloneHolidays, HOLIDAY_FILE_SIZE);
        FillHolidayList(d, IDC_HOLDLG_LIST, StandaloneCopy);
        CenterWindow(d);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_HOLDLG_ADD:
            if (StandaloneCopy) {
                DialogBoxParamA(GetModuleHandleA(nullptr), "ADDHOLIDAYDIALOG", d, AddHolidayDlgProc,
                                (LPARAM)StandaloneCopy);
                // Refilled whether the add dialog was confirmed or cancelled; this also moves the
                // selection back to the first row.
                FillHolidayList(d, IDC_HOLDLG_LIST, StandaloneCopy);
            }
            return TRUE;
        case IDC_HOLDLG_DELETE: {
            // Without a selection this is -1, which FindListedHoliday rejects, so nothing is
            // deleted.
            int sel = (int)SendDlgItemMessageA(d, IDC_HOLDLG_LIST, LB_GETCURSEL, 0, 0);
            DeleteHolidayAtIndex(sel);
            FillHolidayList(d, IDC_HOLDLG_LIST, StandaloneCopy);
            return TRUE;
        }
        case IDOK:
            if (StandaloneCopy && StandaloneHolidays)
                memcpy(StandaloneHolidays, StandaloneCopy, HOLIDAY_FILE_SIZE);
            EndDialog(d, 1);
            return TRUE;
        case IDCANCEL: EndDialog(d, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(d, 0); return TRUE;
    // Both OK and Cancel end here. After Cancel, freeing the copy is what discards the edits.
    case WM_DESTROY: FreePtr(&StandaloneCopy); return FALSE;
    }
    return FALSE;
}
