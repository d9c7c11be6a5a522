// The web pane: its window, the browser control's site, and the class object that makes panes.
#include "BrowserHost.h"
#include <new>
#include <stdio.h>
#include <vector>

// Puts the system's WebBrowser control into a child window and settles who keeps whom alive. The
// class object makes a host, SetPaneParams stores what the pane needs, and CreatePane then makes
// the window, activates the control in it and navigates. During activation the control calls back
// into the site methods, which answer from the window field. PaneProc holds a reference for the
// window, so the host outlives its caller's release; destroying the window runs ClosePane, then
// DetachBrowser, and finally gives that reference back.
const CLSID CLSID_BrowserHost = { 0x089e9154, 0x24dd, 0x42d6, { 0xa2, 0x61, 0x9f, 0x4e, 0xd1, 0x2e, 0x69, 0x82 } };
const IID IID_IBrowserHost = { 0xaba4d632, 0x0592, 0x4a50, { 0x83, 0xca, 0xc4, 0x3e, 0x00, 0x2c, 0x3b, 0x52 } };
const CLSID CLSID_WebBrowserControl = { 0x8856f961, 0x340a, 0x11d0, { 0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2 } };
const IID IID_DocHostShowUI = { 0xc4d244b0, 0xd43e, 0x11cf, { 0x89, 0x3b, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x1a } };
// CreatePane and ClosePane both find the connection point by this id, since a cookie is valid only
// at the point that issued it.
static const IID DIID_BrowserEvents2 = { 0x34a715a0, 0x6587, 0x11d0, { 0x92, 0x4a, 0x00, 0x20, 0xaf, 0xc7, 0xac, 0x4d } };

static HINSTANCE paneModule;
// Raised in the constructor and lowered in the destructor, with interlocked calls because hosts
// may live on different threads.
static LONG liveHosts;

// Has to run before the first pane is made: PaneClassName builds the class name and registers the
// class from this value once and keeps the result.
void SetWebPaneModule(HINSTANCE module)
{
    paneModule = module;
}

HINSTANCE WebPaneModule()
{
    // Without a module set, finds the one that contains this very code by the address of a
    // function in it. The flag leaves the module's reference count alone, so there is nothing to
    // free.
    if (!paneModule)
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCSTR)&SetWebPaneModule, (HMODULE*)&paneModule);
    return paneModule;
}

LONG LiveBrowserHosts()
{
    return liveHosts;
}

// Clears the pointer before releasing, so a call that comes back into the host during Release
// finds null. It also makes a second call harmless, as when the destructor follows DetachBrowser.
template <class T> static void ReleaseHeld(T*& p)
{
    if (p) {
        T* held = p;
        p = nullptr;
        held->Release();
    }
}

// The pane windows' class, named after the module so two copies of the library do not meet.
static const char* PaneClassName()
{
    static char name[40];
    // The name doubles as the mark that the class is registered. A failed registration empties it
    // again, so this call returns null and the next one tries anew.
    if (!name[0]) {
        snprintf(name, sizeof(name), "WebPane:%p", (void*)WebPaneModule());
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = BrowserHost::PaneProc;
        wc.hInstance = WebPaneModule();
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        // A system colour index plus one is the form in which a window class accepts a colour in
        // place of a brush.
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            name[0] = 0;
    }
    return name[0] ? name : nullptr;
}

// The count starts at one for the creator; CreateInstance gives that reference up once
// QueryInterface has added the caller's.
BrowserHost::BrowserHost()
    : refs(1), window(nullptr), cookie(0), hostFlags(0), inPlaceActive(FALSE), parent(nullptr), slot(nullptr),
      rect(), url(), browser(nullptr), inPlace(nullptr), command(nullptr)
{
    InterlockedIncrement(&liveHosts);
}

// Reached through Release when the count falls to zero. After a destroyed pane the three pointers
// are already null.
BrowserHost::~BrowserHost()
{
    ReleaseHeld(command);
    ReleaseHeld(inPlace);
    ReleaseHeld(browser);
    InterlockedDecrement(&liveHosts);
}

