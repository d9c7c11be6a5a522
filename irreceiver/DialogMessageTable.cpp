// DialogMessageTable.cpp - the first matching entry answers.
#include "DialogMessageTable.h"

// Routes a dialog message by a linear scan that stops at the first match; a second entry for the
// same message never runs.
INT_PTR DispatchDialogMessage(const DialogMessageTable* table, HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    for (int32_t i = 0; i < table->count; i++) {
        if (table->entries[i].message == msg)
            return table->entries[i].handler(dialog, msg, wp, lp);
    }
    return FALSE;
}
