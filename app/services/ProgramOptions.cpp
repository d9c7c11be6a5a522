// Program options: loaded from Profile.dat once, taking over what older versions kept in the
// active shelf's BKSPROF.DAT, and written back through the profile writers.
#include "ProgramOptions.h"
#include "CommandIds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <stddef.h>
#include <string.h>
#include <limits.h>

// Fills the option records from the program's profile at start and writes them back later. The
// table kOptions drives both directions: each row ties a key to a field's offset, default and
// range, and its flags choose between the common path and a special rule. Throughout, P is the
// program's own profile and B the shelf's; settings still found in B are taken over and, in most
// cases, deleted there. LoadProgramOptions must run before SaveProgramOptions, because saving
// writes whatever the records hold at that moment.
ProgramOptionsRecord ProgramOptions;
RecentCommandListsRecord RecentCommandLists;
OptionCompanionsRecord OptionCompanions;
int (*ProgramOptionsCpuClock)(void) = GetCPUclockMHZ;

static const char kCommon[] = "common";

enum { OPT_INT, OPT_TEXT, OPT_STRUCT };
// These are bits, so one row can carry several. NOT_SAVED rows are still loaded, but the save loop
// passes over them.
enum {
    MOVED = 1,   // older versions kept it in BKSPROF.DAT
    SPECIAL = 2, // loaded by its own rule below
    NOT_SAVED = 4,
};

// The offset counts from the start of ProgramOptionsRecord. Default and range have a meaning for
// OPT_INT rows only, and size is used when a struct is written.
struct OptionEntry {
    const char* key;
    size_t offset;
    int kind;
    int size;
    int defaultValue;
    int minimum;
    int maximum;
    int flags;
};

// The field must be as wide as an int, because IntField reads and writes it through an int
// pointer. INT_MIN to INT_MAX as the range lets every value through.
#define INT_OPTION(key, field, def, lo, hi, flags)                                                           \
    {                                                                                                        \
        key, offsetof(ProgramOptionsRecord, field), OPT_INT, (int)sizeof(int), def, lo, hi, flags            \
    }
#define FLAG_OPTION(key, field, def, flags) INT_OPTION(key, field, def, 0, 1, flags)
// The field must be a char array of MAX_PATH, since the loader fills it with that limit whatever
// its real size.
#define TEXT_OPTION(key, field, flags)                                                                       \
    {                                                                                                        \
        key, offsetof(ProgramOptionsRecord, field), OPT_TEXT, MAX_PATH, 0, 0, 0, flags                       \
    }
#define STRUCT_OPTION(key, field, flags)                                                                     \
    {                                                                                                        \
        key, offsetof(ProgramOptionsRecord, field), OPT_STRUCT, (int)sizeof(ProgramOptionsRecord::field), 0, \
            0, 0, flags                                                                                      \
    }

