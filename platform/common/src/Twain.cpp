// Scanners and cameras through the system's source manager: TWAIN_32.DLL is loaded for each use,
// the program identifies itself from its version resource, and pictures come by native transfer.
#include "Common.h"
#include "TwainProtocol.h"
#include <stdio.h>
#include <string.h>

namespace {

// Drives TWAIN through its layers: load the manager, open it, open a source, enable it, then take
// pictures from a message loop until the source or the callback ends it. Closing runs in the
// reverse order. Every call goes through the one entry point, with the same application identity
// that opened the manager. The chosen source persists between calls by product name, while the
// manager is loaded and released within each call. Saving a received picture is a separate step
// that works from the record it is given.
TwainIdentity Chosen; // the source SelectTwainDevice returned; all zero: the manager's default
// Set while a source is open. The acquisition loop dispatches messages to the program's own
// windows, whose handlers could start a second acquisition or a selection; both are refused while
// this is set.
int Acquiring;

// One opened source manager.
struct TwainManager {
    HMODULE module;
    TwainManagerEntry entry;
    TwainIdentity app;
    HWND parent;
    // Set only after the manager accepted the open call, so that the close call is sent only when
    // it is due.
    int open;
};

// A text of the program's own version resource, in its first language.
void ReadVersionText(const void* block, const char* key, char* out, int size)
{
    // Left empty when the text isn't found.
    out[0] = 0;
    const WORD* translation = nullptr;
    UINT length = 0;
    char query[96];
    // Each entry is a language and code page pair of two words, so 4 bytes are the least that can
    // be used. The pair 0409, 04b0 with key ProductName asks for
    // "\StringFileInfo\040904b0\ProductName". The query buffer leaves room for keys of up to 70
    // characters.
    if (VerQueryValueA(block, "\\VarFileInfo\\Translation", (void**)&translation, &length) && translation &&
        length >= 4)
        sprintf(query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], key);
    else
        sprintf(query, "\\StringFileInfo\\041104b0\\%s", key);
    const char* text = nullptr;
    if (VerQueryValueA(block, query, (void**)&text, &length) && text)
        lstrcpynA(out, text, size);
}

// Works without a version resource as well: the version then stays 1.0 and the product name is the
// program's file name.
void FillApplicationIdentity(TwainIdentity* id)
{
    memset(id, 0, sizeof(*id));
    id->Version.MajorNum = 1;
    id->Version.Language = TWAIN_LG_ENGLISH_USA;
    id->Version.Country = TWAIN_CY_USA;
    id->ProtocolMajor = TWAIN_PROTOCOL_MAJOR;
    id->ProtocolMinor = TWAIN_PROTOCOL_MINOR;
    id->SupportedGroups = TWAIN_DG_CONTROL | TWAIN_DG_IMAGE;
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(program, &ignored);
    void* block = size ? AllocPtr(size) : nullptr;
    if (block && GetFileVersionInfoA(program, 0, size, block)) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block, "\\", (void**)&fixed, &length) && fixed) {
            // The high word is the major and the low word the minor number: 0x00020005 is 2.5.
            id->Version.MajorNum = HIWORD(fixed->dwFileVersionMS);
            id->Version.MinorNum = LOWORD(fixed->dwFileVersionMS);
        }
        ReadVersionText(block, "FileDescription", id->Version.Info, sizeof(id->Version.Info));
        ReadVersionText(block, "CompanyName", id->Manufacturer, sizeof(id->Manufacturer));
        ReadVersionText(block, "ProductVersion", id->ProductFamily, sizeof(id->ProductFamily));
        ReadVersionText(block, "ProductName", id->ProductName, sizeof(id->ProductName));
    }
    // The texts were copied into the identity, so nothing refers to the block any more.
    FreePtr(&block);
    if (!id->ProductName[0]) {
        char* name = strrchr(program, '\\');
        lstrcpynA(id->ProductName, name ? name + 1 : program, sizeof(id->ProductName));
    }
}

// Accepts a half-opened manager, and a second call does nothing. The close message must go out
// before the library is freed, because the entry point lies in it.
void CloseManager(TwainManager* m)
{
    if (m->open)
        m->entry(&m->app, nullptr, TWAIN_DG_CONTROL, TWAIN_DAT_PARENT, TWAIN_MSG_CLOSEDSM, &m->parent);
    m->open = 0;
    if (m->module)
        FreeLibrary(m->module);
    m->module = nullptr;
}

int OpenManager(TwainManager* m, HWND owner)
{
    // Zeroed first so that CloseManager is right at whatever step opening fails.
    memset(m, 0, sizeof(*m));
    m->module = LoadLibraryA("TWAIN_32.DLL");
    if (!m->module)
        return 0;
    m->entry = (TwainManagerEntry)(void (*)(void))GetProcAddress(m->module, "DSM_Entry");
    FillApplicationIdentity(&m->app);
    m->parent = owner;
    // Opening also fills in the identity's Id, so later calls must pass this same app structure.
    if (m->entry &&
        m->entry(&m->app, nullptr, TWAIN_DG_CONTROL, TWAIN_DAT_PARENT, TWAIN_MSG_OPENDSM, &m->parent) ==
            TWAIN_RC_SUCCESS)
        m->open = 1;
    // A failed open leaves no library loaded, so the caller has nothing to close.
    if (!m->open)
        CloseManager(m);
    return m->open;
}

