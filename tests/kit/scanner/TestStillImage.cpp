// The still-image service as the tests' STI.DLL: the program was launched by the button of one
// device whose TWAIN source is the tests' data source. ZTESTSTI=fail makes the launch information
// fail, ZTESTSTI=nosource leaves the device without a source.
#include "StillImage.h"
#include "TestScannerPlan.h"
#include <string.h>

namespace {

// Plays a still-image service through one static object whose method table leads to the functions
// here. Data flows in two steps: GetSTILaunchInformation names a device and an event, and
// GetDeviceValue turns that device name into the name of its TWAIN source. Both look at the
// environment at the time of the call, so a test can steer the outcome up to that moment.
// StiCreateInstanceW gives out the object and counts the reference, and TestStillImageReferences
// lets a test check that the count came back to zero.
bool Plan(const char* word)
{
    char plan[32] = "";
    GetEnvironmentVariableA("ZTESTSTI", plan, sizeof(plan));
    return strcmp(plan, word) == 0;
}

const WCHAR kDevice[] = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000";

HRESULT STDMETHODCALLTYPE QueryInterface(StillImage*, REFIID, void** out)
{
    *out = nullptr;
    return E_NOINTERFACE;
}
// Nothing is freed when this reaches zero, because the object is static; the count just shows
// whether references were given back.
LONG References;
ULONG STDMETHODCALLTYPE AddRef(StillImage*)
{
    return (ULONG)InterlockedIncrement(&References);
}
ULONG STDMETHODCALLTYPE Release(StillImage*)
{
    return (ULONG)InterlockedDecrement(&References);
}
HRESULT STDMETHODCALLTYPE Initialize(StillImage*, HINSTANCE, DWORD)
{
    return S_OK;
}
HRESULT STDMETHODCALLTYPE GetDeviceList(StillImage*, DWORD, DWORD, DWORD*, void**)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE GetDeviceInfo(StillImage*, WCHAR*, void**)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CreateDevice(StillImage*, WCHAR*, DWORD, void**, void*)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE GetDeviceValue(StillImage*, WCHAR* device, WCHAR* name, DWORD* type, BYTE* data,
                                         DWORD* size)
{
    // The device name must match exactly, while the value name may differ in case.
    if (lstrcmpW(device, kDevice) || lstrcmpiW(name, L"TwainDS") || Plan("nosource"))
        return E_INVALIDARG;
    WCHAR source[64];
    MultiByteToWideChar(CP_ACP, 0, TEST_SCANNER_NAME, -1, source, 64);
    // Counted in bytes with the terminator: 19 characters in the name give (19 + 1) * 2 = 40.
    DWORD need = (DWORD)(lstrlenW(source) + 1) * sizeof(WCHAR);
    // The size goes in as the room in the buffer and comes out as the bytes written; a refusal
    // leaves it as it was.
    if (*size < need)
        return E_OUTOFMEMORY;
    memcpy(data, source, need);
    *size = need;
    *type = REG_SZ;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE SetDeviceValue(StillImage*, WCHAR*, WCHAR*, DWORD, BYTE*, DWORD)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE GetSTILaunchInformation(StillImage*, WCHAR* device, DWORD* code, WCHAR* event)
{
    if (Plan("fail"))
        return E_FAIL;
    // No lengths are passed in, so the caller's buffers need room for 44 characters of device and
    // 39 of event, terminators included.
    lstrcpyW(device, kDevice);
    lstrcpyW(event, L"{A6C5A715-8C6E-11D2-977A-0000F87A926F}");
    *code = 0;
    return S_OK;
}

const StillImageMethods kMethods = { QueryInterface, AddRef,         Release,        Initialize,
                                     GetDeviceList,  GetDeviceInfo,  CreateDevice,   GetDeviceValue,
                                     SetDeviceValue, GetSTILaunchInformation };
StillImage Object = { &kMethods };

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI StiCreateInstanceW(HINSTANCE, DWORD version, StillImage** out,
                                                                   void*)
{
    if (version != STILL_IMAGE_VERSION)
        return E_INVALIDARG;
    // The caller starts with one reference and owes one Release for it.
    InterlockedIncrement(&References);
    *out = &Object;
    return S_OK;
}

// How many references the program still holds: 0 once it let go.
extern "C" __declspec(dllexport) LONG WINAPI TestStillImageReferences(void)
{
    return References;
}
