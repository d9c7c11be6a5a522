// Dragging files out of the program by OLE: the data objects, drop sources and format enumerators of
// the two drags, the DROPFILES block and the drag feedback (sounds, automatic page turns, cursors).
#include "DragOut.h"
#include "AppMessages.h"
#include "BalloonHelp.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "Common.h"
#include <ole2.h>
#include <shlobj.h>
#include <new>
#include <string.h>

// Runs two OLE drags that differ in when the file list is made. DragFilesOut builds the DROPFILES
// block first and its data object hands out copies of it; DragSelectionOut notes only the caller's
// paths, and its data object asks the source window for a fresh block on each request, which comes
// back through OnRenderDragData. DoDragDrop drives both: it polls DragOutDropSource, whose
// GiveFeedback ends in GiveDragFeedback. Feedback and Selection are shared statics, set before
// DoDragDrop, so drags must not overlap. ProgramState.DragOutRunning is set around the drag and
// cleared by EndDrag.
DragOutHostRecord DragOutHost;

enum { DRAG_SOUND_DISTANCE = 10, DRAG_SOUND_INTERVAL_MS = 1000, FILE_LIST_ENTRIES = 5 };

// One drag's feedback state; one drag runs at a time.
struct DragFeedbackState {
    // Chooses between the single-file and the several-files cursors.
    int count;
    HWND source;
    // Cursor position at the previous feedback call, not at the previous sound.
    POINT last;
    DWORD lastSound;
    // Tick handed to the host's page-turn callbacks, which update it themselves.
    DWORD lastTurn;
    // Set once a drag sound was played; EndDrag plays the drop sound only then.
    int sounded;
};
static DragFeedbackState Feedback;

// The paths of the running DragSelectionOut, for the source window's render request.
static struct {
    int count;
    // Borrowed from the caller, whose array must stay valid until DragSelectionOut returns.
    const char* paths;
} Selection;

// Counts UTF-16 units, not bytes, so callers double the result.
static int WideLength(const char* path)
{
    return MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0); // with the terminator
}

// Works in two passes over the same paths, first measuring and then writing, so both must compute
// the same length for each path. The block is returned unlocked and belongs to the caller.
HGLOBAL BuildDropFilesBlock(int count, const char* paths, int wide)
{
    if (count <= 0 || !paths)
        return nullptr;
    // Two paths of 8 characters give 20 + 9 + 9 + 1 = 39 bytes in ANSI, and 20 + 18 + 18 + 2 = 58
    // bytes when wide.
    size_t size = DROPFILES_HEADER_SIZE;
    for (int i = 0; i < count; i++) {
        const char* path = paths + (size_t)i * MAX_PATH;
        size += wide ? (size_t)WideLength(path) * 2 : strlen(path) + 1;
    }
    // Room for the empty string that ends the list. It is not written below: GMEM_ZEROINIT has
    // already put it there, along with the header fields left unset.
    size += wide ? 2 : 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    uint8_t* bytes = (uint8_t*)GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    DROPFILES* head = (DROPFILES*)bytes;
    // Offset from the start of the block to the first path, which is where a receiver starts
    // reading.
    head->pFiles = DROPFILES_HEADER_SIZE;
    head->fWide = wide ? TRUE : FALSE;
    size_t at = DROPFILES_HEADER_SIZE;
    for (int i = 0; i < count; i++) {
        const char* path = paths + (size_t)i * MAX_PATH;
        if (wide) {
            int n = WideLength(path);
            MultiByteToWideChar(CP_ACP, 0, path, -1, (WCHAR*)(bytes + at), n);
            at += (size_t)n * 2;
        } else {
            size_t n = strlen(path) + 1;
            memcpy(bytes + at, path, n);
            at += n;
        }
    }
    GlobalUnlock(block);
    return block;
}

// CF_HDROP takes the default branch, so file lists travel as global memory.
DWORD GetTymedForFormat(UINT format)
{
    switch (format) {
    case CF_BITMAP: return TYMED_GDI;
    case CF_METAFILEPICT: return TYMED_MFPICT;
    case CF_ENHMETAFILE: return TYMED_ENHMF;
    default: return TYMED_HGLOBAL;
    }
}

// Between selection drags the count is 0, which makes BuildDropFilesBlock return null.
HGLOBAL RenderDropFilesHandle(void)
{
    return BuildDropFilesBlock(Selection.count, Selection.paths, IsWinNT());
}

