// An OLE drop target of the test's own: takes CF_HDROP, keeps the paths and the bytes of the first
// file, and moves the files into a folder when asked. Register it on a window with RegisterDragDrop.
#pragma once
#include "TestKit.h"
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <string>
#include <vector>

namespace testkit {

inline std::vector<std::string> DroppedPaths(HDROP drop)
{
    std::vector<std::string> out;
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; i++) {
        char path[MAX_PATH] = "";
        DragQueryFileA(drop, i, path, MAX_PATH);
        out.push_back(path);
    }
    return out;
}

class TestDropTarget final : public IDropTarget {
  public:
    std::vector<std::string> paths;
    std::string firstBytes, moveTo;
    int enters = 0, drops = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef(void) override { return 2; }
    ULONG STDMETHODCALLTYPE Release(void) override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        enters++;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave(void) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        drops++;
        FORMATETC format = { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        STGMEDIUM medium = {};
        if (data->QueryGetData(&format) == S_OK && SUCCEEDED(data->GetData(&format, &medium))) {
            paths = DroppedPaths((HDROP)medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        if (!paths.empty())
            firstBytes = ReadFileBytes(paths[0]);
        for (const std::string& p : paths)
            if (!moveTo.empty()) {
                std::string to = moveTo + "\\" + p.substr(p.find_last_of('\\') + 1);
                MoveFileA(p.c_str(), to.c_str());
            }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

inline LRESULT CALLBACK GreyDropWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(GRAY_BRUSH));
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// A grey topmost 200 x 200 window at (1000, 700), beside an 800 x 600 work area, with the target
// registered on it and the pointer over it; null when it cannot be made.
inline HWND OpenDropTargetWindow(TestDropTarget* target)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = GreyDropWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZelmioTest_droptarget";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "drop", WS_POPUP | WS_VISIBLE, 1000, 700,
                                  200, 200, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return nullptr;
    if (RegisterDragDrop(window, target) != S_OK) {
        DestroyWindow(window);
        return nullptr;
    }
    SetCursorPos(1100, 800);
    return window;
}

inline void CloseDropTargetWindow(HWND window)
{
    RevokeDragDrop(window);
    DestroyWindow(window);
}

} // namespace testkit