STDMETHODIMP BrowserHost::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Each base has its own method table, so every interface needs its own cast. IUnknown must
    // give the same pointer each time, as COM compares objects by it, and IBrowserHost serves for
    // that.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IBrowserHost)
        *out = static_cast<IBrowserHost*>(this);
    else if (iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
        *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IDocHostUIHandler)
        *out = static_cast<IDocHostUIHandler*>(this);
    else if (iid == IID_DocHostShowUI)
        *out = static_cast<IDocHostShowUI*>(this);
    else
        return E_NOINTERFACE;
    // One count serves all interfaces of the object.
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BrowserHost::AddRef()
{
    return (ULONG)InterlockedIncrement(&refs);
}

STDMETHODIMP_(ULONG) BrowserHost::Release()
{
    // The new count is kept in a local because refs is gone after the delete.
    LONG n = InterlockedDecrement(&refs);
    if (n == 0)
        delete this;
    return (ULONG)n;
}

// The library carries no type library, so there is no type information to give.
STDMETHODIMP BrowserHost::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP BrowserHost::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return index == 0 ? TYPE_E_ELEMENTNOTFOUND : DISP_E_BADINDEX;
}

STDMETHODIMP BrowserHost::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids)
{
    // All ids are marked unknown, as no name is supported; a null ids skips the loop.
    for (UINT i = 0; ids && i < count; i++)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP BrowserHost::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    // Fits GetIDsOfNames: no member has an id, so there is none to call.
    return DISP_E_MEMBERNOTFOUND;
}

// Must come before CreatePane. The parent handle is read through its address at once, whereas
// paneSlot is kept as a pointer and written again when the window is destroyed, so the caller's
// variable must live that long.
STDMETHODIMP BrowserHost::SetPaneParams(HWND* parentAddress, const RECT* paneRect, const char* paneUrl, HWND* paneSlot)
{
    parent = parentAddress ? *parentAddress : nullptr;
    if (paneRect)
        rect = *paneRect;
    url[0] = 0;
    if (paneUrl) {
        // The length -1 converts the ending zero too, so up to 255 characters fit the field.
        int n = MultiByteToWideChar(CP_ACP, 0, paneUrl, -1, url, 256);
        if (n == 0) {
            // too long for the field: the part that fits
            int length = lstrlenA(paneUrl);
            // No zero is written for an explicit length, so the next line adds it. An address of
            // 300 single-byte characters fails above and is cut here to 255, with the zero at
            // url[255].
            n = MultiByteToWideChar(CP_ACP, 0, paneUrl, length < 255 ? length : 255, url, 255);
            url[n > 0 ? n : 0] = 0;
        }
    }
    url[255] = 0;
    slot = paneSlot;
    return S_OK;
}

// Needs the values from SetPaneParams and COM initialised on the calling thread. The order is
// fixed: window, control, site, activation, then navigation.
STDMETHODIMP BrowserHost::CreatePane()
{
    const char* cls = PaneClassName();
    if (!cls)
        return E_FAIL;
    // The last argument reaches PaneProc in WM_NCCREATE, before this call returns. The rectangle
    // holds edges, so left 10 and right 210 give a width of 200.
    window = CreateWindowExA(0, cls, nullptr, WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, nullptr, WebPaneModule(), this);
    if (!window)
        return E_FAIL;
    if (slot)
        *slot = window;
    ShowWindow(window, SW_SHOW);

    RECT client;
    GetClientRect(window, &client);
    IOleObject* object = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_WebBrowserControl, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_IOleObject, (void**)&object);
    if (FAILED(hr) || !object)
        return E_FAIL;
    IOleClientSite* site = static_cast<IOleClientSite*>(this);
    // The site must be set before DoVerb, which asks it for the window and the rectangles through
    // GetWindow and GetWindowContext; the window field is already filled by then.
    hr = object->SetClientSite(site);
    if (SUCCEEDED(hr))
        hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, window, &client);
    if (SUCCEEDED(hr))
        hr = object->QueryInterface(IID_IWebBrowser2, (void**)&browser);
    if (FAILED(hr) || !browser) {
        object->Release();
        return E_FAIL;
    }
    // Events are asked for, but the host answers no event interface: a refusal is expected.
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(browser->QueryInterface(IID_IConnectionPointContainer, (void**)&container)) && container) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID_BrowserEvents2, &point)) && point) {
            // Zero stands for no subscription, and ClosePane relies on it.
            if (FAILED(point->Advise(static_cast<IBrowserHost*>(this), &cookie)))
                cookie = 0;
            point->Release();
        }
        container->Release();
    }
    // Stretches the control over the whole client area.
    if (SUCCEEDED(object->QueryInterface(IID_IOleInPlaceObject, (void**)&inPlace)) && inPlace)
        inPlace->SetObjectRects(&client, &client);
    object->QueryInterface(IID_IOleCommandTarget, (void**)&command);
    SetFocus(window);
    BSTR address = SysAllocString(url);
    VARIANT empty[4];
    // Navigate takes its optional arguments by pointer; empty variants mean no flags, target
    // frame, post data or headers.
    for (VARIANT& v : empty)
        VariantInit(&v);
    browser->Navigate(address, &empty[0], &empty[1], &empty[2], &empty[3]);
    SysFreeString(address);
    // Gives up only the local reference; browser still holds the control.
    object->Release();
    return S_OK;
}

