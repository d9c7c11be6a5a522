// The part of the system's still-image service (STI.DLL) the scanner-button job asks: which device
// launched the program and the TWAIN source that device names. The object is a COM object; its
// methods, in their order, up to the last one used.
#pragma once
#include <windows.h>

struct StillImage;
struct StillImageMethods {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(StillImage* self, REFIID iid, void** out);
    ULONG(STDMETHODCALLTYPE* AddRef)(StillImage* self);
    ULONG(STDMETHODCALLTYPE* Release)(StillImage* self);
    HRESULT(STDMETHODCALLTYPE* Initialize)(StillImage* self, HINSTANCE instance, DWORD version);
    HRESULT(STDMETHODCALLTYPE* GetDeviceList)(StillImage* self, DWORD type, DWORD flags, DWORD* count,
                                              void** buffer);
    HRESULT(STDMETHODCALLTYPE* GetDeviceInfo)(StillImage* self, WCHAR* device, void** buffer);
    HRESULT(STDMETHODCALLTYPE* CreateDevice)(StillImage* self, WCHAR* device, DWORD mode, void** out,
                                             void* outer);
    HRESULT(STDMETHODCALLTYPE* GetDeviceValue)(StillImage* self, WCHAR* device, WCHAR* valueName, DWORD* type,
                                               BYTE* data, DWORD* size);
    HRESULT(STDMETHODCALLTYPE* SetDeviceValue)(StillImage* self, WCHAR* device, WCHAR* valueName, DWORD type,
                                               BYTE* data, DWORD size);
    // the device's and the event's names, each at most STILL_IMAGE_NAME_LENGTH characters
    HRESULT(STDMETHODCALLTYPE* GetSTILaunchInformation)(StillImage* self, WCHAR* device, DWORD* eventCode,
                                                        WCHAR* eventName);
};
struct StillImage {
    const StillImageMethods* methods;
};
typedef HRESULT(WINAPI* StiCreateInstanceProc)(HINSTANCE instance, DWORD version, StillImage** out,
                                               void* outer);
enum { STILL_IMAGE_VERSION = 2, STILL_IMAGE_NAME_LENGTH = 128 };
