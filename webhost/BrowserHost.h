// One web pane: a child window of the caller's window and the site of the WebBrowser control it
// hosts. Each is a COM object made through the class object that CreateBrowserWindow registers for
// this process while it runs.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <docobj.h>
#include <exdisp.h>
#include <mshtmhst.h>

// {089E9154-24DD-42D6-A261-9F4ED12E6982}
extern const CLSID CLSID_BrowserHost;
// {ABA4D632-0592-4A50-83CA-C43E002C3B52}
extern const IID IID_IBrowserHost;
// The WebBrowser control, {8856F961-340A-11D0-A96B-00C04FD705A2}.
extern const CLSID CLSID_WebBrowserControl;
// IDocHostShowUI, {C4D244B0-D43E-11CF-893B-00AA00BDCE1A} (not in the import libraries).
extern const IID IID_DocHostShowUI;

// Declares the pane's own interface and the COM object behind it, which is the window's owner and
// the control's site in one. Callers work through IBrowserHost: SetPaneParams first, then
// CreatePane, while ClosePane only ends the event subscription. The site interfaces are there for
// the control, which calls them during and after activation. All of them share one reference
// count, and the open window holds one of those references through PaneProc.
struct IBrowserHost : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE CreatePane() = 0;
    virtual HRESULT STDMETHODCALLTYPE ClosePane() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPaneParams(HWND* parent, const RECT* rect, const char* url,
                                                    HWND* slot) = 0;
};

class BrowserHost : public IBrowserHost,
                    public IOleClientSite,
                    public IOleInPlaceSite,
                    public IDocHostUIHandler,
                    public IDocHostShowUI {
public:
    // Begins with one reference, which belongs to the creator.
    BrowserHost();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;
    // IBrowserHost
    STDMETHODIMP CreatePane() override;
    STDMETHODIMP ClosePane() override;
    STDMETHODIMP SetPaneParams(HWND* parent, const RECT* rect, const char* url, HWND* slot) override;
    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;
    // IOleWindow, IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT position) override;
    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
    STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* command,
                        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
    STDMETHODIMP HideUI() override;
    STDMETHODIMP UpdateUI() override;
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* group, DWORD command) override;
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    STDMETHODIMP GetDropTarget(IDropTarget* target, IDropTarget** replacement) override;
    STDMETHODIMP GetExternal(IDispatch** external) override;
    STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
    STDMETHODIMP FilterDataObject(IDataObject* data, IDataObject** replacement) override;
    // IDocHostShowUI
    STDMETHODIMP ShowMessage(HWND owner, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                             DWORD helpContext, LRESULT* result) override;
    STDMETHODIMP ShowHelp(HWND owner, LPOLESTR helpFile, UINT command, DWORD data, POINT point,
                          IDispatch* hit) override;

    // Public because a plain function outside the class puts it into the window class. It finds
    // its host through the window's user data.
    static LRESULT CALLBACK PaneProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

private:
    // Private, so that outside code cannot delete a host or put one on the stack; Release is the
    // way to end it.
    virtual ~BrowserHost();
    void DetachBrowser();

    // Counts callers, the control and the open window together; the object deletes itself at zero.
    LONG refs;
    // Set when CreatePane has its window and null again from WM_NCDESTROY on.
    HWND window;
    // The key to the event subscription, needed to end it; zero means there is none.
    DWORD cookie;
    DWORD hostFlags;
    // Follows the control's reports through OnInPlaceActivate and OnInPlaceDeactivate.
    BOOL inPlaceActive;
    // Receives the key presses that PaneProc passes on; null leaves them unsent.
    HWND parent;
    // The caller's variable, not owned here: it gets the window handle on creation and null on
    // destruction. A null pointer means the caller wants neither.
    HWND* slot;
    // Edges in the parent's client coordinates, as the pane is a child window.
    RECT rect;
    // Holds 255 characters and the ending zero; SetPaneParams cuts longer addresses.
    WCHAR url[256];
    // This and the next two are references to the same control. DetachBrowser must release them
    // when the window goes, or the host and the control would keep each other alive.
    IWebBrowser2* browser;
    IOleInPlaceObject* inPlace;
    IOleCommandTarget* command;
};

// The module the pane windows' class belongs to (the DLL's entry point sets it).
void SetWebPaneModule(HINSTANCE module);
// Falls back to the module that contains the code when none was set.
HINSTANCE WebPaneModule();
// Host objects alive in the process; the module's class object is registered only during a call.
LONG LiveBrowserHosts();
// The class object of BrowserHost (static; never freed).
IClassFactory* BrowserHostFactory();
