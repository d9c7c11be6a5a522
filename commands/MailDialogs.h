// Dialog procedures of the mail sending and the settings it reads.
#pragma once
#include <windows.h>

struct MailRequest;

INT_PTR CALLBACK SendMailDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK MailSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK OnlineAlbumMailDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp); // lp: MailRequestBlock*
INT_PTR CALLBACK SendingMailDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AddressBookDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AddressEntryDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// sender, last To list, server and port from [smail], empty ones from the system's mail account
void ReadMailSettings(MailRequest* request);
// 1239 when sent, nothing when cancelled in the library, else 1405 with the code
void ShowMailResult(HWND owner, int result, int error);