// Everything behind the tool list, in record order (which is also the order of saving).
static const OptionEntry kOptions[] = {
    TEXT_OPTION("TextEditor", TextEditor, MOVED | SPECIAL),
    TEXT_OPTION("SoundRecorder", SoundRecorder, MOVED | SPECIAL),
    FLAG_OPTION("BHelp", BHelp, 1, MOVED),
    FLAG_OPTION("FiBh", FiBh, 1, 0),
    FLAG_OPTION("TiBh", TiBh, 1, 0),
    FLAG_OPTION("DspMenuBtn", DspMenuBtn, 1, 0),
    FLAG_OPTION("Animate", Animate, 1, MOVED),
    FLAG_OPTION("3dpaging", Paging3d, 1, 0),
    INT_OPTION("3dtype", Type3d, 0, 0, 3, 0),
    INT_OPTION("AnimateCnt", AnimateCnt, 4, 1, 100, MOVED | SPECIAL),
    FLAG_OPTION("AbmAni", AbmAni, 0, MOVED),
    INT_OPTION("AbmAniCnt", AbmAniCnt, 4, 1, 100, MOVED),
    FLAG_OPTION("BksAni", BksAni, 0, MOVED),
    INT_OPTION("BksAniCnt", BksAniCnt, 4, 1, 100, MOVED),
    FLAG_OPTION("FrameShadow", FrameShadow, 0, MOVED),
    INT_OPTION("JpegQuality", JpegQuality, 20, INT_MIN, INT_MAX, MOVED),
    INT_OPTION("JpegTnQuality", JpegTnQuality, -1, INT_MIN, INT_MAX, MOVED | SPECIAL | NOT_SAVED),
    INT_OPTION("j2kq", j2kq, 14, INT_MIN, INT_MAX, 0),
    STRUCT_OPTION("j2kopt", j2kopt, SPECIAL),
    STRUCT_OPTION("MenuFont", MenuFont, MOVED | SPECIAL),
    INT_OPTION("ImgWndType", ImgWndType, 0, 0, 2, MOVED),
    FLAG_OPTION("CntrScrn", CntrScrn, 1, MOVED),
    FLAG_OPTION("AdjustImg", AdjustImg, 1, 0),
    FLAG_OPTION("MoveToCenter", MoveToCenter, 1, MOVED),
    INT_OPTION("FulType", FulType, 0, 0, 2, MOVED),
    INT_OPTION("FulBkClr", FulBkClr, 0xFFFFFF, 0, INT_MAX, MOVED),
    FLAG_OPTION("FulEfct", FulEfct, 1, MOVED),
    FLAG_OPTION("ImageSnd", ImageSnd, 1, MOVED),
    FLAG_OPTION("Link", Link, 0, MOVED),
    FLAG_OPTION("FastThumb", FastThumb, 0, MOVED),
    FLAG_OPTION("Jpeg", Jpeg, 0, MOVED),
    FLAG_OPTION("UseXaudio", UseXaudio, 1, 0),
    FLAG_OPTION("Wizard", Wizard, 0, 0),
    FLAG_OPTION("pimoff", pimoff, 0, 0),
    FLAG_OPTION("OldEdit", OldEdit, 0, 0),
    FLAG_OPTION("OldPrnt", OldPrnt, 0, 0),
    FLAG_OPTION("OldMail", OldMail, 0, SPECIAL),
    FLAG_OPTION("OldDsp3", OldDsp3, 0, 0),
    FLAG_OPTION("DelLnkOrg", DelLnkOrg, 0, MOVED),
    FLAG_OPTION("IdMedia", IdMedia, 0, MOVED),
    FLAG_OPTION("TrashAbm", TrashAbm, 1, MOVED),
    FLAG_OPTION("DspDate", DspDate, 1, 0),
    FLAG_OPTION("TrashFolder", TrashFolder, 0, 0),
    FLAG_OPTION("AtrashFolder", AtrashFolder, 1, 0),
    FLAG_OPTION("InhSnd", InhSnd, 0, MOVED),
    INT_OPTION("MenuRec", MenuRec, 4, 0, 10, MOVED),
    INT_OPTION("JpegThumb", JpegThumb, -1, INT_MIN, INT_MAX, MOVED | SPECIAL | NOT_SAVED),
    INT_OPTION("menutype", menutype, 2, 0, 3, SPECIAL),
    FLAG_OPTION("easymenu", easymenu, 0, 0),
    FLAG_OPTION("ExtTab", ExtTab, 0, NOT_SAVED),
    FLAG_OPTION("abmexe", abmexe, 1, 0),
    INT_OPTION("siconw", siconw, 32, INT_MIN, INT_MAX, SPECIAL),
};

// The order must match the lists array in LoadRecentCommandLists and the indexes passed to
// SaveRecentCommandList, or lists would change places between runs.
static const char* const kRecentListKeys[3] = { "abm_menu", "bks_menu", "img_menu" };

static int* IntField(const OptionEntry& e)
{
    return (int*)((char*)&ProgramOptions + e.offset);
}

static char* FieldBytes(const OptionEntry& e)
{
    return (char*)&ProgramOptions + e.offset;
}

static int HasFile(const char* file)
{
    return file && file[0];
}

// A null or empty file name counts as a file without the key, so callers may pass a shelf profile
// that does not exist.
static int HasKey(const char* section, const char* key, const char* file)
{
    return HasFile(file) && ProfileHasKey(section, key, file);
}

static void DeleteKey(const char* section, const char* key, const char* file)
{
    // Testing first avoids a write to a file that never held the key.
    if (HasKey(section, key, file))
        WriteProfileText(section, key, nullptr, file);
}

