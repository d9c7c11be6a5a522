// The printer maker's print-matching and driver-settings libraries, used when they are installed:
// whether a picture carries print-matching data, its corrected renditions, and the driver option.
#include "PrintCentre.h"
#include "ProgramOptions.h"
#include "Common.h"
#include <winspool.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>

// The calling convention and parameters have to match the libraries exactly, since the functions
// are found at run time and the compiler cannot check them. A wrong one would upset the stack in
// the 32-bit build.
typedef int(__stdcall* PimOpen)(const char*, void**);
typedef int(__stdcall* PimHandle)(void*);
typedef int(__stdcall* PimInt)(void*, int);
typedef int(__stdcall* PimIntOut)(void*, int*);
typedef int(__stdcall* PimCountMode)(void*, int*, int);
typedef int(__stdcall* PimLine)(void*, void*);
typedef int(__stdcall* YccBegin)(const char*, int*, int*);
typedef int(__stdcall* YccLine)(void*, int*);
typedef void(__stdcall* DecodeEnd)(void);
typedef int(__stdcall* TiffBegin)(const char*, int*, int*, int*, int*);

// A looked-up function as its own type (through an untyped pointer, as the lookup gives no type).
template <class F>
static F As(FARPROC p)
{
    // A null lookup stays null through both casts, so callers can test the typed pointer.
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

// The static is set on the first call and keeps its value, even a failed load. A library installed
// while the program runs is therefore noticed only after a restart.
static HMODULE PimLibrary(void)
{
    static HMODULE module = LoadLibraryA("EPPIM2.DLL");
    return module;
}

// The library's functions are looked up by number, not by name. Without the library each lookup
// gives null, which callers treat as the feature being absent.
static FARPROC Ordinal(int n)
{
    HMODULE m = PimLibrary();
    return m ? GetProcAddress(m, MAKEINTRESOURCEA(n)) : nullptr;
}

// Returns 1 for JPEG, 2 for TIFF and 0 for anything else, ignoring case. GetPimCorrectedDib picks
// its decoder by this number.
static int PimExtension(const char* path)
{
    const char* ext = GetFileExtension(path);
    if (!ext)
        return 0;
    if (!_stricmp(ext, "jpg") || !_stricmp(ext, "jpe") || !_stricmp(ext, "jpeg"))
        return 1;
    if (!_stricmp(ext, "tif") || !_stricmp(ext, "tiff"))
        return 2;
    return 0;
}

// Results 0 to 7 let the work go on; negative values and those above 7 stop it.
int PimResultOk(int result)
{
    return result >= 0 && result <= 7;
}

// Opens the picture just to see the result. Only exactly 0 counts as having the data, but a
// positive result also leaves a handle, so both are closed.
int HasPimData(const char* path)
{
    if (!path || CheckFileExistence(path) != 1 || !PimExtension(path))
        return 0;
    PimOpen open = As<PimOpen>(Ordinal(1));
    PimHandle close = As<PimHandle>(Ordinal(2));
    if (!open || !close)
        return 0;
    char copy[MAX_PATH];
    lstrcpynA(copy, path, MAX_PATH);
    void* h = nullptr;
    int r = open(copy, &h);
    if (r >= 0)
        close(h);
    return r == 0;
}

// Decodes the file, passes its lines through the library and returns a new 24-bit DIB, or null on
// any failure. The caller owns the block. A non-zero rendition selects mode 200 in place of 100.
void* GetPimCorrectedDib(const char* path, int rendition)
{
    if (ProgramOptions.pimoff || !path)
        return nullptr;
    int kindOfFile = PimExtension(path);
    PimOpen open = As<PimOpen>(Ordinal(1));
    PimHandle close = As<PimHandle>(Ordinal(2)), endFeed = As<PimHandle>(Ordinal(6)),
              endOut = As<PimHandle>(Ordinal(10));
    PimInt source = As<PimInt>(Ordinal(3)), setKind = As<PimInt>(Ordinal(25));
    PimIntOut getKind = As<PimIntOut>(Ordinal(23));
    PimCountMode start = As<PimCountMode>(Ordinal(4)), startOut = As<PimCountMode>(Ordinal(7));
    PimLine feed = As<PimLine>(Ordinal(5)), take = As<PimLine>(Ordinal(8)), write = As<PimLine>(Ordinal(9));
    // All entry points are checked before the file is opened, so a library with some missing is
    // never used halfway.
    if (!kindOfFile || !open || !close || !endFeed || !endOut || !source || !setKind || !getKind || !start ||
        !startOut || !feed || !take || !write)
        return nullptr;
    char copy[MAX_PATH];
    lstrcpynA(copy, path, MAX_PATH);
    void* h = nullptr;
    int r = open(copy, &h);
    if (r != 0) {
        // A positive result refuses the picture but still leaves an open handle; a negative one
        // leaves none.
        if (r > 0)
            close(h);
        return nullptr;
    }
    void* dib = nullptr;
    std::vector<unsigned char> lines;
    int ok = 0, width = 0, height = 0, rowBytes = 0, kind = 0;
    // Runs once. Each break jumps to the common end, which closes the handle and frees the DIB
    // unless ok was set.
    do {
        if (getKind(h, &kind) < 0 || (kind != 2 && kind != 4 && kind != 6))
            break;
        int more = 0;
        if (kindOfFile == 1) {
            HMODULE exif = LoadLibraryA("EpExifUtil.dll");
            YccBegin begin = exif ? As<YccBegin>(GetProcAddress(exif, "BeginYccDecode")) : nullptr;
            YccLine line = exif ? As<YccLine>(GetProcAddress(exif, "GetYccLine")) : nullptr;
            DecodeEnd end = exif ? As<DecodeEnd>(GetProcAddress(exif, "EndYccDecode")) : nullptr;
            if (!begin || !line || !end || begin(copy, &width, &height) != 0 || width <= 0 || height <= 0) {
                if (exif)
                    FreeLibrary(exif);
                break;
            }
            // These rows are packed without padding, while the TIFF branch rounds them up to 4
            // bytes. For a width of 5 that is 15 bytes here and 16 there, so later code has to
            // step by rowBytes and not by the DIB's stride.
            rowBytes = width * 3;
            lines.resize((size_t)rowBytes * height);
            // The first decoded line goes into the last row, giving the bottom-up order of a DIB
            // with positive height. Decoding stops once more is 0, after that line has been
            // stored.
            for (int y = height - 1; y >= 0; y--)
                if (line(&lines[(size_t)y * rowBytes], &more) != 0 || !more)
                    break;
            end();
            FreeLibrary(exif);
            if (source(h, 601) < 0)
                break;
        } else {
            HMODULE tiff = LoadLibraryA("EpTiffUtil.dll");
            TiffBegin begin = tiff ? As<TiffBegin>(GetProcAddress(tiff, "BeginTiffDecode")) : nullptr;
            YccLine line = tiff ? As<YccLine>(GetProcAddress(tiff, "GetTiffLine")) : nullptr;
            DecodeEnd end = tiff ? As<DecodeEnd>(GetProcAddress(tiff, "EndTiffDecode")) : nullptr;
            // Starts as refused, so a decoder that does not set the value is taken as declining
            // the file.
            int refuse = 1, order = 0;
            if (!begin || !line || !end || begin(copy, &width, &height, &refuse, &order) != 0 || refuse ||
                width <= 0 || height <= 0) {
                if (tiff)
                    FreeLibrary(tiff);
                break;
            }
            rowBytes = (width * 3 + 3) & ~3;
            lines.resize((size_t)rowBytes * height);
            for (int k = 0; k < height; k++) {
                int y = order == 1 ? height - 1 - k : k;
                if (line(&lines[(size_t)y * rowBytes], &more) != 0 || !more)
                    break;
            }
            end();
            FreeLibrary(tiff);
            if (source(h, 602) < 0)
                break;
        }
        setKind(h, kind);
        int mode = rendition ? 200 : 100, count = height;
        r = start(h, &count, mode);
        if (!PimResultOk(r))
            break;
        // Result 2 asks for a pass over the whole picture before any output, so all lines are fed
        // first. A feed result of 6 ends that pass early.
        if (r == 2) {
            for (int y = 0; y < height; y++)
                if (feed(h, &lines[(size_t)y * rowBytes]) == 6)
                    break;
            if (!PimResultOk(endFeed(h)))
                break;
        }
        // Sets count to the number of output rows, which may differ from height. It sizes the DIB,
        // so zero or less has to stop here.
        if (!PimResultOk(startOut(h, &count, mode)) || count <= 0)
            break;
        // DIB rows are multiples of 4 bytes: a width of 5 gives 15 + 3 = 18, masked to 16.
        int stride = (width * 3 + 3) & ~3;
        dib = AllocPtr(40 + (size_t)stride * count);
        if (!dib)
            break;
        BITMAPINFOHEADER* bh = (BITMAPINFOHEADER*)dib;
        bh->biSize = 40;
        bh->biWidth = width;
        bh->biHeight = count;
        bh->biPlanes = 1;
        bh->biBitCount = 24;
        bh->biSizeImage = stride * count;
        unsigned char* bits = (unsigned char*)dib + 40;
        int written = 0, failed = 0;
        // One source line can yield no, one or several output lines: take returns how many are
        // ready and write fetches them one by one. The check against count keeps the writing
        // inside the allocated rows.
        for (int y = 0; y < height && !failed; y++) {
            int n = take(h, &lines[(size_t)y * rowBytes]);
            if (n == -1005 || n == -1007 || n == -1009 || n < 0) {
                failed = 1;
                break;
            }
            for (int k = 0; k < n && written < count; k++, written++) {
                int w = write(h, bits + (size_t)written * stride);
                if (w == -1005 || w == -1009) {
                    failed = 1;
                    break;
                }
            }
        }
        if (failed || !PimResultOk(endOut(h)))
            break;
        // Swaps the first and third byte of each pixel, since a 24-bit DIB stores blue first.
        // Bytes 10, 20, 30 become 30, 20, 10. The padding at the row end is left alone.
        for (int y = 0; y < count; y++)
            for (int x = 0; x < width; x++) {
                unsigned char* p = bits + (size_t)y * stride + x * 3;
                unsigned char t = p[0];
                p[0] = p[2];
                p[2] = t;
            }
        // Reached only when every stage succeeded; otherwise the DIB is freed below and null is
        // returned.
        ok = 1;
    } while (0);
    close(h);
    if (!ok)
        FreePtr(&dib);
    return dib;
}

typedef int(__stdcall* DmOpen)(const char*, const char*, int, DEVMODEA*, void**);
typedef int(__stdcall* DmGet)(void*, int, void*);
typedef int(__stdcall* DmRange)(void*, int, struct DriverRangeRecord*);
typedef int(__stdcall* DmSet)(void*, int, int);
typedef int(__stdcall* DmDevMode)(void*, DEVMODEA*);
typedef int(__stdcall* DmClose)(void*);

// The range record: count, element size and the address of the values in a 4-byte word; the
// 64-bit build keeps the full address beside the record.
struct DriverRangeRecord {
    int16_t count;
    int16_t size;
    // Holds only the low 32 bits of the buffer's address, which is the whole address in the 32-bit
    // build.
    uint32_t values;
#ifdef _WIN64
    void* fullValues;
#endif
};
static_assert(offsetof(DriverRangeRecord, values) == 4, "layout");

// Looks in the system directory, then beside the printer's driver. On success out holds the full
// path; it needs room for MAX_PATH characters.
static int FindDriverSettingsLibrary(const char* printerName, char* out)
{
    GetSystemDirectoryA(out, MAX_PATH);
    CatPath(out, "EPSET32.DLL");
    if (CheckFileExistence(out) == 1)
        return 1;
    HANDLE printer;
    if (!OpenPrinterA((char*)printerName, &printer, nullptr))
        return 0;
    DWORD need = 0;
    // The first call has no buffer and only reports the size needed; the second one fills the
    // buffer.
    GetPrinterDriverA(printer, nullptr, 2, nullptr, 0, &need);
    std::vector<unsigned char> buf(need ? need : 1);
    int found = 0;
    if (need && GetPrinterDriverA(printer, nullptr, 2, buf.data(), need, &need)) {
        const char* driver = ((DRIVER_INFO_2A*)buf.data())->pDriverPath;
        if (driver) {
            lstrcpynA(out, driver, MAX_PATH);
            // Keeps the driver's folder and replaces just the file name after the last backslash.
            char* name = strrchr(out, '\\');
            if (name) {
                lstrcpyA(name + 1, "EPSET32.DLL");
                found = CheckFileExistence(out) == 1;
            }
        }
    }
    ClosePrinter(printer);
    return found;
}

// Asks the driver library to set item 201 to 6 and writes the changed settings into the caller's
// DEVMODE. Returns 1 only if that last step succeeded, and 0 when the library or the value is not
// available.
int SetEpsonDriverOption(const char* printerName, const char* portName, PRINTDLGA* pd)
{
    char library[MAX_PATH];
    if (!printerName || !*printerName || !pd || !pd->hDevMode ||
        !FindDriverSettingsLibrary(printerName, library))
        return 0;
    HMODULE m = LoadLibraryA(library);
    if (!m)
        return 0;
    DmOpen open = As<DmOpen>(GetProcAddress(m, "EPDM_Open"));
    DmGet getData = As<DmGet>(GetProcAddress(m, "EPDM_GetData"));
    DmRange getRange = As<DmRange>(GetProcAddress(m, "EPDM_GetRange"));
    DmSet setData = As<DmSet>(GetProcAddress(m, "EPDM_SetData"));
    DmDevMode getDevMode = As<DmDevMode>(GetProcAddress(m, "EPDM_GetDevMode"));
    DmClose close = As<DmClose>(GetProcAddress(m, "EPDM_Close"));
    int result = 0;
    if (open && getData && getRange && setData && getDevMode && close) {
        void* h = nullptr;
        DEVMODEA* dm = (DEVMODEA*)GlobalLock(pd->hDevMode);
        // The DEVMODE is locked only for this call, as the movable block must be unlocked again
        // whether opening works or not.
        int opened = open(printerName, portName ? portName : "", 2, dm, &h) == 0;
        GlobalUnlock(pd->hDevMode);
        if (opened) {
            unsigned char data[8] = {};
            int16_t first = 0, second = 0;
            int itemOk = getData(h, 70, data) == 0;
            // The 16-bit values at bytes 0 and 6 have to be 1 and 2, or the option is left
            // untouched. Copying them avoids unaligned reads.
            memcpy(&first, data, 2);
            memcpy(&second, data + 6, 2);
            itemOk = itemOk && first == 1 && second == 2;
            DriverRangeRecord range = {};
            if (itemOk && getRange(h, 201, &range) == 0 && range.count > 0 && range.size > 0) {
                // The first range call gave only count and element size, so 4 values of 2 bytes
                // need 8 bytes here. The second call then fills this buffer through the address
                // put into the record.
                std::vector<unsigned char> values((size_t)range.count * range.size);
                range.values = AddressWord(values.data());
#ifdef _WIN64
                range.fullValues = values.data();
#endif
                itemOk = getRange(h, 201, &range) == 0;
                int six = 0;
                // The option is set only if the driver itself lists 6 among the permitted values.
                for (int i = 0; itemOk && i < range.count; i++) {
                    int16_t v;
                    memcpy(&v, &values[(size_t)i * range.size], 2);
                    six |= v == 6;
                }
                itemOk = itemOk && six;
            } else {
                itemOk = 0;
            }
            if (itemOk && setData(h, 201, 6) == 0) {
                // Locked again because the pointer from the first lock may no longer hold after
                // the unlock.
                dm = (DEVMODEA*)GlobalLock(pd->hDevMode);
                result = getDevMode(h, dm) > 0;
                GlobalUnlock(pd->hDevMode);
            }
            // The handle has to be closed while the library is still loaded, before FreeLibrary
            // below.
            close(h);
        }
    }
    FreeLibrary(m);
    return result;
}