// Asks the source's current value of a capability; the answer itself is not needed.
void ProbeCapability(TwainManager* m, TwainIdentity* source, uint16_t cap)
{
    TwainCapability c = {};
    c.Cap = cap;
    // A successful query hands over a container that the program must free.
    if (m->entry(&m->app, source, TWAIN_DG_CONTROL, TWAIN_DAT_CAPABILITY, TWAIN_MSG_GET, &c) ==
            TWAIN_RC_SUCCESS &&
        c.hContainer)
        GlobalFree(c.hContainer);
}

// Returns 1 only if the source accepted the value exactly as asked.
int SetCapabilityInt16(TwainManager* m, TwainIdentity* source, uint16_t cap, int16_t value)
{
    TwainCapability c = {};
    c.Cap = cap;
    c.ConType = TWAIN_ON_ONEVALUE;
    c.hContainer = GlobalAlloc(GHND, sizeof(TwainOneValue));
    TwainOneValue* one = c.hContainer ? (TwainOneValue*)GlobalLock(c.hContainer) : nullptr;
    if (!one) {
        if (c.hContainer)
            GlobalFree(c.hContainer);
        return 0;
    }
    one->ItemType = TWAIN_TY_INT16;
    // Going through uint16_t avoids sign extension: -1 is stored as 65535, with nothing above the
    // low 16 bits.
    one->Item = (uint16_t)value;
    // Unlocked before the call so that the source can lock the container itself; when setting, it
    // stays the program's to free.
    GlobalUnlock(c.hContainer);
    int ok = m->entry(&m->app, source, TWAIN_DG_CONTROL, TWAIN_DAT_CAPABILITY, TWAIN_MSG_SET, &c) ==
             TWAIN_RC_SUCCESS;
    GlobalFree(c.hContainer);
    return ok;
}

// Carries one acquisition from the message loop into TakePendingPictures; received counts the
// pictures handed to the callback.
struct Acquisition {
    TwainManager* m;
    TwainIdentity* source;
    TwainImageCallback callback;
    void* context;
    int received;
};

// Takes the pictures the source has ready; 0 when the acquisition is to end.
int TakePendingPictures(Acquisition* a)
{
    TwainManager* m = a->m;
    for (;;) {
        HGLOBAL picture = nullptr;
        uint16_t rc =
            m->entry(&m->app, a->source, TWAIN_DG_IMAGE, TWAIN_DAT_IMAGENATIVEXFER, TWAIN_MSG_GET, &picture);
        TwainPendingXfers pending = {};
        if (rc != TWAIN_RC_XFERDONE) {
            if (picture)
                GlobalFree(picture);
            // a cancelled transfer is ended, a failed one drops the rest; the caller hears of neither
            // picture arriving
            m->entry(&m->app, a->source, TWAIN_DG_CONTROL, TWAIN_DAT_PENDINGXFERS,
                     rc == TWAIN_RC_CANCEL ? TWAIN_MSG_ENDXFER : TWAIN_MSG_RESET, &pending);
            // Ending a cancelled transfer can leave others waiting, and these are dropped as well.
            if (pending.Count)
                m->entry(&m->app, a->source, TWAIN_DG_CONTROL, TWAIN_DAT_PENDINGXFERS, TWAIN_MSG_RESET,
                         &pending);
            // A null picture tells the callback that the transfer ended without one; it isn't
            // counted as received.
            a->callback(nullptr, a->context);
            return 0;
        }
        // The handle is valid only during the callback, since it is freed right after. A picture
        // counts as received even if the callback then asks to stop.
        int more = a->callback(picture, a->context);
        a->received++;
        GlobalFree(picture);
        // Each finished transfer must be acknowledged before the next can begin; the reply tells
        // how many are still waiting.
        m->entry(&m->app, a->source, TWAIN_DG_CONTROL, TWAIN_DAT_PENDINGXFERS, TWAIN_MSG_ENDXFER, &pending);
        if (!more) {
            if (pending.Count)
                m->entry(&m->app, a->source, TWAIN_DG_CONTROL, TWAIN_DAT_PENDINGXFERS, TWAIN_MSG_RESET,
                         &pending);
            return 0;
        }
        if (!pending.Count)
            return 1; // the source's window stays for more, until it asks to be closed
    }
}

} // namespace

COMMON_API int SelectTwainDevice(HWND owner)
{
    TwainManager m;
    if (Acquiring || !OpenManager(&m, owner))
        return 0;
    TwainIdentity chosen = {};
    // Shows the manager's own selection dialog. Cancelling it leaves the earlier choice in place.
    int ok = m.entry(&m.app, nullptr, TWAIN_DG_CONTROL, TWAIN_DAT_IDENTITY, TWAIN_MSG_USERSELECT, &chosen) ==
                 TWAIN_RC_SUCCESS &&
             chosen.ProductName[0];
    if (ok) {
        Chosen = chosen;
        // The Id belongs to this manager session, which ends below; later calls find the source by
        // name.
        Chosen.Id = 0;
    }
    CloseManager(&m);
    return ok;
}