static int SectionHasKeys(const char* section, const char* file)
{
    // The null key asks for the section's key names. Four bytes are too few for the whole list but
    // enough to see that there is one.
    char names[4] = "";
    return HasFile(file) && ReadProfileText(section, nullptr, "", names, sizeof(names), file) > 0 && names[0];
}

// P's value with the table's default and range; a key still in B wins and leaves B.
static int ReadMovedInt(const OptionEntry& e, const char* P, const char* B)
{
    int v = ReadProfileIntRange(kCommon, e.key, e.defaultValue, e.minimum, e.maximum, P);
    if ((e.flags & MOVED) && HasKey(kCommon, e.key, B)) {
        // P's value serves as the default for this read. With 6 in P and 9 in B the result is 9;
        // it reaches P at the next save, while B loses its key right away.
        v = ReadProfileIntRange(kCommon, e.key, v, e.minimum, e.maximum, B);
        DeleteKey(kCommon, e.key, B);
    }
    return v;
}

static void LoadBookshelfRectangles(const char* P)
{
    // A rectangle must be more than 64 wide and high to be kept: left 100 with right 164 is
    // emptied, with right 165 it stays. The explorer rectangle below is taken as stored.
    RECT& b = OptionCompanions.bookshelfRect;
    b.left = ReadProfileInt(kCommon, "Bookshelf_x1", 0, P);
    b.top = ReadProfileInt(kCommon, "Bookshelf_y1", 0, P);
    b.right = ReadProfileInt(kCommon, "Bookshelf_x2", 0, P);
    b.bottom = ReadProfileInt(kCommon, "Bookshelf_y2", 0, P);
    // 64-bit sums: a damaged profile may hold values near INT_MAX
    if ((long long)b.left + 64 >= b.right || (long long)b.top + 64 >= b.bottom || ProgramState.ViewerMode)
        SetRectEmpty(&b);
    RECT& t = OptionCompanions.explorerRect;
    t.left = ReadProfileInt(kCommon, "tv_x1", 0, P);
    t.top = ReadProfileInt(kCommon, "tv_y1", 0, P);
    t.right = ReadProfileInt(kCommon, "tv_x2", 0, P);
    t.bottom = ReadProfileInt(kCommon, "tv_y2", 0, P);
}

// Newest place first; an older copy that is taken leaves its file.
static void LoadSearchConditions(const char* P, const char* B)
{
    uint8_t* c = OptionCompanions.searchConditions;
    // A failed read leaves the data as it was, so clearing first makes "nothing stored" come out
    // as all zeros.
    memset(c, 0, SEARCH_CONDITIONS_SIZE);
    OptionCompanions.searchConditionsPresent = 0;
    if (HasFile(P) && ReadProfileStruct("search2", "SRCHSTRCT_0", c, SEARCH_CONDITIONS_SIZE, P)) {
        OptionCompanions.searchConditionsPresent = 1;
        return;
    }
    // Both older copies lie in section "search", and the shelf's is tried first. Setting the
    // present flag makes the next save store the taken one under "search2".
    const char* older[2] = { B, P };
    for (const char* file : older) {
        if (HasFile(file) && ReadProfileStruct("search", "SRCHSTRCT_0", c, SEARCH_CONDITIONS_SIZE, file)) {
            OptionCompanions.searchConditionsPresent = 1;
            DeleteKey("search", "SRCHSTRCT_0", file);
            return;
        }
    }
}

static void LoadViewerPrgList(const char* P)
{
    // The list of an earlier load is released first, so loading again starts from zero entries.
    FreePtr(&ProgramOptions.ViewerPrg);
    ProgramOptions.ViewerPrgCount = 0;
    for (int n = 0; n < VIEWERPRG_MAX && HasFile(P); n++) {
        char nameKey[16], pathKey[16];
        wsprintfA(nameKey, "name%d", n);
        wsprintfA(pathKey, "path%d", n);
        // Numbering must be unbroken and each tool needs both keys: with name0, path0 and name1
        // but no path1, the list ends after one tool.
        if (!ProfileHasKey("ViewerPrg", nameKey, P) || !ProfileHasKey("ViewerPrg", pathKey, P))
            break;
        ViewerPrgEntry* grown =
            (ViewerPrgEntry*)ReAllocPtr(ProgramOptions.ViewerPrg, (size_t)(n + 1) * sizeof(ViewerPrgEntry));
        if (!grown)
            break;
        // The pointer is replaced only once the larger block exists, so running out of memory
        // keeps the tools read so far.
        ProgramOptions.ViewerPrg = grown;
        ReadProfileText("ViewerPrg", nameKey, "", grown[n].name, MAX_PATH, P);
        ReadProfileText("ViewerPrg", pathKey, "", grown[n].path, MAX_PATH, P);
        // The count rises only after the entry is filled, so it never covers unread entries.
        ProgramOptions.ViewerPrgCount = n + 1;
    }
    // an empty list is still a block, so it can be copied and grown like a full one
    if (!ProgramOptions.ViewerPrg)
        ProgramOptions.ViewerPrg = (ViewerPrgEntry*)AllocPtr(0);
}

