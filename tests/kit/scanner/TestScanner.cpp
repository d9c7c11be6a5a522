// A data source for the tests: shows no window of its own, reports its pictures ready as soon as it
// is enabled and hands each over as a packed DIB through the native transfer. The environment
// variable ZTESTSCAN_PLAN says what it does: "<pictures>" or "<pictures>:<failing transfer>"
// (counted from 0); "0" hands over nothing and asks to be closed. Picture i is 64 x 48 pixels of
// one colour, TestScannerColour(i).
#include "TwainProtocol.h"
#include "TestScannerPlan.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Plays a TWAIN source inside the process that loads it, handing over generated pictures instead
// of scanned ones. DS_Entry passes each call by its group to Control or Image, and both work on
// the globals here, so there is one session at a time. A session runs open, enable, then a
// transfer and an end-of-transfer per picture, then disable and close. Enabling reads the plan and
// notifies the application through the manager. A failure leaves its reason behind for the status
// call to collect.
TwainIdentity Self;  // as the manager opened it
TwainIdentity Owner; // the application
HWND Parent;
int Opened, Enabled;
// Next is the index of the picture to hand over, counted from 0. A FailAt of -1 never equals it,
// so no transfer fails.
int Pictures = 1, FailAt = -1, Next;
// Successful calls do not clear this; it stays until the status is read.
uint16_t ConditionCode;
TwainManagerEntry Manager;

void FillIdentity(TwainIdentity* id)
{
    // The Id belongs to the manager, so it is carried across the clearing.
    uint32_t keep = id->Id;
    memset(id, 0, sizeof(*id));
    id->Id = keep;
    id->Version.MajorNum = 1;
    id->Version.Language = TWAIN_LG_ENGLISH_USA;
    id->Version.Country = TWAIN_CY_USA;
    lstrcpynA(id->Version.Info, "test source", sizeof(id->Version.Info));
    id->ProtocolMajor = TWAIN_PROTOCOL_MAJOR;
    id->ProtocolMinor = TWAIN_PROTOCOL_MINOR;
    id->SupportedGroups = TWAIN_DG_CONTROL | TWAIN_DG_IMAGE;
    lstrcpynA(id->Manufacturer, "Zelmio tests", sizeof(id->Manufacturer));
    lstrcpynA(id->ProductFamily, "Test", sizeof(id->ProductFamily));
    lstrcpynA(id->ProductName, TEST_SCANNER_NAME, sizeof(id->ProductName));
}

// Runs at each enable, so a test can change the plan between sessions. With "3:1", atoi stops at
// the colon and gives 3 pictures, and the second transfer fails. Without the variable there is one
// picture and no failure.
void ReadPlan()
{
    char plan[64] = "";
    Pictures = 1;
    FailAt = -1;
    if (GetEnvironmentVariableA("ZTESTSCAN_PLAN", plan, sizeof(plan))) {
        Pictures = atoi(plan);
        const char* colon = strchr(plan, ':');
        if (colon)
            FailAt = atoi(colon + 1);
    }
    Next = 0;
}

// Tells the application through the manager, which posts it a message to pass back.
void Notify(uint16_t message)
{
    if (!Manager) {
        // The manager that opened this source is already in the process, so it is looked up rather
        // than loaded. If it is not found, the notice is dropped.
        HMODULE dsm = GetModuleHandleA("TWAIN_32.DLL");
        Manager = dsm ? (TwainManagerEntry)(void (*)(void))GetProcAddress(dsm, "DSM_Entry") : nullptr;
    }
    if (Manager)
        Manager(&Self, &Owner, TWAIN_DG_CONTROL, TWAIN_DAT_NULL, message, nullptr);
}

// A packed DIB is the header followed directly by the pixels, here 40 + 192 * 48 = 9256 bytes.
// Returns null when memory runs out.
HGLOBAL MakePicture(int i)
{
    const int w = 64, h = 48, stride = w * 3;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * h);
    BITMAPINFOHEADER* header = memory ? (BITMAPINFOHEADER*)GlobalLock(memory) : nullptr;
    // GlobalFree returns null on success, so both branches report the failure as null.
    if (!header)
        return memory ? GlobalFree(memory) : nullptr;
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biSizeImage = stride * h;
    COLORREF c = TestScannerColour(i);
    BYTE* bits = (BYTE*)(header + 1);
    // A row of 192 bytes is already a multiple of four, so there is no padding and the pixels can
    // be filled as one run.
    for (int p = 0; p < w * h; p++) {
        // DIB pixels are stored blue, green, red.
        bits[p * 3] = GetBValue(c);
        bits[p * 3 + 1] = GetGValue(c);
        bits[p * 3 + 2] = GetRValue(c);
    }
    GlobalUnlock(memory);
    return memory;
}

// Returns the failure code so that callers can record the reason and leave in one statement.
uint16_t Fail(uint16_t code)
{
    ConditionCode = code;
    return TWAIN_RC_FAILURE;
}