// Answers the message that SelectionDataObject::GetData sends. The slot is a local variable of the
// sender, valid because SendMessage waits for this reply; a null in it makes the sender report
// failure.
LRESULT OnRenderDragData(HWND, UINT, WPARAM wp, LPARAM lp)
{
    HGLOBAL* slot = (HGLOBAL*)lp;
    if (slot)
        *slot = (UINT)wp == CF_HDROP ? RenderDropFilesHandle() : nullptr;
    return 0;
}

static void ResetFeedback(int count, HWND source)
{
    Feedback.count = count;
    Feedback.source = source;
    Feedback.last.x = Feedback.last.y = 0;
    Feedback.lastSound = 0;
    // Page turns are timed from the start of the drag, so one does not come due at the first
    // feedback call merely because an old tick was left over.
    Feedback.lastTurn = GetTickCount();
    Feedback.sounded = 0;
}

// In viewer mode only an album window may start a drag, and without an IsAlbumWindow callback none
// may.
static int CanStart(HWND source, int count, const char* paths)
{
    if (!source || count <= 0 || !paths)
        return 0;
    if (ProgramState.ViewerMode && !(DragOutHost.IsAlbumWindow && DragOutHost.IsAlbumWindow(source)))
        return 0;
    return 1;
}

// A missing host callback or a null window counts as "no", so callers need no checks of their own.
static int Is(HWND window, int (*test)(HWND))
{
    return test && window && test(window);
}

// Falls back to the system arrow when the program's cursor is not loaded.
static void SetDragCursor(int move)
{
    int slot = move ? (Feedback.count > 1 ? CUR_DRAGMOVE2 : CUR_DRAGMOVE)
                    : (Feedback.count > 1 ? CUR_DRAGCOPY2 : CUR_DRAGCOPY);
    HCURSOR cursor = ProgramState.Cursors[slot];
    SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
}

static void SetSystemCursor(LPCSTR id)
{
    SetCursor(LoadCursor(nullptr, id));
}

// Covers cell windows by the host's test, and the explorer window with its descendants at any
// depth by IsChild.
static int OverExplorer(HWND window)
{
    return Is(window, DragOutHost.IsExplorerCellWindow) ||
           (ProgramState.ExplorerWindow &&
            (window == ProgramState.ExplorerWindow || IsChild(ProgramState.ExplorerWindow, window)));
}

static int IsPictureWindow(HWND window)
{
    char name[256];
    return GetClassNameA(window, name, sizeof(name)) &&
           !lstrcmpiA(name, ProgramState.ClassNames[CLASS_IMAGE]);
}

// Called repeatedly by OLE during the drag. It returns S_OK on each path because the cursor has
// been set here; DRAGDROP_S_USEDEFAULTCURSORS would make OLE show its own.
static HRESULT GiveDragFeedback(DWORD effect)
{
    HideBalloonTip();
    POINT p;
    GetCursorPos(&p);
    int dx = p.x - Feedback.last.x, dy = p.y - Feedback.last.y;
    DWORD now = GetTickCount();
    // Compares squares to avoid a root: a move of (8, 7) gives 113 > 100 and may sound, while (6,
    // 8) gives exactly 100 and does not. The unsigned tick difference stays right when
    // GetTickCount wraps.
    if (dx * dx + dy * dy > DRAG_SOUND_DISTANCE * DRAG_SOUND_DISTANCE &&
        now - Feedback.lastSound > DRAG_SOUND_INTERVAL_MS) {
        PlaySoundEffect("drag.wav");
        Feedback.sounded = 1;
        Feedback.lastSound = now;
    }
    // Updated on each call, so the distance above measures speed: a slow drag made of small steps
    // stays silent however far it goes.
    Feedback.last = p;
    HWND w = WindowFromPoint(p);
    if (Is(w, DragOutHost.IsAlbumWindow)) {
        if (ProgramState.ViewerMode) {
            SetSystemCursor(IDC_NO);
            return S_OK;
        }
        // The callback may turn pages but sets no cursor, so control goes on to the own-window
        // branch below, which chooses one. The bookmark branch sets the hand and returns instead.
        if (DragOutHost.FeedbackOverAlbum)
            DragOutHost.FeedbackOverAlbum(w, p, &Feedback.lastTurn);
    } else if (Is(w, DragOutHost.IsBookmarkWindow)) {
        if (ProgramState.ViewerMode) {
            SetSystemCursor(IDC_NO);
            return S_OK;
        }
        if (DragOutHost.FeedbackOverBookmark)
            DragOutHost.FeedbackOverBookmark(w, &Feedback.lastTurn);
        HCURSOR hand = ProgramState.Cursors[CUR_HANDCUR];
        SetCursor(hand ? hand : LoadCursor(nullptr, IDC_ARROW));
        return S_OK;
    }
    if (w && IsOwnWindow(w)) {
        // Over the program's own windows the source decides. Explorer cells copy to anything
        // outside the explorer; a drag still over its source window gets an arrow, a refusal or
        // the move cursor by kind of window; other pairs show a move with Shift held or from a
        // bookmark, else a copy.
        if (ProgramState.ViewerMode)
            SetSystemCursor(IDC_NO);
        else if (Is(Feedback.source, DragOutHost.IsExplorerCellWindow)) {
            if (OverExplorer(w))
                SetSystemCursor(IDC_NO);
            else
                SetDragCursor(0);
        } else if (w == Feedback.source) {
            if (IsPictureWindow(w))
                SetSystemCursor(IDC_ARROW);
            else if (w == ProgramState.BookshelfWindow)
                SetSystemCursor(IDC_NO);
            else
                SetDragCursor(1);
        } else
            SetDragCursor(GetKeyState(VK_SHIFT) < 0 || Is(Feedback.source, DragOutHost.IsBookmarkWindow));
        return S_OK;
    }
    // Outside the program a bookshelf drag shows the copy cursor whatever effect the target
    // reports.
    if (Feedback.source == ProgramState.BookshelfWindow)
        SetDragCursor(0);
    else
        SetDragCursor(effect == DROPEFFECT_MOVE);
    return S_OK;
}

