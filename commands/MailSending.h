// Mail sending: the bound mail library, the request handed to it and the send dialog.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// What a mail command hands over (the caller owns it): per entry a memo text, a picture and a
// sound path, an empty entry meaning none; all arrays hold count entries.
struct MailFileList {
    int kind; // 2 a take-along registration, 3 an album file, 100 + n mobile destination n, else 0
    const char* subject;
    char (*texts)[MAX_PATH];
    char (*pictures)[MAX_PATH];
    char (*sounds)[MAX_PATH];
    int count;
};

enum { MAIL_KIND_ONLINE_ALBUM = 2, MAIL_KIND_ALBUM_FILE = 3, MAIL_KIND_MOBILE = 100 };

// The request, handed whole to the outside SMTP.DLL. Its pointer words hold the address itself
// on i686; the x86_64 build keeps the pointers beside it (MailRequestBlock) and a token here.
struct MailRequest {
    char sender[256];
    char to[16384];
    char toName[16384]; // the name of the To address last picked from the address book
    char cc[16384];
    char server[256];
    int32_t port;
    char subject[512];
    uint32_t body;     // a NUL-terminated text block
    uint32_t pictures; // char[260] paths
    int32_t pictureCount;
    uint32_t texts;
    int32_t textCount;
    uint32_t sounds;
    int32_t soundCount;
    char info[512];
    int32_t kind;
};
static_assert(sizeof(MailRequest) == 50724, "layout");
static_assert(offsetof(MailRequest, to) == 256, "layout");
static_assert(offsetof(MailRequest, toName) == 16640, "layout");
static_assert(offsetof(MailRequest, cc) == 33024, "layout");
static_assert(offsetof(MailRequest, server) == 49408, "layout");
static_assert(offsetof(MailRequest, port) == 49664, "layout");
static_assert(offsetof(MailRequest, subject) == 49668, "layout");
static_assert(offsetof(MailRequest, body) == 50180, "layout");
static_assert(offsetof(MailRequest, pictures) == 50184, "layout");
static_assert(offsetof(MailRequest, pictureCount) == 50188, "layout");
static_assert(offsetof(MailRequest, texts) == 50192, "layout");
static_assert(offsetof(MailRequest, textCount) == 50196, "layout");
static_assert(offsetof(MailRequest, sounds) == 50200, "layout");
static_assert(offsetof(MailRequest, soundCount) == 50204, "layout");
static_assert(offsetof(MailRequest, info) == 50208, "layout");
static_assert(offsetof(MailRequest, kind) == 50720, "layout");

// The request with its blocks. The arrays are allocated with room for every list entry.
struct MailRequestBlock {
    MailRequest request;
    char* body;
    char (*pictures)[MAX_PATH];
    char (*texts)[MAX_PATH];
    char (*sounds)[MAX_PATH];
};
static_assert(offsetof(MailRequestBlock, request) == 0, "the request's address is the block's");

// Writes the blocks' pointers into the request's words (the address on i686, a token on x86_64).
void SyncMailRequestWords(MailRequestBlock* block);

int BindMailLibrary(void); // 1 when a mail library is bound
void FreeMailLibrary(void);
int IsMailLibraryBound(void);
// above 0 sent, -1 cancelled inside the outside library, 0 otherwise
int SendMailWithDialog(HWND owner, const MailFileList* list);
// Sends a filled request through the bound library without a dialog; the result as above, and
// the library's error code in *error.
int SendMailRequest(HWND owner, MailRequestBlock* block, int* error);

// Cuts an address list at commas, blanks and semicolons (runs count as one separator) and calls
// take for each address; returns the number of addresses.
int SplitMailAddresses(const char* list, void (*take)(const char* address, void* context), void* context);

// "%d B", "%d KB" or "%3.2f MB"
void FormatMailSize(double bytes, char* out, int size);