COMMON_API int AcquireFromTwainDevice(HWND owner, TwainImageCallback callback, void* context)
{
    // The -1 asks for any number of pictures.
    return AcquireFromNamedTwainSource(owner, Chosen.ProductName, -1, callback, context);
}

// Returns -1 if the source couldn't be opened, otherwise the number of pictures received, which
// may be 0. It blocks until the acquisition is over, running its own message loop meanwhile.
COMMON_API int AcquireFromNamedTwainSource(HWND owner, const char* productName, int transfers,
                                           TwainImageCallback callback, void* context)
{
    if (!callback || Acquiring)
        return -1;
    TwainManager m;
    if (!OpenManager(&m, owner))
        return -1;
    TwainIdentity source = {};
    if (productName)
        lstrcpynA(source.ProductName, productName, sizeof(source.ProductName));
    // On success, source holds the full identity, including the Id that the following calls need.
    if (m.entry(&m.app, nullptr, TWAIN_DG_CONTROL, TWAIN_DAT_IDENTITY, TWAIN_MSG_OPENDS, &source) !=
        TWAIN_RC_SUCCESS) {
        CloseManager(&m);
        return -1;
    }
    Acquiring = 1;
    ProbeCapability(&m, &source, TWAIN_ICAP_PIXELTYPE);
    // A source that refuses the count is still used when any number will do, but not when a
    // definite number was asked for.
    int enabled = SetCapabilityInt16(&m, &source, TWAIN_CAP_XFERCOUNT, (int16_t)transfers) || transfers < 0;
    TwainUserInterface ui = {};
    ui.ShowUI = 1;
    ui.hParent = owner;
    Acquisition a = { &m, &source, callback, context, 0 };
    enabled = enabled && m.entry(&m.app, &source, TWAIN_DG_CONTROL, TWAIN_DAT_USERINTERFACE,
                                 TWAIN_MSG_ENABLEDS, &ui) == TWAIN_RC_SUCCESS;
    int quit = 0;
    WPARAM quitCode = 0;
    for (int running = enabled; running;) {
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // 0 is the quit message and -1 an error; both end the loop, but only the first is passed
        // on.
        if (got <= 0) {
            quit = got == 0;
            quitCode = msg.wParam;
            break;
        }
        TwainEvent event = { &msg, TWAIN_MSG_NULL };
        // Each message goes to the source first. One it claims has been handled already and must
        // not be dispatched again.
        if (m.entry(&m.app, &source, TWAIN_DG_CONTROL, TWAIN_DAT_EVENT, TWAIN_MSG_PROCESSEVENT, &event) ==
            TWAIN_RC_DSEVENT) {
            if (event.TWMessage == TWAIN_MSG_XFERREADY)
                running = TakePendingPictures(&a);
            else if (event.TWMessage == TWAIN_MSG_CLOSEDSREQ || event.TWMessage == TWAIN_MSG_CLOSEDSOK)
                running = 0;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Disabled only if it was enabled, and before the source is closed.
    if (enabled)
        m.entry(&m.app, &source, TWAIN_DG_CONTROL, TWAIN_DAT_USERINTERFACE, TWAIN_MSG_DISABLEDS, &ui);
    m.entry(&m.app, nullptr, TWAIN_DG_CONTROL, TWAIN_DAT_IDENTITY, TWAIN_MSG_CLOSEDS, &source);
    CloseManager(&m);
    Acquiring = 0;
    // This loop swallowed the quit message, so it is posted again for the program's own loop once
    // everything is closed.
    if (quit)
        PostQuitMessage((int)quitCode);
    return a.received;
}

COMMON_API int SaveImageFromTwain(TwainAcquireRecord* record)
{
    if (!record)
        return 0;
    // Cleared first, so savedPath is non-empty only after a successful save.
    record->savedPath[0] = 0;
    if (!record->picture || !record->folder[0])
        return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // the acquisition's own count keeps the names of one second in the order of scanning
    char name[48];
    // The last part is the count plus one, within three digits: count 0 gives 001 and 999 gives
    // 000.
    sprintf(name, "scan%04d%02d%02d_%02d%02d%02d_%03d.bmp", now.wYear, now.wMonth, now.wDay, now.wHour,
            now.wMinute, now.wSecond, (int)(record->count + 1) % 1000);
    char path[MAX_PATH];
    lstrcpynA(path, record->folder, MAX_PATH);
    CatPath(path, name);
    if (!GetUniqueFileName(path))
        return 0;
    // A failed save may leave part of a file behind, so it is deleted.
    if (!SaveDibH(path, record->picture)) {
        DeleteFileA(path);
        return 0;
    }
    lstrcpynA(record->savedPath, path, MAX_PATH);
    return 1;
}
