// ServiceExports.cpp - the exports of VxClient.dll. Each catches every failure and answers a code.
#define VXCLIENT_BUILDING
#include <windows.h>
#include <ole2.h>
#include <atomic>
#include <string.h>
#include "ConnectionCheck.h"
#include "DeliveryRequest.h"
#include "FlashCheck.h"
#include "NewsDialog.h"
#include "NewsRequest.h"
#include "OnlineStringIds.h"
#include "QbException.h"
#include "ServiceFrame.h"
#include "UpdateRequest.h"
#include "VxClientApi.h"

// Turns calls on a parameter block into news, update and album delivery requests, and their
// exceptions into result codes. News is fetched either in the caller's thread or by a single
// worker, which uses its own copy of the call and hands the result to a callback. The update and
// delivery exports first make sure of a connection, run their request inside RunFlow and show an
// error box for most failures. Code 2 gets no box, as it includes the user's refusal to connect.
enum { RESULT_UNEXPECTED = 100, NOTHING_RECEIVED = 200 };

static const ServiceCall* CallOf(const ServiceParamBlock* block)
{
    return (const ServiceCall*)block;
}

// The one asynchronous request: its copy of the call and whether a worker still runs.
static ServiceCall s_asyncCall;
static HANDLE s_asyncThread = nullptr;
// Guards the other three statics: whoever turns it from false to true may fill them, and it goes
// back to false only after they are done with.
static std::atomic<bool> s_asyncRunning(false);
static HMODULE s_asyncModule = nullptr;

static DWORD WINAPI InformationWorker(LPVOID)
{
    HRESULT ole = OleInitialize(nullptr);
    int result = GetInformationSync(&s_asyncCall.block);
    ServiceCallback callback = (ServiceCallback)GetServicePointer(&s_asyncCall, SPB_CALLBACK,
                                                                  SERVICE_BESIDE(&s_asyncCall, callback));
    // Runs on the worker thread while s_asyncRunning is still true, so a GetInformationAsync
    // called from inside the callback answers 2.
    if (callback)
        callback(result);
    // S_FALSE, for OLE already initialised on this thread, is a success too and needs its matching
    // OleUninitialize.
    if (SUCCEEDED(ole))
        OleUninitialize();
    // Handle and module move to locals before the flag falls, because a new request may refill the
    // statics right after that.
    HANDLE self = s_asyncThread;
    HMODULE module = s_asyncModule;
    s_asyncThread = nullptr;
    memset(&s_asyncCall, 0, sizeof(s_asyncCall));
    s_asyncRunning = false;
    if (self)
        CloseHandle(self);
    // the reference taken when the thread started keeps this module loaded until here,
    // even when the program frees it meanwhile
    FreeLibraryAndExitThread(module, (DWORD)result);
    // Not reached, since FreeLibraryAndExitThread does not return.
    return (DWORD)result;
}

VXCLIENT_EXPORT int WINAPI GetInformationAsync(ServiceParamBlock* block)
{
    if (!block)
        return 2;
    bool idle = false;
    // a second request while the first still runs would overwrite its copy
    if (!s_asyncRunning.compare_exchange_strong(idle, true))
        return 2;
    // With this flag the address of a function names its own module, and the call adds a reference
    // to it. The worker gives that back at its end, or the failure path below does when no thread
    // starts.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)&InformationWorker,
                            &s_asyncModule)) {
        s_asyncRunning = false;
        return 2;
    }
    // Copies a whole ServiceCall, not just the block, so the caller's block must be the start of
    // one.
    memcpy(&s_asyncCall, CallOf(block), sizeof(s_asyncCall));
    // Suspended so that s_asyncThread is stored before the worker can read it. A worker that ran
    // at once could find null, leave its handle open, and have the finished handle stored after
    // it.
    HANDLE thread = CreateThread(nullptr, 0, InformationWorker, nullptr, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        FreeLibrary(s_asyncModule);
        memset(&s_asyncCall, 0, sizeof(s_asyncCall));
        s_asyncRunning = false;
        return 2;
    }
    s_asyncThread = thread;
    ResumeThread(thread);
    // 0 says only that the worker started; the outcome goes to the callback.
    return 0;
}

VXCLIENT_EXPORT int WINAPI GetInformationSync(ServiceParamBlock* block)
{
    if (!block)
        return NOTHING_RECEIVED;
    // Stays 200 when there is no connection, when FetchNews answers anything but 1, and on an
    // exception that carries no code.
    int result = NOTHING_RECEIVED;
    try {
        if (CheckConnection(false)) {
            CNewsRequest request(block->appName, block->version);
            if (request.FetchNews() == 1)
                result = 0;
        }
    } catch (const CQbException& e) {
        result = e.GetCode();
    } catch (...) {
    }
    return result;
}