// Messages a case does not handle break out of the switch and end as a protocol error.
uint16_t Control(TwainIdentity* origin, uint16_t data, uint16_t message, void* pData)
{
    switch (data) {
    case TWAIN_DAT_IDENTITY:
        if (message == TWAIN_MSG_GET) {
            FillIdentity((TwainIdentity*)pData);
            return TWAIN_RC_SUCCESS;
        }
        if (message == TWAIN_MSG_OPENDS) {
            if (Opened)
                return Fail(TWAIN_CC_SEQERROR);
            FillIdentity((TwainIdentity*)pData);
            // Copied after filling, so it includes the Id the manager assigned, which Notify sends
            // back to identify this source.
            Self = *(TwainIdentity*)pData;
            Owner = *origin;
            Opened = 1;
            return TWAIN_RC_SUCCESS;
        }
        if (message == TWAIN_MSG_CLOSEDS) {
            // Closing also disables, so a session cut short does not block the next enable.
            Opened = Enabled = 0;
            return TWAIN_RC_SUCCESS;
        }
        break;
    case TWAIN_DAT_CAPABILITY: {
        TwainCapability* cap = (TwainCapability*)pData;
        if (cap->Cap != TWAIN_CAP_XFERCOUNT && cap->Cap != TWAIN_ICAP_PIXELTYPE)
            return Fail(TWAIN_CC_BADCAP);
        // Accepted but not stored: the plan alone decides how many pictures come.
        if (message == TWAIN_MSG_SET)
            return TWAIN_RC_SUCCESS;
        if (message == TWAIN_MSG_GET || message == TWAIN_MSG_GETCURRENT) {
            cap->ConType = TWAIN_ON_ONEVALUE;
            // The container passes to the application, which frees it.
            cap->hContainer = GlobalAlloc(GHND, sizeof(TwainOneValue));
            TwainOneValue* one = cap->hContainer ? (TwainOneValue*)GlobalLock(cap->hContainer) : nullptr;
            if (!one)
                return Fail(TWAIN_CC_LOWMEMORY);
            one->ItemType = cap->Cap == TWAIN_CAP_XFERCOUNT ? TWAIN_TY_INT16 : TWAIN_TY_UINT16;
            one->Item = cap->Cap == TWAIN_CAP_XFERCOUNT ? 0xffff : 2; // any count; full colour
            GlobalUnlock(cap->hContainer);
            return TWAIN_RC_SUCCESS;
        }
        break;
    }
    case TWAIN_DAT_USERINTERFACE:
        if (message == TWAIN_MSG_ENABLEDS) {
            if (!Opened || Enabled)
                return Fail(TWAIN_CC_SEQERROR);
            // Set before the notice goes out, so that a transfer requested in response is not
            // refused as out of sequence.
            Enabled = 1;
            Parent = ((TwainUserInterface*)pData)->hParent;
            // Must precede the notice, which depends on the number of pictures just read.
            ReadPlan();
            Notify(Pictures > 0 ? TWAIN_MSG_XFERREADY : TWAIN_MSG_CLOSEDSREQ);
            return TWAIN_RC_SUCCESS;
        }
        if (message == TWAIN_MSG_DISABLEDS) {
            Enabled = 0;
            return TWAIN_RC_SUCCESS;
        }
        break;
    case TWAIN_DAT_EVENT:
        if (message == TWAIN_MSG_PROCESSEVENT) {
            ((TwainEvent*)pData)->TWMessage = TWAIN_MSG_NULL;
            // The source has no window, so the application has to dispatch every message itself.
            return TWAIN_RC_NOTDSEVENT;
        }
        break;
    case TWAIN_DAT_PENDINGXFERS: {
        TwainPendingXfers* pending = (TwainPendingXfers*)pData;
        if (message == TWAIN_MSG_ENDXFER) {
            // The only step that moves on to the next picture. With 3 pictures the counts are 2, 1
            // and 0, and the last one also asks to be closed.
            Next++;
            pending->Count = (uint16_t)(Next < Pictures ? Pictures - Next : 0);
            if (!pending->Count)
                Notify(TWAIN_MSG_CLOSEDSREQ);
            return TWAIN_RC_SUCCESS;
        }
        if (message == TWAIN_MSG_RESET) {
            // Drops the remaining pictures, without the request to close that ENDXFER sends.
            Next = Pictures;
            pending->Count = 0;
            return TWAIN_RC_SUCCESS;
        }
        if (message == TWAIN_MSG_GET) {
            pending->Count = (uint16_t)(Next < Pictures ? Pictures - Next : 0);
            return TWAIN_RC_SUCCESS;
        }
        break;
    }
    case TWAIN_DAT_STATUS:
        ((TwainStatus*)pData)->ConditionCode = ConditionCode;
        // Reading the status clears it, so a second read reports success.
        ConditionCode = TWAIN_CC_SUCCESS;
        return TWAIN_RC_SUCCESS;
    }
    return Fail(TWAIN_CC_BADPROTOCOL);
}

uint16_t Image(uint16_t data, uint16_t message, void* pData)
{
    if (data != TWAIN_DAT_IMAGENATIVEXFER || message != TWAIN_MSG_GET)
        return Fail(TWAIN_CC_BADPROTOCOL);
    if (!Enabled || Next >= Pictures)
        return Fail(TWAIN_CC_SEQERROR);
    // Next stays put, so retrying fails again until ENDXFER skips this picture.
    if (Next == FailAt)
        return Fail(TWAIN_CC_OPERATIONERROR);
    // The handle passes to the application, which frees it; no copy is kept here.
    HGLOBAL picture = MakePicture(Next);
    if (!picture)
        return Fail(TWAIN_CC_LOWMEMORY);
    *(HGLOBAL*)pData = picture;
    // Asking again before ENDXFER produces the same picture once more.
    return TWAIN_RC_XFERDONE;
}

} // namespace

// The manager finds this export by its name, so the name has to stay as it is.
extern "C" __declspec(dllexport) uint16_t WINAPI DS_Entry(TwainIdentity* origin, uint32_t group, uint16_t data,
                                                          uint16_t message, void* pData)
{
    if (group == TWAIN_DG_CONTROL)
        return Control(origin, data, message, pData);
    if (group == TWAIN_DG_IMAGE)
        return Image(data, message, pData);
    return Fail(TWAIN_CC_BADPROTOCOL);
}
