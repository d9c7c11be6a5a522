// The mail library bound at start-up and the sending of a filled request through it.
#include "MailSending.h"
#include "MailApi.h"
#include "MailDialogs.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Binds one of two mail libraries into a shared static record and sends a filled request through
// whichever is bound. BindMailLibrary has to succeed first; until then SendMailRequest returns 0.
// With the outside library the whole request goes over in one call, otherwise it is unpacked into
// a series of calls on the program's own library. FreeMailLibrary clears the record so that
// another bind can start afresh.
typedef int(__cdecl* VIO_SendMailProc)(HWND owner, MailRequest* request);

// The api table is filled for the program's own library and sendMail for the outside one, so
// sendMail also tells which is bound.
static struct {
    HMODULE module;
    MailApi api;
    VIO_SendMailProc sendMail; // the outside SMTP.DLL
} Mail;

static int SystemLibraryLoads(const char* name)
{
    HMODULE m = LoadLibraryA(name);
    if (!m)
        return 0;
    FreeLibrary(m);
    return 1;
}

static HMODULE LoadFromProgramFolder(const char* name)
{
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    CatPath(path, name);
    // The altered search path makes Windows look for the library's own dependencies in its folder
    // first, which requires the full path built above.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

static int BindOwnMailLibrary(void)
{
    if (!SystemLibraryLoads("WSOCK32.DLL"))
        return 0;
    Mail.module = LoadFromProgramFolder(MAIL_LIBRARY_NAME);
    if (Mail.module && BindMailApi(Mail.module, &Mail.api))
        return 1;
    FreeMailLibrary();
    return 0;
}

int BindMailLibrary(void)
{
    if (Mail.module)
        return 1;
    if (!ProgramOptions.OldMail)
        return BindOwnMailLibrary();
    if (SystemLibraryLoads("Ws2_32.dll")) {
        Mail.module = LoadFromProgramFolder("SMTP.DLL");
        if (Mail.module) {
            Mail.sendMail = (VIO_SendMailProc)(void*)GetProcAddress(Mail.module, "VIO_SendMail");
            // CalcMailSize is probed for but not stored; a library lacking either export is
            // dropped.
            if (Mail.sendMail && GetProcAddress(Mail.module, "CalcMailSize"))
                return 1;
            FreeMailLibrary();
        }
    }
    // SMTP.DLL is not shipped with the program: without it the program's own library sends
    if (BindOwnMailLibrary()) {
        // Clearing the option makes a later bind go straight to the own library.
        ProgramOptions.OldMail = 0;
        return 1;
    }
    return 0;
}

void FreeMailLibrary(void)
{
    if (Mail.module)
        FreeLibrary(Mail.module);
    // The whole record is wiped because a stale sendMail would make SendMailRequest call into the
    // unloaded SMTP.DLL after the fallback.
    ZeroMemory(&Mail, sizeof(Mail));
}

int IsMailLibraryBound(void)
{
    return Mail.module != nullptr;
}

static uint32_t PointerWord(const void* p)
{
    // On x86_64 the cast keeps just the low 32 bits, so the word cannot be turned back into a
    // pointer; SendThroughOwnLibrary reads the block's pointers instead.
    return (uint32_t)(uintptr_t)p;
}

void SyncMailRequestWords(MailRequestBlock* block)
{
    block->request.body = PointerWord(block->body);
    block->request.pictures = PointerWord(block->pictures);
    block->request.texts = PointerWord(block->texts);
    block->request.sounds = PointerWord(block->sounds);
}

static int IsAddressSeparator(char c)
{
    return c == ',' || c == ' ' || c == ';';
}

// For "a, b;;c" take gets a, b and c and the result is 3; a null list gives 0, and a null take
// just counts.
int SplitMailAddresses(const char* list, void (*take)(const char* address, void* context), void* context)
{
    int count = 0;
    const char* p = list ? list : "";
    while (*p) {
        while (*p && IsAddressSeparator(*p))
            p++;
        const char* start = p;
        while (*p && !IsAddressSeparator(*p))
            p++; // the separators are below 0x40, so none is ever a trail byte
        if (p > start) {
            char address[512];
            // An address longer than 511 characters is cut there and its rest dropped, since p
            // already stands behind it.
            int n = (int)(p - start) < (int)sizeof(address) - 1 ? (int)(p - start) : (int)sizeof(address) - 1;
            memcpy(address, start, (size_t)n);
            address[n] = 0;
            if (take)
                take(address, context);
            count++;
        }
    }
    return count;
}

void FormatMailSize(double bytes, char* out, int size)
{
    // 1536 bytes give 1.5 + 0.5, cut to "2 KB"; 1048575 still gives "1024 KB", and 1572864 gives
    // "1.50 MB".
    if (bytes < 1024)
        snprintf(out, (size_t)size, "%d B", (int)bytes);
    else if (bytes <= 1048575)
        snprintf(out, (size_t)size, "%d KB", (int)(bytes / 1024 + 0.5));
    else
        snprintf(out, (size_t)size, "%3.2f MB", bytes / 1048576);
}

static void AddTo(const char* address, void* ok)
{
    if (!Mail.api.PMS_AddTo(nullptr, address))
        *(int*)ok = 0;
}

static void AddCc(const char* address, void* ok)
{
    if (!Mail.api.PMS_AddCC(nullptr, address))
        *(int*)ok = 0;
}

// The request through MAIL.DLL's calls; 1 sent.
static int SendThroughOwnLibrary(HWND owner, MailRequestBlock* b)
{
    MailRequest& r = b->request;
    if (!Mail.api.PMS_SetSMTP(r.server, r.port, nullptr) || !Mail.api.PMS_InitMail())
        return 0;
    int ok = Mail.api.PMS_SetFrom(nullptr, r.sender);
    // The callbacks can only clear ok, so a refusal stays recorded while the rest of the list is
    // still passed on.
    SplitMailAddresses(r.to, AddTo, &ok);
    SplitMailAddresses(r.cc, AddCc, &ok);
    ok &= Mail.api.PMS_SetSubject(r.subject);
    if (b->body && b->body[0]) // the library refuses an empty text; a mail without one has no text part
        ok &= Mail.api.PMS_SetText(b->body);
    for (int i = 0; ok && i < r.pictureCount; i++)
        ok &= Mail.api.PMS_AddFile(nullptr, b->pictures[i]);
    for (int i = 0; ok && i < r.textCount; i++)
        ok &= Mail.api.PMS_AddFile(nullptr, b->texts[i]);
    for (int i = 0; ok && i < r.soundCount; i++)
        ok &= Mail.api.PMS_AddFile(nullptr, b->sounds[i]);
    if (!ok)
        return 0; // a refused address or file is not sent on without it
    HWND sending = CreateDialogParamA(ProgramState.Instance, "SENDINGMAILDLG", owner, SendingMailDlgProc, 0);
    int sent = Mail.api.PMS_Send() != 0;
    if (sending)
        DestroyWindow(sending);
    return sent;
}

int SendMailRequest(HWND owner, MailRequestBlock* block, int* error)
{
    *error = 0;
    if (!Mail.module)
        return 0;
    SyncMailRequestWords(block);
    // The outside library's result is returned as it is, and *error stays 0 on this path.
    if (Mail.sendMail)
        return Mail.sendMail(owner, &block->request);
    int sent = SendThroughOwnLibrary(owner, block);
    if (!sent)
        *error = Mail.api.PMI_GetError();
    return sent;
}