static void LoadMovedText(const OptionEntry& e, const char* P, const char* B)
{
    char* text = FieldBytes(e);
    text[0] = 0;
    if (HasFile(P))
        ReadProfileText(kCommon, e.key, "", text, MAX_PATH, P);
    // Unlike the numbers, a text in P wins over one in B. B is read only when P gave nothing, but
    // its key is removed either way.
    if (HasKey(kCommon, e.key, B)) {
        if (!text[0])
            ReadProfileText(kCommon, e.key, "", text, MAX_PATH, B);
        DeleteKey(kCommon, e.key, B);
    }
}

static void LoadMenuFont(const char* P, const char* B)
{
    LOGFONTA& font = ProgramOptions.MenuFont;
    // The default goes in first because a failed struct read leaves the font untouched.
    GetDefFont(&font, 16);
    if (HasFile(P) && ReadProfileStruct(kCommon, "MenuFont", &font, sizeof(font), P)) {
        // The stored bytes may fill the whole face name, so a terminator is forced into its last
        // place.
        font.lfFaceName[LF_FACESIZE - 1] = 0;
        return;
    }
    if (HasFile(B) && ReadProfileStruct(kCommon, "MenuFont", &font, sizeof(font), B)) {
        font.lfFaceName[LF_FACESIZE - 1] = 0;
        DeleteKey(kCommon, "MenuFont", B);
        // The font goes into P at once instead of waiting for the save at exit, since B's copy has
        // just been deleted.
        if (HasFile(P))
            WriteProfileStruct(kCommon, "MenuFont", &font, sizeof(font), P);
    }
}

// B first, then P, then the processor: four steps for every 800 MHz.
static int LoadAnimateCount(const OptionEntry& e, const char* P, const char* B)
{
    int v;
    if (HasKey(kCommon, e.key, P)) {
        v = ReadProfileIntRange(kCommon, e.key, 4, e.minimum, e.maximum, P);
    } else {
        // The clock is asked only when P has no key. 2400 MHz gives quotient 3 and 12 steps, while
        // 700 MHz or no clock function gives 4.
        int mhz = ProgramOptionsCpuClock ? ProgramOptionsCpuClock() : 0;
        int quotient = mhz / 800;
        // Comparing with a quarter of the maximum before multiplying avoids overflow: with a
        // maximum of 100, a quotient above 25 gives 100.
        v = quotient >= 1 ? (quotient > e.maximum / 4 ? e.maximum : 4 * quotient) : 4;
    }
    if (HasKey(kCommon, e.key, B)) {
        v = ReadProfileIntRange(kCommon, e.key, v, e.minimum, e.maximum, B);
        DeleteKey(kCommon, e.key, B);
    }
    return v;
}

// Older thumbnail settings: read once from whichever file still has them, then removed from both.
static int TakeOlderSetting(const char* key, const char* first, const char* second, int presentDefault)
{
    // -1 means that neither file has the key. presentDefault serves a key that exists but yields
    // no value, which for JpegThumb means 1.
    int v = -1;
    if (HasKey(kCommon, key, first))
        v = ReadProfileInt(kCommon, key, presentDefault, first);
    else if (HasKey(kCommon, key, second))
        v = ReadProfileInt(kCommon, key, presentDefault, second);
    DeleteKey(kCommon, key, first);
    DeleteKey(kCommon, key, second);
    return v;
}

static int Ws2Loads(void)
{
    // The library is loaded only to see whether it is there and is released at once. The answer
    // becomes the default of OldMail when P has no such key.
    HMODULE winsock = LoadLibraryA("Ws2_32.dll");
    if (!winsock)
        return 0;
    FreeLibrary(winsock);
    return 1;
}

