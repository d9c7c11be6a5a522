// DialogMessageTable.h - table-driven dialog procedures: (message, handler) pairs scanned in order;
// a message without an entry answers FALSE, so the dialog manager handles it.
#pragma once
#include <windows.h>
#include <stdint.h>

typedef INT_PTR (*DialogMessageHandler)(HWND, UINT, WPARAM, LPARAM);

struct DialogMessageEntry {
    uint32_t message;
    DialogMessageHandler handler;
};

struct DialogMessageTable {
    int32_t count;
    const DialogMessageEntry* entries;
};

#define DIALOG_MESSAGE_TABLE(name, entries)                                                                  \
    const DialogMessageTable name = { (int32_t)(sizeof(entries) / sizeof(entries[0])), entries }

INT_PTR DispatchDialogMessage(const DialogMessageTable* table, HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
