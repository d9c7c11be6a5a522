// MailErrorTable.h - the library's result codes with their names and texts.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <stdint.h>

struct MailErrorRecord {
    int32_t code;
    char name[20];
    char text[52]; // Shift-JIS
};
static_assert(sizeof(MailErrorRecord) == 76, "MailErrorRecord layout");

// String-table id of a code's text.
inline int MailErrorTextId(int code)
{
    return code <= 0 ? 1000 - code : code - 8000;
}

// Fills the texts from the module's string table; call once at load.
void LoadMailErrorTexts(HINSTANCE module);
// The table, ended by a record with code -1 and empty name and text.
const MailErrorRecord* GetMailErrorTable(void);
// The record of a code, null when the table has none.
const MailErrorRecord* FindMailError(int code);