// Ends the event subscription and leaves the window and the control in place. With no cookie, as
// after a refused Advise or an earlier call, it does nothing and still succeeds.
STDMETHODIMP BrowserHost::ClosePane()
{
    if (!cookie || !browser)
        return S_OK;
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(browser->QueryInterface(IID_IConnectionPointContainer, (void**)&container)) && container) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID_BrowserEvents2, &point)) && point) {
            point->Unadvise(cookie);
            point->Release();
        }
        container->Release();
    }
    cookie = 0;
    return S_OK;
}

// Ends the control's hold on this site once the pane is gone, so neither keeps the other alive.
void BrowserHost::DetachBrowser()
{
    if (!browser)
        return;
    IOleObject* object = nullptr;
    if (SUCCEEDED(browser->QueryInterface(IID_IOleObject, (void**)&object)) && object) {
        // The control is closed while its site is still set, as it may call the site on the way
        // down. Clearing the site then makes it drop its references to this host.
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object->Release();
    }
    ReleaseHeld(command);
    ReleaseHeld(inPlace);
    ReleaseHeld(browser);
}

LRESULT CALLBACK BrowserHost::PaneProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null for messages that come before WM_NCCREATE and after WM_NCDESTROY, hence the tests
    // below.
    BrowserHost* host = (BrowserHost*)GetWindowLongPtrA(w, GWLP_USERDATA);
    switch (msg) {
    case WM_NCCREATE:
        host = (BrowserHost*)((CREATESTRUCTA*)lp)->lpCreateParams;
        SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)host);
        if (host)
            host->AddRef(); // the window's hold, given back when it is gone
        // Goes on to DefWindowProcA, whose nonzero answer lets the creation continue.
        break;
    case WM_CREATE: return 0;
    case WM_CLOSE: DestroyWindow(w); return 0;
    case WM_DESTROY:
        if (host) {
            // ClosePane needs browser, which DetachBrowser clears, so it has to run first.
            host->ClosePane();
            host->DetachBrowser();
            if (host->slot)
                *host->slot = nullptr;
        }
        return 0;
    case WM_NCDESTROY:
        // The last message of the window. The link is cut and the field cleared before Release,
        // which may delete the host.
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
        if (host) {
            host->window = nullptr;
            host->Release();
        }
        break;
    case WM_KEYDOWN:
        // Keys that reach the pane window itself are passed on to the parent; posting returns
        // without waiting for the parent to handle them.
        if (host && host->parent)
            PostMessageA(host->parent, WM_KEYDOWN, wp, lp);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// IOleClientSite
STDMETHODIMP BrowserHost::SaveObject()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    // Returned pointers are set to null even on refusal, so the caller never reads a stale value;
    // the other refusing methods with an output pointer do the same.
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::ShowObject()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