// IUnknown of an object with one interface, made with new and deleted at its last release.
template <class Interface, const IID& InterfaceId>
class RefCounted : public Interface {
  public:
    // Must be virtual, since Release deletes through this base and the derived destructors free
    // media, formats and the owner reference.
    virtual ~RefCounted() {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InterfaceId)) {
            *out = this;
            // Each pointer handed out carries its own reference, which the receiver has to
            // release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef(void) override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release(void) override
    {
        // Kept in a local because refs_ must not be read once the object has deleted itself.
        ULONG n = --refs_;
        if (!n)
            delete this;
        return n;
    }

  private:
    // Starts at 1 for the creator, who therefore calls Release once instead of AddRef first.
    ULONG refs_ = 1;
};

// The format enumerator of both data objects; the selection's variant keeps its data object alive.
class FormatEnumerator final : public RefCounted<IEnumFORMATETC, IID_IEnumFORMATETC> {
  public:
    FormatEnumerator(const FORMATETC* formats, int count, int position, IUnknown* owner, int selection)
        : count_(count), position_(position), owner_(owner), selection_(selection)
    {
        // A private copy, so formats added to the data object later do not change a running
        // enumeration.
        formats_ = count > 0 ? (FORMATETC*)AllocPtr(sizeof(FORMATETC) * (size_t)count) : nullptr;
        if (formats_)
            memcpy(formats_, formats, sizeof(FORMATETC) * (size_t)count);
        // Only the selection's enumerator gets an owner; the reference is given back in the
        // destructor, also when the copy above failed.
        if (owner_)
            owner_->AddRef();
    }
    ~FormatEnumerator()
    {
        FreePtr(&formats_);
        if (owner_)
            owner_->Release();
    }
    // A constructor cannot return a failure, so creators must ask this before handing the object
    // out. An empty format list counts as made.
    int Made(void) const { return count_ <= 0 || formats_ != nullptr; }

    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, FORMATETC* array, ULONG* fetched) override
    {
        // The variants check their arguments differently: for the selection, reaching the end
        // gives S_FALSE before the array is even looked at.
        if (selection_) {
            if (!formats_ || position_ >= count_)
                return S_FALSE;
            if (!array)
                return wanted == 1 ? S_FALSE : E_POINTER;
        } else if (!wanted || !array || position_ >= count_ || (!fetched && wanted > 1))
            return S_FALSE;
        ULONG n = 0;
        while (n < wanted && position_ < count_)
            array[n++] = formats_[position_++];
        if (fetched)
            *fetched = n;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG n) override
    {
        if (!selection_) {
            if (position_ + (int)n >= count_)
                return S_FALSE;
            position_ += (int)n;
            return S_OK;
        }
        // The selection's variant moves first and then clamps. With its one format, Skip(1) from
        // the start lands on 1 and succeeds; Skip(2) is pulled back to 1 and gives S_FALSE.
        position_ += (int)n;
        if (position_ > count_) {
            position_ = count_;
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset(void) override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override
    {
        if (!out)
            return selection_ ? E_POINTER : S_FALSE;
        // The clone continues from the current position, with its own format array and its own
        // reference to the owner.
        FormatEnumerator* copy =
            new (std::nothrow) FormatEnumerator(formats_, count_, position_, owner_, selection_);
        if (!copy || !copy->Made()) {
            // Direct deletion is right here because nobody else holds the new object yet; deleting
            // null does nothing.
            delete copy;
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        *out = copy;
        return S_OK;
    }

  private:
    FORMATETC* formats_;
    int count_, position_;
    IUnknown* owner_;
    int selection_;
};

// The data object of DragFilesOut: up to five (format, medium) entries; the file list is prepared.
class FileListDataObject final : public RefCounted<IDataObject, IID_IDataObject> {
  public:
    // The block is only borrowed: the destructor leaves it alone and DragFilesOut frees it.
    FileListDataObject(HGLOBAL block) : count_(0), block_(block) {}
    ~FileListDataObject()
    {
        for (int i = 0; i < count_; i++)
            ReleaseStgMedium(&media_[i]);
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override
    {
        if (!request || !medium)
            return E_INVALIDARG;
        // An entry must equal the request in format, aspect and medium kind.
        for (int i = 0; i < count_; i++) {
            const FORMATETC& f = formats_[i];
            if (f.cfFormat != request->cfFormat || f.dwAspect != request->dwAspect ||
                f.tymed != request->tymed)
                continue;
            ZeroMemory(medium, sizeof(*medium));
            medium->tymed = f.tymed;
            // Other formats can be stored through SetData, but only the file list is ever
            // delivered.
            if (f.cfFormat != CF_HDROP)
                return DV_E_FORMATETC;
            // Taken from block_ and not from the stored medium, whose handle DragFilesOut leaves
            // null. Each request gets its own copy.
            medium->hGlobal = CopyBlock(block_);
            return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
        }
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* request, STGMEDIUM* medium) override
    {
        return request && medium ? E_NOTIMPL : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override
    {
        if (!request)
            return S_FALSE;
        if (!(request->dwAspect & DVASPECT_CONTENT))
            return DV_E_DVASPECT;
        for (int i = 0; i < count_; i++)
            if (formats_[i].tymed & request->tymed)
                return S_OK;
        return DV_E_TYMED;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override
    {
        // The object keeps the medium and releases it later, so it accepts only calls that hand
        // over ownership.
        if (!release)
            return E_FAIL;
        if (!format || !medium)
            return E_INVALIDARG;
        int i = 0;
        while (i < count_ && formats_[i].cfFormat != format->cfFormat)
            i++;
        // A format already present is replaced and its old medium released first. A new one takes
        // the next entry, and a sixth distinct format is refused.
        if (i == count_) {
            if (count_ >= FILE_LIST_ENTRIES)
                return E_OUTOFMEMORY;
            count_++;
        } else
            ReleaseStgMedium(&media_[i]);
        formats_[i] = *format;
        media_[i] = *medium;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (direction != DATADIR_GET)
            return OLE_S_USEREG;
        // No owner is passed: the enumerator works on its copied formats and does not keep this
        // object alive.
        FormatEnumerator* e = new (std::nothrow) FormatEnumerator(formats_, count_, 0, nullptr, 0);
        if (!e || !e->Made()) {
            delete e;
            return E_OUTOFMEMORY;
        }
        *out = e;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  private:
    // the receiver frees the copy
    static HGLOBAL CopyBlock(HGLOBAL block)
    {
        // A null block gives size 0, which skips the lock and returns null; GetData reports that
        // as out of memory.
        SIZE_T size = block ? GlobalSize(block) : 0;
        const void* from = size ? GlobalLock(block) : nullptr;
        if (!from)
            return nullptr;
        HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
        void* to = copy ? GlobalLock(copy) : nullptr;
        if (to) {
            memcpy(to, from, size);
            GlobalUnlock(copy);
        } else if (copy) {
            // The new block is freed when it cannot be locked, so a half-made copy never reaches
            // the receiver.
            GlobalFree(copy);
            copy = nullptr;
        }
        GlobalUnlock(block);
        return copy;
    }
    int count_;
    FORMATETC formats_[FILE_LIST_ENTRIES];
    STGMEDIUM media_[FILE_LIST_ENTRIES];
    HGLOBAL block_;
};

// The data object of DragSelectionOut: CF_HDROP, rendered by the source window on each request.
class SelectionDataObject final : public RefCounted<IDataObject, IID_IDataObject> {
  public:
    SelectionDataObject(HWND source) : source_(source)
    {
        format_.cfFormat = CF_HDROP;
        format_.ptd = nullptr;
        format_.dwAspect = DVASPECT_CONTENT;
        format_.lindex = -1;
        format_.tymed = GetTymedForFormat(CF_HDROP);
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override
    {
        if (!request || !medium)
            return E_INVALIDARG;
        if (request->cfFormat != format_.cfFormat)
            return DV_E_FORMATETC;
        HGLOBAL handle = nullptr;
        // Synchronous, so the window has filled the local handle by the time this returns. The
        // source window must therefore outlive the drag.
        SendMessageA(source_, UM_RENDERDRAGDATA, request->cfFormat, (LPARAM)&handle);
        if (!handle)
            return STG_E_MEDIUMFULL;
        // Clearing the medium leaves pUnkForRelease null, which by OLE's rules makes the receiver
        // free the handle.
        ZeroMemory(medium, sizeof(*medium));
        medium->tymed = GetTymedForFormat(request->cfFormat);
        medium->hGlobal = handle;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override
    {
        return request && request->cfFormat == format_.cfFormat ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        // Passing this as owner keeps the data object alive as long as the enumerator, and the
        // last argument selects its other argument checks.
        FormatEnumerator* e = new (std::nothrow) FormatEnumerator(&format_, 1, 0, this, 1);
        if (!e || !e->Made()) {
            delete e;
            return E_OUTOFMEMORY;
        }
        *out = e;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_NOCONNECTION; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  private:
    FORMATETC format_;
    HWND source_;
};

// Both drop sources: the drag goes on while the starting button is held.
class DragOutDropSource final : public RefCounted<IDropSource, IID_IDropSource> {
  public:
    explicit DragOutDropSource(DWORD button) : button_(button) {}
    // Escape wins over the buttons. Otherwise only the starting button counts: a right-button drag
    // goes on while MK_RBUTTON is set, whatever the left button does.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return keys & button_ ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override { return GiveDragFeedback(effect); }

  private:
    DWORD button_;
};

// Called after DoDragDrop has returned, for drops and cancelled drags alike.
static void EndDrag(void)
{
    if (Feedback.sounded)
        PlaySoundEffect("drop.wav");
    ProgramState.DragOutRunning = 0;
}

void DragFilesOut(HWND source, int count, const char* paths)
{
    // a caller may have set the running flag already: a drag that cannot start ends it too
    HGLOBAL block = CanStart(source, count, paths) ? BuildDropFilesBlock(count, paths, IsWinNT()) : nullptr;
    if (!block) {
        ProgramState.DragOutRunning = 0;
        return;
    }
    ResetFeedback(count, source);
    ProgramState.DragOutRunning = 1;
    FileListDataObject* data = new (std::nothrow) FileListDataObject(block);
    // Not attempted without a data object, so a non-null drop source below implies that both
    // exist.
    DragOutDropSource* drop = data ? new (std::nothrow) DragOutDropSource(MK_LBUTTON) : nullptr;
    if (drop) {
        FORMATETC format = { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        STGMEDIUM medium = {};
        medium.tymed = TYMED_HGLOBAL;
        // Registers the format only, so that targets can find CF_HDROP; the medium has no handle
        // because GetData copies the block. TRUE is required, as SetData refuses anything else.
        data->SetData(&format, &medium, TRUE);
        DWORD effect = 0;
        // Returns only when the drag is over, so the releases and the freeing of the block below
        // come after it.
        DoDragDrop(data, drop, DROPEFFECT_COPY, &effect);
    }
    if (drop)
        drop->Release();
    if (data)
        data->Release();
    GlobalFree(block);
    EndDrag();
}

int DragSelectionOut(HWND source, int count, const char* paths)
{
    if (!CanStart(source, count, paths))
        return -1;
    // Must be in place before DoDragDrop, because a target can ask for the data while the drag is
    // still moving.
    Selection.count = count;
    Selection.paths = paths;
    ResetFeedback(count, source);
    SelectionDataObject* data = new (std::nothrow) SelectionDataObject(source);
    if (!data)
        return -1;
    // The button held now decides which release will end the drag; the left one is assumed unless
    // the right one is down.
    DWORD button = GetAsyncKeyState(VK_RBUTTON) < 0 ? MK_RBUTTON : MK_LBUTTON;
    DragOutDropSource* drop = new (std::nothrow) DragOutDropSource(button);
    if (!drop) {
        data->Release();
        return -1;
    }
    ProgramState.DragOutRunning = 1;
    DWORD effect = 0;
    HRESULT hr = DoDragDrop(data, drop, DROPEFFECT_COPY, &effect);
    drop->Release();
    data->Release();
    // Cleared before the caller regains its array, so a late render request gets null instead of
    // reading old paths.
    Selection.count = 0;
    Selection.paths = nullptr;
    EndDrag();
    // A drop that the target answered with no effect returns 0, which differs from the -1 of a
    // cancelled drag.
    return hr == DRAGDROP_S_DROP ? (int)effect : -1;
}
