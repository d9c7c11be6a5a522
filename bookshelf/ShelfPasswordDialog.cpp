// QUERYPASSWORDDIALOG for a shelf: closes with IDOK only once the right password was typed.
#include "BookshelfPassword.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "PasswordQuestion.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

static void GetPrompt(const PasswordQuery* query, char* text, int size)
{
    char format[512];
    if (query->shelf < 0) {
        LoadProgramString(IDS_SHELF_LOCKED, text, size);
    } else {
        char name[128];
        GetBookshelfName(query->shelf, name);
        if (!name[0])
            LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
        LoadProgramString(IDS_NAMED_SHELF_LOCKED, format, sizeof(format));
        snprintf(text, size, format, name);
    }
}

// Right when it matches the stored form; an old form of the shelf is then replaced by the digest.
static int CheckShelfQuery(void* context, const char* typed)
{
    const PasswordQuery* query = (const PasswordQuery*)context;
    int right = CheckShelfPassword(query->expected, typed);
    if (right && query->shelf >= 0 && GetShelfPasswordForm(query->expected) == SHELF_PASSWORD_OLD)
        WriteBookshelfPassword(query->shelf, typed);
    return right;
}

int AskBookshelfPassword(HWND owner, int shelf, const char* stored)
{
    PasswordQuery query = { shelf, stored };
    char prompt[768];
    GetPrompt(&query, prompt, sizeof(prompt));
    return AskPasswordQuestion(owner, prompt, CheckShelfQuery, &query);
}