// IOleWindow, IOleInPlaceSite
STDMETHODIMP BrowserHost::GetWindow(HWND* out)
{
    if (!out)
        return E_POINTER;
    *out = window;
    return S_OK;
}
STDMETHODIMP BrowserHost::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::CanInPlaceActivate()
{
    // S_OK lets the in-place activation begun in CreatePane go ahead.
    return S_OK;
}
STDMETHODIMP BrowserHost::OnInPlaceActivate()
{
    inPlaceActive = TRUE;
    return S_OK;
}
STDMETHODIMP BrowserHost::OnUIActivate()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                           LPRECT clip, LPOLEINPLACEFRAMEINFO)
{
    // There is no frame or document window to offer. Position and clip are both the full client
    // area, so nothing is cut off; without a window they are empty rectangles.
    if (frame)
        *frame = nullptr;
    if (document)
        *document = nullptr;
    RECT client = {};
    if (window)
        GetClientRect(window, &client);
    if (position)
        *position = client;
    if (clip)
        *clip = client;
    return S_OK;
}
STDMETHODIMP BrowserHost::Scroll(SIZE)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::OnUIDeactivate(BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::OnInPlaceDeactivate()
{
    inPlaceActive = FALSE;
    return S_OK;
}
STDMETHODIMP BrowserHost::DiscardUndoState()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::DeactivateAndUndo()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::OnPosRectChange(LPCRECT)
{
    return E_NOTIMPL;
}

// IDocHostUIHandler
STDMETHODIMP BrowserHost::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    return S_FALSE; // the browser shows its own menu
}
STDMETHODIMP BrowserHost::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    info->cbSize = sizeof(DOCHOSTUIINFO);
    // The flags stay at zero from the constructor, so the control keeps its default look and
    // behaviour.
    info->dwFlags = hostFlags;
    return S_OK;
}
STDMETHODIMP BrowserHost::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                 IOleInPlaceUIWindow*)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::HideUI()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::UpdateUI()
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::EnableModeless(BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::OnDocWindowActivate(BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::OnFrameWindowActivate(BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::GetOptionKeyPath(LPOLESTR* key, DWORD)
{
    if (key)
        *key = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::GetDropTarget(IDropTarget*, IDropTarget** replacement)
{
    if (replacement)
        *replacement = nullptr;
    return E_NOTIMPL;
}
// Scripts in a page get this object as window.external. GetIDsOfNames knows no names, so they find
// no members on it. The returned pointer carries its own reference.
STDMETHODIMP BrowserHost::GetExternal(IDispatch** external)
{
    if (!external)
        return E_POINTER;
    *external = static_cast<IBrowserHost*>(this);
    AddRef();
    return S_OK;
}
STDMETHODIMP BrowserHost::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated)
{
    // No replacement is given, so the browser goes to the address as it stands.
    if (translated)
        *translated = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP BrowserHost::FilterDataObject(IDataObject*, IDataObject** replacement)
{
    if (replacement)
        *replacement = nullptr;
    return E_NOTIMPL;
}

// IDocHostShowUI: the control's messages under the library's own caption.
STDMETHODIMP BrowserHost::ShowMessage(HWND owner, LPOLESTR text, LPOLESTR, DWORD type, LPOLESTR, DWORD,
                                      LRESULT* result)
{
    int length = text ? lstrlenW(text) : 0;
    // Two bytes per character cover a double-byte code page, and the zero fill ends the text: 10
    // characters get 22 bytes, of which the conversion may use 21.
    std::vector<char> buffer((size_t)length * 2 + 2, 0);
    if (length)
        WideCharToMultiByte(CP_ACP, 0, text, length, buffer.data(), (int)buffer.size() - 1, nullptr, nullptr);
    int answer = MessageBoxA(owner, buffer.data(), "WebPane", type);
    // The pressed button goes back to the control, and S_OK tells it that the message has been
    // shown.
    if (result)
        *result = answer;
    return S_OK;
}
STDMETHODIMP BrowserHost::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*)
{
    return S_FALSE; // the browser shows its help
}

// The class object: one static instance; its locks never end the caller's message loop.
class BrowserHostClassFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // No AddRef is needed, as the static instance is not counted; AddRef and Release return
        // fixed numbers for the same reason.
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        BrowserHost* host = new (std::nothrow) BrowserHost();
        if (!host)
            return E_OUTOFMEMORY;
        // On success the caller's reference is the only one left after Release. For an unknown
        // interface Release drops the count to zero and deletes the new host.
        HRESULT hr = host->QueryInterface(iid, out);
        host->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

IClassFactory* BrowserHostFactory()
{
    // Built at the first call and shared by all callers, who must not delete it.
    static BrowserHostClassFactory factory;
    return &factory;
}
