/*
 * Takes the place of the WebBrowser class inside the current process and notes down what a host
 * asks of it. StandInRegistration registers the class object, and each creation through
 * StandInFactory appends a record to standIn.browsers and makes a StandInBrowser tied to that
 * record by index. The host's calls to set a site, run a verb, size, advise, navigate and close
 * become fields of the record, and DoVerb also calls back into the site. The log is a global that
 * outlives the controls, so it can be read after they are gone, until the registration's
 * destructor clears it.
 */
#include "StandInBrowser.h"
#include <new>
#include <olectl.h>

// Nothing locks this log, so controls have to be created, called and released on the thread that
// reads it.
StandInLog standIn;

static const CLSID WebBrowserClass = { 0x8856f961, 0x340a, 0x11d0, { 0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2 } };

namespace {
// The event connection point of one control. It lives on its own reference count, apart from the
// control's, and reports through a pointer to the control's record.
class StandInPoint : public IConnectionPoint {
  public:
    explicit StandInPoint(StandInRecord* r) : record(r) {}
    virtual ~StandInPoint() {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        // Only the two interfaces this class really has are answered; both share the same pointer
        // because there is a single base.
        if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is copied first because the member is gone once delete has run, and the return
        // value must not read it.
        ULONG n = --refs;
        if (!n)
            delete this;
        return n;
    }
    STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    // as the real control: a sink without the event interface is refused
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override
    {
        // Set before the sink is looked at, so the record shows the attempt even when the sink is
        // then refused.
        record->adviseAsked = true;
        IDispatch* events = nullptr;
        if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, (void**)&events)))
            return CONNECT_E_CANNOTCONNECT;
        // The query was only a test of the sink. Its reference is given back at once and the sink
        // is not kept, so no event is ever fired at it.
        events->Release();
        *cookie = 1;
        return S_OK;
    }
    // Every successful Advise gives the cookie 1 and stores nothing, so there is nothing to look
    // up or undo here.
    STDMETHODIMP Unadvise(DWORD) override { return S_OK; }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  private:
    // Starts at 1 for the creator: FindConnectionPoint hands the new object out without another
    // AddRef, and the caller's Release deletes it.
    ULONG refs = 1;
    // Points into the standIn.browsers vector, so it is good only while the vector does not
    // reallocate; the reserve in StandInRegistration's constructor provides for that.
    StandInRecord* record;
};