static void LoadSpecialOption(const OptionEntry& e, const char* P, const char* B)
{
    const char* key = e.key;
    // Text rows are told apart by kind and share one rule; the others are matched by key. A new
    // SPECIAL row needs a branch here, or its field is never loaded.
    if (e.kind == OPT_TEXT) {
        LoadMovedText(e, P, B);
    } else if (strcmp(key, "AnimateCnt") == 0) {
        *IntField(e) = LoadAnimateCount(e, P, B);
    } else if (strcmp(key, "JpegTnQuality") == 0) {
        *IntField(e) = TakeOlderSetting(key, B, P, -1);
    } else if (strcmp(key, "JpegThumb") == 0) {
        *IntField(e) = TakeOlderSetting(key, P, B, 1);
    } else if (strcmp(key, "j2kopt") == 0) {
        // Defaults come first, so a missing or unreadable struct still leaves a complete set of
        // options for the encoder.
        GetDefaultJ2kOptions(ProgramOptions.j2kopt);
        if (HasFile(P))
            ReadProfileStruct(kCommon, key, ProgramOptions.j2kopt, sizeof(ProgramOptions.j2kopt), P);
        SetJ2kOptions(ProgramOptions.j2kopt); // the encoder writes with the kept options
    } else if (strcmp(key, "MenuFont") == 0) {
        LoadMenuFont(P, B);
    } else if (strcmp(key, "OldMail") == 0) {
        *IntField(e) = ReadProfileIntRange(kCommon, key, Ws2Loads(), 0, 1, P);
    } else if (strcmp(key, "menutype") == 0) {
        int v = ReadProfileIntRange(kCommon, key, e.defaultValue, e.minimum, e.maximum, P);
        *IntField(e) = v == 3 ? 2 : v; // the docked sheet is shown as the plain sheet
    } else if (strcmp(key, "siconw") == 0) {
        // Only the sizes 16, 32 and 48 are accepted, which a range cannot express: a stored 24
        // becomes 32.
        int v = ReadProfileInt(kCommon, key, e.defaultValue, P);
        *IntField(e) = v == 16 || v == 32 || v == 48 ? v : e.defaultValue;
    }
}

static void LoadRecentCommandLists(const char* P, const char* B)
{
    memset(&RecentCommandLists, 0, sizeof(RecentCommandLists));
    int* lists[3] = { RecentCommandLists.album, RecentCommandLists.bookshelf, RecentCommandLists.image };
    for (int l = 0; l < 3 && HasFile(P); l++) {
        for (int i = 0; i < RECENT_COMMAND_COUNT; i++) {
            char key[32];
            wsprintfA(key, "%s%d", kRecentListKeys[l], i);
            int id = ReadProfileInt("Menu", key, 0, P);
            // The first 0 or missing key ends a list, and the clearing above leaves the remaining
            // places at 0 as the end mark.
            if (id == 0)
                break;
            lists[l][i] = id;
        }
    }
    // The shelf's old lists are not taken over; the null key removes the whole section.
    if (SectionHasKeys("Menu", B))
        WriteProfileText("Menu", nullptr, nullptr, B);
}

void LoadProgramOptions(const char* shelfProfile)
{
    const char* P = ProgramState.ProfilePath;
    const char* B = shelfProfile;

    LoadBookshelfRectangles(P);
    ProgramOptions.PcdSize = ReadProfileIntRange(kCommon, "PcdSize", 0, 0, 6, P);
    // The stored size is also passed on here, since filling the record alone would not tell the
    // code behind SetPcdSize.
    SetPcdSize(ProgramOptions.PcdSize);
    LoadSearchConditions(P, B);
    for (int i = 0; i < KANREN_COUNT; i++) {
        char key[16];
        wsprintfA(key, "Kanren%d", i);
        ProgramOptions.Kanren[i][0] = 0;
        if (HasFile(P))
            ReadProfileText(kCommon, key, "", ProgramOptions.Kanren[i], MAX_PATH, P);
    }
    LoadViewerPrgList(P);
    for (const OptionEntry& e : kOptions) {
        // Every row without SPECIAL is an OPT_INT row, which is why IntField is right in the other
        // branch. A new text or struct row must carry SPECIAL, or an int would be written over its
        // first bytes.
        if (e.flags & SPECIAL)
            LoadSpecialOption(e, P, B);
        else
            *IntField(e) = ReadMovedInt(e, P, B);
    }
    LoadRecentCommandLists(P, B);
    OptionCompanions.bhlpwait = ReadProfileIntRange(kCommon, "bhlpwait", 800, 0, INT_MAX, P);
}

