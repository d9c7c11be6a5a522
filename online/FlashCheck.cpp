// FlashCheck.cpp - asks the player's automation object for its version.
#include "FlashCheck.h"
#include <windows.h>
#include <ole2.h>

// Creates the player's COM object, asks it for its version and compares that with 5; a failure at
// any step counts as not installed.
bool IsFlashInstalled()
{
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"ShockwaveFlash.ShockwaveFlash.1", &clsid)))
        return false;
    IDispatch* player = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, (void**)&player)) ||
        !player)
        return false;
    DISPPARAMS none = { nullptr, nullptr, 0, 0 };
    VARIANT result;
    VariantInit(&result);
    HRESULT hr =
        player->Invoke(132, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
    player->Release();
    if (FAILED(hr) || FAILED(VariantChangeType(&result, &result, 0, VT_I4)))
        return false;
    // Version 5.0 is 0x50000, one above this bound, while any 4.x stays at or below it.
    return result.lVal > 0x4FFFF; // major version in the high word
}