// The control itself. Methods that return E_NOTIMPL leave no trace in the record; the few that do
// something write to it through record().
class StandInBrowser : public IOleObject, public IWebBrowser2, public IOleInPlaceObject, public IConnectionPointContainer {
  public:
    // live rises here and falls in the destructor, so a zero after a run means that the host has
    // let go of every control it was given.
    explicit StandInBrowser(size_t index) : at(index) { standIn.live++; }
    virtual ~StandInBrowser() { standIn.live--; }
    // Looks the record up on each call instead of keeping a reference, so it stays right even if
    // the vector has moved its elements.
    StandInRecord& record() { return standIn.browsers[at]; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        // The four bases each carry their own IUnknown, so the casts matter: each interface needs
        // the pointer to its own base. IUnknown is answered through IOleObject every time, because
        // COM compares that pointer to decide whether two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == IID_IOleObject)
            *out = static_cast<IOleObject*>(this);
        else if (iid == IID_IDispatch || iid == IID_IWebBrowser || iid == IID_IWebBrowserApp || iid == IID_IWebBrowser2)
            *out = static_cast<IWebBrowser2*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
            *out = static_cast<IOleInPlaceObject*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // Same order as in StandInPoint: the count is taken before delete ends the member's life.
        ULONG n = --refs;
        if (!n)
            delete this;
        return n;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override
    {
        // A site set earlier gives up its reference here. With a null argument that is all that
        // happens, and the field ends up null, which is how a host takes its site back.
        if (record().site)
            record().site->Release();
        record().site = site;
        // This reference belongs to the record and not to the control. The control's destructor
        // does not release it, so a site never taken back is still held until StandInRegistration
        // is destroyed.
        if (site)
            site->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP Close(DWORD) override
    {
        // Only a flag: the site stays set and the object stays alive, so a host still has to clear
        // the site and release its references.
        record().closed = true;
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Activation as seen from the host. The arguments are recorded first; then, if the site offers
    // IOleInPlaceSite, its window, its consent and its window context are asked for in that order.
    // Without such a site the verb still succeeds, but the site fields keep their defaults.
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override
    {
        StandInRecord& r = record();
        r.verb = verb;
        r.verbWindow = parent;
        // The rectangle may be null, in which case verbRect stays as it was.
        if (rect)
            r.verbRect = *rect;
        IOleInPlaceSite* place = nullptr;
        if (site && SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSite, (void**)&place))) {
            HWND w = nullptr;
            // Both halves are needed: a site that fails GetWindow does not count as matched, even
            // if parent is null as well.
            r.siteWindowMatched = place->GetWindow(&w) == S_OK && w == parent;
            // The site is told of the activation only if it answered exactly S_OK; S_FALSE is a
            // success code too, but it means no.
            if (place->CanInPlaceActivate() == S_OK)
                place->OnInPlaceActivate();
            IOleInPlaceFrame* frame = nullptr;
            IOleInPlaceUIWindow* document = nullptr;
            RECT position = {}, clip = {};
            OLEINPLACEFRAMEINFO info = {};
            // The caller of GetWindowContext fills in cb, so that the site can tell which size of
            // structure it was given.
            info.cb = sizeof(info);
            place->GetWindowContext(&frame, &document, &position, &clip, &info);
            // The field starts out true, so finding it false proves that the context was really
            // asked for and that it gave neither a frame nor a document window.
            r.contextHadFrame = frame != nullptr || document != nullptr;
            r.contextRect = position;
            place->Release();
        }
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return E_NOTIMPL; }
    STDMETHODIMP IsUpToDate() override { return E_NOTIMPL; }
    STDMETHODIMP GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override
    {
        // Only the position is kept, the clip rectangle is ignored. The pointer is read unchecked,
        // so a host must pass a real rectangle.
        record().objectRect = *position;
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        // The browser's event set is the only one offered; for other ids the out pointer is
        // cleared before the failure is returned.
        if (iid != DIID_DWebBrowserEvents2) {
            *point = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        *point = new StandInPoint(&record());
        return S_OK;
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    // IWebBrowser2: only Navigate does something
    STDMETHODIMP Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override
    {
        // A null BSTR is a valid empty string, but assigning a null pointer to a wstring is not
        // allowed, so it is turned into an empty literal.
        record().navigated = url ? url : L"";
        return S_OK;
    }
    STDMETHODIMP GoBack() override { return E_NOTIMPL; }
    STDMETHODIMP GoForward() override { return E_NOTIMPL; }
    STDMETHODIMP GoHome() override { return E_NOTIMPL; }
    STDMETHODIMP GoSearch() override { return E_NOTIMPL; }
    STDMETHODIMP Refresh() override { return E_NOTIMPL; }
    STDMETHODIMP Refresh2(VARIANT *) override { return E_NOTIMPL; }
    STDMETHODIMP Stop() override { return E_NOTIMPL; }
    STDMETHODIMP get_Application(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP get_Parent(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP get_Container(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP get_Document(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Type(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Left(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Left(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Top(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Top(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Width(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Width(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Height(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Height(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_LocationName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_LocationURL(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Busy(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP Quit() override { return E_NOTIMPL; }
    STDMETHODIMP ClientToWindow(int *, int *) override { return E_NOTIMPL; }
    STDMETHODIMP PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP GetProperty(BSTR, VARIANT *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Name(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_HWND(SHANDLE_PTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_FullName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Path(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Visible(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_StatusBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_StatusText(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_StatusText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_ToolBar(int *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ToolBar(int) override { return E_NOTIMPL; }
    STDMETHODIMP get_MenuBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_FullScreen(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP Navigate2(VARIANT *, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    STDMETHODIMP QueryStatusWB(OLECMDID, OLECMDF *) override { return E_NOTIMPL; }
    STDMETHODIMP ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    STDMETHODIMP ShowBrowserBar(VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    STDMETHODIMP get_ReadyState(READYSTATE *) override { return E_NOTIMPL; }
    STDMETHODIMP get_Offline(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Offline(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Silent(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Silent(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_TheaterMode(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_TheaterMode(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_AddressBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Resizable(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Resizable(VARIANT_BOOL) override { return E_NOTIMPL; }

  private:
    ULONG refs = 1;
    // Index of this control's record, fixed at creation. Records are only appended while controls
    // exist, so it keeps naming the same one.
    size_t at;
};

// Makes the controls. It has static storage, so AddRef and Release return fixed numbers and never
// delete it, however often COM calls them.
class StandInFactory : public IClassFactory {
  public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Checked before a record is added, so a refused creation leaves standIn.browsers as it
        // was.
        if (standIn.refuse)
            return E_FAIL;
        standIn.browsers.emplace_back();
        // The record has to exist first, since the control finds it by index: the first control
        // gets 0, the second 1.
        StandInBrowser* b = new StandInBrowser(standIn.browsers.size() - 1);
        HRESULT hr = b->QueryInterface(iid, out);
        // Drops the reference the object was born with. After a successful query the caller's
        // reference remains; after a failed one this deletes the object, though its record stays
        // in the log.
        b->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};
StandInFactory factory;
} // namespace

StandInRegistration::StandInRegistration()
{
    // COM must be initialised on this thread before a class object can be registered; the
    // destructor has the matching CoUninitialize.
    CoInitialize(nullptr);
    // Connection points keep the address of a record, and growing the vector would move the
    // records. Up to 16 controls per registration can be made without that.
    standIn.browsers.reserve(16);
    // Multiple use lets one registration serve several panes. On failure cookie is set to 0, which
    // is what ok() reports and what keeps the destructor from revoking.
    if (FAILED(CoRegisterClassObject(WebBrowserClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
        cookie = 0;
}

// The class is revoked first, so no further control can be made, and COM is shut down last, after
// the sites have been released.
StandInRegistration::~StandInRegistration()
{
    if (cookie)
        CoRevokeClassObject(cookie);
    for (StandInRecord& r : standIn.browsers)
        if (r.site) {
            // The log holds bare pointers, so overwriting it below would lose these references for
            // good.
            r.site->Release();
            r.site = nullptr;
        }
    // Also resets live and refuse, so a test that made the factory refuse does not affect the next
    // one.
    standIn = StandInLog();
    CoUninitialize();
}