static void SaveRecentCommandList(int index, const int* list, const char* P)
{
    int n = 0;
    for (; n < RECENT_COMMAND_COUNT; n++) {
        int id = list[n];
        // plug-in ids change from run to run
        if (id == 0 || (id >= IDM_PLUGIN_FIRST && id <= IDM_PLUGIN_LAST))
            break;
        char key[32];
        wsprintfA(key, "%s%d", kRecentListKeys[index], n);
        WriteProfileInt("Menu", key, id, P);
    }
    // entries left from a longer list would come back at the next start
    for (; n < RECENT_COMMAND_COUNT; n++) {
        char key[32];
        wsprintfA(key, "%s%d", kRecentListKeys[index], n);
        DeleteKey("Menu", key, P);
    }
}

void SaveProgramOptions(int activeShelf)
{
    const char* P = ProgramState.ProfilePath;
    if (!HasFile(P))
        return;
    const RECT& b = OptionCompanions.bookshelfRect;
    WriteProfileInt(kCommon, "Bookshelf_x1", b.left, P);
    WriteProfileInt(kCommon, "Bookshelf_y1", b.top, P);
    WriteProfileInt(kCommon, "Bookshelf_x2", b.right, P);
    WriteProfileInt(kCommon, "Bookshelf_y2", b.bottom, P);
    const RECT& t = OptionCompanions.explorerRect;
    WriteProfileInt(kCommon, "tv_x1", t.left, P);
    WriteProfileInt(kCommon, "tv_y1", t.top, P);
    WriteProfileInt(kCommon, "tv_x2", t.right, P);
    WriteProfileInt(kCommon, "tv_y2", t.bottom, P);
    WriteProfileInt(kCommon, "activebks", activeShelf, P);
    WriteProfileInt(kCommon, "PcdSize", ProgramOptions.PcdSize, P);
    // Without this test the zeroed block would be stored and read back at the next start as real
    // search conditions.
    if (OptionCompanions.searchConditionsPresent)
        WriteProfileStruct("search2", "SRCHSTRCT_0", OptionCompanions.searchConditions,
                           SEARCH_CONDITIONS_SIZE, P);
    for (int i = 0; i < KANREN_COUNT; i++) {
        char key[16];
        wsprintfA(key, "Kanren%d", i);
        WriteProfileText(kCommon, key, ProgramOptions.Kanren[i], P);
    }
    // Tools are numbered from 0 without gaps, as LoadViewerPrgList needs, because it stops at the
    // first missing number.
    for (int n = 0; n < ProgramOptions.ViewerPrgCount && ProgramOptions.ViewerPrg; n++) {
        char key[16];
        wsprintfA(key, "name%d", n);
        WriteProfileText("ViewerPrg", key, ProgramOptions.ViewerPrg[n].name, P);
        wsprintfA(key, "path%d", n);
        WriteProfileText("ViewerPrg", key, ProgramOptions.ViewerPrg[n].path, P);
    }
    for (const OptionEntry& e : kOptions) {
        // Older settings such as JpegThumb were removed from both files while loading; writing
        // them here would bring them back.
        if (e.flags & NOT_SAVED)
            continue;
        // The kind picks the writer, so a row's kind must agree with its field. Structs are stored
        // as raw bytes at their full size, and changing such a struct's layout makes stored copies
        // unfit.
        if (e.kind == OPT_INT)
            WriteProfileInt(kCommon, e.key, *IntField(e), P);
        else if (e.kind == OPT_TEXT)
            WriteProfileText(kCommon, e.key, FieldBytes(e), P);
        else
            WriteProfileStruct(kCommon, e.key, FieldBytes(e), e.size, P);
    }
    SaveRecentCommandList(0, RecentCommandLists.album, P);
    SaveRecentCommandList(1, RecentCommandLists.bookshelf, P);
    SaveRecentCommandList(2, RecentCommandLists.image, P);
}