VXCLIENT_EXPORT void WINAPI OpenInformation(ServiceParamBlock* block)
{
    if (!block)
        return;
    HRESULT ole = OleInitialize(nullptr);
    try {
        CNewsRequest request(block->appName, block->version);
        RunNewsDialog(GetServiceOwner(block), &request, IsFlashInstalled());
    } catch (...) {
    }
    if (SUCCEEDED(ole))
        OleUninitialize();
}

// Runs the flow; a failure's code is the result, anything else leaves the result at 100.
template <class Flow>
static int RunFlow(Flow flow)
{
    int result = RESULT_UNEXPECTED;
    try {
        result = flow();
    } catch (const CQbException& e) {
        result = e.GetCode();
    } catch (...) {
    }
    return result;
}

VXCLIENT_EXPORT int WINAPI GetUpdater(ServiceParamBlock* block)
{
    if (!block)
        return RESULT_UNEXPECTED;
    HWND owner = GetServiceOwner(block);
    char* path = (char*)block->exchange;
    int result = RunFlow([&]() {
        // Throws unless there is a connection, so the request below is not even built without one.
        AskToConnect(IDS_ASK_CONNECT_UPDATE, IDS_CONNECT_FAILED_UPDATE, owner);
        CUpdateRequest request(block->appName, block->version);
        return request.FetchUpdate(path, owner);
    });
    // An unexpected stop returns 100 without a box here, while the delivery exports show the
    // unknown-error text for it.
    if (result != 0 && result != 2 && result != RESULT_UNEXPECTED)
        ShowResultError(owner, result);
    return result;
}

VXCLIENT_EXPORT int WINAPI ADGetInfo(ServiceParamBlock* block)
{
    if (!block)
        return RESULT_UNEXPECTED;
    HWND owner = GetServiceOwner(block);
    int result = RunFlow([&]() {
        AskToConnect(IDS_ASK_CONNECT_DELIVERY, IDS_CONNECT_FAILED_DELIVERY, owner);
        CDeliveryRequest request(block->appName, block->version);
        int32_t size = 0, mcount = 0, ccount = 0, persons = 0;
        int code = request.QueryDelivery(&size, &mcount, &ccount, &persons, owner);
        // A failed query returns before the block is touched. After a good one the four words are
        // filled in even when 620 or 622 follows.
        if (code != 0)
            return code;
        SetServiceWord(block, SPB_SIZE_LIMIT, size);
        SetServiceWord(block, SPB_MCOUNT, mcount);
        SetServiceWord(block, SPB_CCOUNT, ccount);
        SetServiceWord(block, SPB_PERSONS, persons);
        // With mcount 5, a ccount of 5 gives 620; a ccount of 4 goes on to the next test, where a
        // size or persons of 0 gives 622.
        if (ccount >= mcount)
            return 620;
        return size > 0 && persons > 0 ? 0 : 622;
    });
    // an unexpected stop has no text of its own: the unknown-error text
    if (result != 0 && result != 2)
        ShowResultError(owner, result == RESULT_UNEXPECTED ? 1000 : result);
    return result;
}

VXCLIENT_EXPORT int WINAPI ADPutAlbum(ServiceParamBlock* block)
{
    if (!block)
        return RESULT_UNEXPECTED;
    HWND owner = GetServiceOwner(block);
    const ServiceCall* call = CallOf(block);
    // Filled by position, so this order must match the fields of DeliveryInputs.
    DeliveryInputs in = { (const char*)GetServicePointer(call, SPB_ALBUM_PATH, SERVICE_BESIDE(call, albumPath)),
                          (const char*)GetServicePointer(call, SPB_THUMBNAIL_PATH, SERVICE_BESIDE(call, thumbnailPath)),
                          (const char*)GetServicePointer(call, SPB_TITLE, SERVICE_BESIDE(call, title)),
                          (const char*)GetServicePointer(call, SPB_COMMENT, SERVICE_BESIDE(call, comment)),
                          (const char*)GetServicePointer(call, SPB_ADDRESSES, SERVICE_BESIDE(call, addresses)) };
    int result = RunFlow([&]() {
        AskToConnect(IDS_ASK_CONNECT_DELIVERY, IDS_CONNECT_FAILED_DELIVERY, owner);
        CDeliveryRequest request(block->appName, block->version);
        return request.UploadAlbum(in, owner);
    });
    // 1000 only picks the text of the box; the caller still receives 100.
    if (result != 0 && result != 2)
        ShowResultError(owner, result == RESULT_UNEXPECTED ? 1000 : result);
    return result;
}

// A library without COM classes of its own.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* object)
{
    if (object)
        *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    // A running worker is not endangered by this answer, as it holds its own reference to the
    // module.
    return S_OK;
}

extern "C" HRESULT WINAPI DllRegisterServer()
{
    return S_OK;
}
