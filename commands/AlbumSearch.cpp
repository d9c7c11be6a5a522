// The search walks: albums in shelf order (never the trash album), items in order, each with an
// existing picture file; albums not in memory are read for the walk and let go afterwards.
#include "AlbumSearch.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemMoves.h"
#include "AlbumItemSounds.h"
#include "AlbumLock.h"
#include "AlbumCreation.h"
#include "AlbumFrameCount.h"
#include "AlbumView.h"
#include "FolderListing.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <unordered_map>
#include <vector>

// Runs the three picture searches and keeps their hits in the global SearchHits, as album, item
// and group numbers rather than pointers. Each Run function drops the old hits and gives WalkScope
// a visit function, which is called for the pictures in scope and stops the walk by returning 0.
// The memo and file name visits test the conditions in SearchState and add hits at once; the
// search for identical pictures only collects entries during the walk and compares files
// afterwards. SearchState must be filled before a run, and its words must stay allocated until the
// run ends.
SearchConditions SearchState = { 0, 0, nullptr, nullptr, 0, 0, { 0, 0, 0 }, { 0, 0, 0 }, "", "", -1, -1 };
SearchHitList SearchHits;
HWND SearchResultWindow;

void FreeSearchHits(void)
{
    FreePtr(&SearchHits.hits);
    SearchHits.count = 0;
}

static int AddHit(int album, int item, int group)
{
    size_t need = (size_t)(SearchHits.count + 1) * sizeof(SearchHit);
    SearchHit* grown = (SearchHit*)ReAllocPtr2(SearchHits.hits, need, 0x3000);
    // The new block is stored only on success, so after a failure SearchHits still holds the
    // pointer and count it had before.
    if (!grown)
        return 0;
    SearchHits.hits = grown;
    SearchHits.hits[SearchHits.count++] = { album, item, group };
    return 1;
}

// A word is a whole line, spaces included: "red car\r\n\r\ndog" counts 2, because only CR and LF
// end a word and the blank line starts none. SplitSearchWords follows the same rule, so this count
// is the number of pointers its array must hold. Null text gives 0.
int CountSearchWords(const char* text)
{
    int n = 0, inWord = 0;
    for (const char* p = text; p && *p; p++) {
        if (*p == '\r' || *p == '\n')
            inWord = 0;
        else if (!inWord)
            inWord = 1, n++;
    }
    return n;
}

// Count the words first: this call overwrites each CR and LF with a zero. The pointers lead into
// text itself, so text must live as long as the words are used.
int SplitSearchWords(char* text, char** words)
{
    int n = 0, inWord = 0;
    for (char* p = text; p && *p; p++) {
        if (*p == '\r' || *p == '\n') {
            *p = 0;
            inWord = 0;
        } else if (!inWord) {
            inWord = 1;
            words[n++] = p;
        }
    }
    return n;
}

static int Clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

// The value grows with the calendar, so dates compare as plain integers. Year 2000, month 3, day
// 31 gives (3 + 24000) * 31 + 31 = 744124, and day 1 of month 4 gives 744125. Days must stay
// within 1 to 31 for this order to hold.
int SearchDateValueOf(const SearchDate* d)
{
    return (d->month + d->year * 12) * 31 + d->day;
}

void NormaliseSearchDate(SearchDate* from, SearchDate* to, int side)
{
    for (SearchDate* d : { from, to }) {
        d->year = (uint16_t)Clamp(d->year, 1980, 2030);
        d->month = (uint8_t)Clamp(d->month, 1, 12);
        d->day = (uint8_t)Clamp(d->day, 1, 31);
    }
    // With from in month 5 and to in month 3 of one year, side 1 puts both on the month 5 date;
    // another side puts both on the month 3 date. Either way from is not later than to afterwards.
    if (SearchDateValueOf(to) < SearchDateValueOf(from)) {
        if (side == 1)
            *to = *from;
        else
            *from = *to;
    }
}


// Uses the same formula as SearchDateValueOf, because PassesDate compares the two results; change
// both together.
static int DateValueOfTime(const FILETIME* written)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(written, &local) || !FileTimeToSystemTime(&local, &st))
        return -1;
    return (st.wMonth + st.wYear * 12) * 31 + st.wDay;
}

static int PassesDate(const FileFacts* facts)
{
    if (!SearchState.dateFilter)
        return 1;
    // Both end dates are included. A time that could not be converted gives -1, which is below
    // what a SearchDate can yield, so such a file fails the filter.
    int v = DateValueOfTime(&facts->written);
    return v >= SearchDateValueOf(&SearchState.from) && v <= SearchDateValueOf(&SearchState.to);
}

int SearchDateValue(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        return -1;
    return DateValueOfTime(&facts.ftLastWriteTime);
}

// One item of the walk; 0 stops the walk (out of memory).
typedef int (*ItemVisit)(AlbumRecord* album, int n, int i, const char* path, const FileFacts* facts,
                         const FolderListing* listing, void* context);

// Every existing picture in scope; 0 when an album could not be read or a visit failed.
static int WalkScope(HWND owner, AlbumRecord* given, ItemVisit visit, void* context)
{
    // On an empty shelf last is -1, so neither loop below runs.
    int first = 0, last = AlbumTable.count - 1;
    if (SearchState.scope == 0) {
        first = last = GetAlbumNumber(given);
        if (first < 0)
            return 0;
    }
    int total = 0;
    for (int n = first; n <= last; n++)
        if (!IsTrashAlbumRecord(GetAlbumRecord(n)))
            total += GetAlbumRecord(n)->frameCount;
    int progress = BeginProgress(owner, total > 0 ? total : 1, 1);
    int done = 0, ok = 1, aborted = 0;
    FolderListing listing;
    for (int n = first; ok && !aborted && n <= last; n++) {
        AlbumRecord* album = GetAlbumRecord(n);
        if (IsTrashAlbumRecord(album))
            continue;
        if (IsAlbumEmpty(album)) {
            // An empty album still advances the bar by its frames, since total counted them too.
            done += album->frameCount;
            if (progress)
                StepProgress(done);
            continue;
        }
        int loaded = 0;
        if (!album->items) {
            if (!ReadAlbumIndex(album, READ_INDEX_RECORDS)) {
                ok = 0;
                break;
            }
            loaded = 1;
        }
        char folder[MAX_PATH];
        GetAlbumFolder(album, folder);
        ListFolderFiles(folder, &listing);
        for (int i = 0; i < album->frameCount; i++) {
            // the bar moves every sixteen items and at an album's end: a step repaints it
            ++done;
            if (progress && ((done & 15) == 0 || i == album->frameCount - 1)) {
                StepProgress(done);
                // Stopping by the user leaves ok at 1, so the walk reports success and the hits
                // found so far are kept.
                if (IsProgressAborted()) {
                    aborted = 1;
                    break;
                }
            }
            char path[MAX_PATH];
            FileFacts facts;
            // Slots without a name and pictures absent from the folder listing are passed over.
            // The facts filled in here serve the date and size tests, so the visits need not query
            // the file again.
            if (!album->items[i].name[0] || !GetItemPicturePath(album, i, path) ||
                !FileFactsOf(&listing, path, &facts))
                continue;
            if (!visit(album, n, i, path, &facts, &listing, context)) {
                ok = 0;
                break;
            }
        }
        // The inner breaks also arrive here, so an album read for the walk is let go after a stop
        // or a failed visit as well. One that was already in memory is left alone.
        if (loaded)
            WriteAlbumIndex(album, 1, 0, 0);
    }
    if (progress)
        EndProgress();
    return ok;
}

static int MemoHolds(AlbumRecord* album, int i, const FolderListing* listing)
{
    char memo[MAX_PATH];
    GetItemMemoPath(album, i, memo);
    FileFacts facts;
    if (!memo[0] || !FileFactsOf(listing, memo, &facts))
        return 0;
    char* text = (char*)LoadWholeFile(memo);
    if (!text)
        return 0;
    int found = 0, all = 1;
    for (int w = 0; w < SearchState.wordCount; w++) {
        const char* word = SearchState.words[w];
        if (!word || !word[0])
            continue;
        // The comparison is byte for byte and case-sensitive, and it needs the loaded text to end
        // with a zero.
        if (strstr(text, word))
            found = 1;
        else
            all = 0;
    }
    FreePtr(&text);
    // For the words "cat" and "dog" and the memo "cat nap", found is 1 and all is 0: a hit for any
    // word, none for all words. Since all starts at 1, found is required too, or a list of blank
    // words would match each memo.
    return SearchState.allWords ? all && found : found;
}

static int VisitText(AlbumRecord* album, int n, int i, const char*, const FileFacts* facts,
                     const FolderListing* listing, void*)
{
    if (!PassesDate(facts))
        return 1;
    // The memo is read only after the cheaper date test has passed. Without words, the date alone
    // decides.
    if (SearchState.wordCount > 0 && !MemoHolds(album, i, listing))
        return 1;
    if (!AddHit(n, i, 0)) {
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
        return 0;
    }
    return 1;
}

int RunTextSearch(HWND owner, AlbumRecord* album)
{
    FreeSearchHits();
    return WalkScope(owner, album, VisitText, nullptr);
}

struct NameFilter {
    std::vector<std::string> parts, extensions;
};

static std::vector<std::string> SplitList(const char* list)
{
    std::vector<std::string> out;
    std::string piece;
    // The closing zero is handled like a ';' so that the last piece is stored too. "jpg;;png;"
    // gives "jpg" and "png", and an empty list gives no pieces, which turns that filter off.
    for (const char* p = list;; p++) {
        if (!*p || *p == ';') {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
            if (!*p)
                break;
        } else {
            piece += *p;
        }
    }
    return out;
}

static int VisitFileName(AlbumRecord*, int n, int i, const char* path, const FileFacts* facts,
                         const FolderListing*, void* context)
{
    NameFilter* filter = (NameFilter*)context;
    if (!PassesDate(facts))
        return 1;
    // The size test applies only when both limits are set and in order. Limits are inclusive: 10
    // to 20 accepts 10240 to 20480 bytes.
    if (SearchState.sizeFrom >= 0 && SearchState.sizeTo >= 0 && SearchState.sizeTo >= SearchState.sizeFrom) {
        // sizes past 4 GB count whole
        uint64_t size = facts->length;
        if (size < (uint64_t)SearchState.sizeFrom * 1024 || size > (uint64_t)SearchState.sizeTo * 1024)
            return 1;
    }
    const char* name = path;
    // Stepping by whole characters of code page 932 matters because the second byte of a
    // double-byte character can have the value of a backslash, which would cut the name in the
    // wrong place.
    for (const char* p = path; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    // One matching part is enough, but the name, extension, date and size filters must each pass.
    // Parts are matched with regard to case, extensions without.
    if (!filter->parts.empty()) {
        int any = 0;
        for (const std::string& part : filter->parts)
            any |= strstr(name, part.c_str()) != nullptr;
        if (!any)
            return 1;
    }
    if (!filter->extensions.empty()) {
        const char* ext = GetFileExtension(name);
        int any = 0;
        for (const std::string& e : filter->extensions)
            any |= ext && !lstrcmpiA(ext, e.c_str());
        if (!any)
            return 1;
    }
    if (!AddHit(n, i, 0)) {
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
        return 0;
    }
    return 1;
}

int RunFileNameSearch(HWND owner, AlbumRecord* album)
{
    FreeSearchHits();
    NameFilter filter;
    filter.parts = SplitList(SearchState.nameParts);
    filter.extensions = SplitList(SearchState.extensions);
    return WalkScope(owner, album, VisitFileName, &filter);
}

enum { COMPARE_BLOCK = 0x10000 };

// Both buffers must hold COMPARE_BLOCK bytes. Only the first length bytes are compared, so the
// caller has to know that the files are equally long. A file that cannot be opened counts as
// different.
int SameFileContents(const char* a, const char* b, uint64_t length, void* bufferA, void* bufferB)
{
    HANDLE fa = CreateFileA(a, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (fa == INVALID_HANDLE_VALUE)
        return 0;
    HANDLE fb = CreateFileA(b, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (fb == INVALID_HANDLE_VALUE) {
        CloseHandle(fa);
        return 0;
    }
    int same = 1;
    for (uint64_t done = 0; same && done < length;) {
        if (done)
            Sleep(1);
        // The last block is shortened to what remains: 70000 bytes are read as 65536 and then
        // 4464. A file that yields fewer bytes than asked counts as different.
        DWORD want = length - done > COMPARE_BLOCK ? (DWORD)COMPARE_BLOCK : (DWORD)(length - done), ga = 0,
              gb = 0;
        if (!ReadFile(fa, bufferA, want, &ga, nullptr) || !ReadFile(fb, bufferB, want, &gb, nullptr) ||
            ga != want || gb != want || memcmp(bufferA, bufferB, want))
            same = 0;
        done += want;
    }
    CloseHandle(fa);
    CloseHandle(fb);
    return same;
}

// One non-empty picture met by the walk. A group of 0 means not yet matched, and the digest is
// computed only when another entry has the same length.
struct SameEntry {
    int album, item;
    uint64_t length;
    std::string path;
    int group;
    uint64_t digest;
    int sameAsFirst; // against the first entry of its length and digest: 1 same, 0 not, -1 not compared
};

// Whether the file holds exactly the length bytes of known (a file of one block).
static int SameAsBytes(const char* path, const void* known, uint64_t length, void* buffer)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    // The length must not exceed the buffer's one block.
    int same = ReadFile(h, buffer, (DWORD)length, &got, nullptr) && got == length && !memcmp(buffer, known, got);
    CloseHandle(h);
    return same;
}

static int CollectSame(AlbumRecord*, int n, int i, const char* path, const FileFacts* facts,
                       const FolderListing*, void* context)
{
    uint64_t length = facts->length;
    // Empty files are left out; otherwise they would all form one group of identical pictures.
    if (length)
        ((std::vector<SameEntry>*)context)->push_back({ n, i, length, path, 0, 0, -1 });
    return 1;
}

// A digest of the file's bytes: files whose digests differ cannot be equal, so each file of a
// shared length is read once before any byte-for-byte comparison.
static uint64_t FileDigest(const char* path, void* buffer, uint64_t* read)
{
    *read = 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // Files that cannot be opened share digest 0 and may become candidates together, but the later
    // comparison cannot open them either and so rejects them.
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    uint64_t digest = 0x9E3779B97F4A7C15ull;
    DWORD got = 0;
    while (ReadFile(h, buffer, COMPARE_BLOCK, &got, nullptr) && got) {
        *read += got;
        const uint8_t* p = (const uint8_t*)buffer;
        DWORD k = 0;
        // Whole 8-byte words are mixed first, then the leftover bytes one at a time: a 20-byte
        // file takes two words and four bytes.
        for (; k + 8 <= got; k += 8) {
            uint64_t w;
            memcpy(&w, p + k, 8);
            digest = (digest ^ w) * 0x100000001B3ull;
            digest ^= digest >> 29;
        }
        for (; k < got; k++)
            digest = (digest ^ p[k]) * 0x100000001B3ull;
    }
    CloseHandle(h);
    return digest;
}

// Narrows the files in three steps: equal length, equal digest, then equal bytes. Only the byte
// comparison makes a match, so a digest collision cannot join different pictures.
int RunSamePictureSearch(HWND owner, AlbumRecord* album)
{
    FreeSearchHits();
    std::vector<SameEntry> entries;
    if (!WalkScope(owner, album, CollectSame, &entries))
        return 0;
    void* a = AllocPtr(COMPARE_BLOCK);
    void* b = AllocPtr(COMPARE_BLOCK);
    if (!a || !b) {
        FreePtr(&a);
        FreePtr(&b);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    std::unordered_map<uint64_t, std::vector<size_t>> byLength;
    for (size_t k = 0; k < entries.size(); k++)
        byLength[entries[k].length].push_back(k);
    // candidates: the entries of one length and one digest, in walk order
    std::unordered_map<std::string, std::vector<size_t>> byContent;
    for (auto& bucket : byLength) {
        // A length that occurs once cannot have a duplicate, so that file is not read at all.
        if (bucket.second.size() < 2)
            continue;
        for (size_t k : bucket.second) {
            uint64_t read = 0;
            entries[k].digest = FileDigest(entries[k].path.c_str(), a, &read);
            // The key is the 16 raw bytes of length and digest. The explicit sizes keep zero bytes
            // from ending the string early.
            std::string key((const char*)&entries[k].length, 8);
            key.append((const char*)&entries[k].digest, 8);
            std::vector<size_t>& same = byContent[key];
            // a file of one block is compared with the first of its kind while its bytes are at hand
            if (!same.empty() && read == entries[k].length && read <= COMPARE_BLOCK)
                entries[k].sameAsFirst = SameAsBytes(entries[same[0]].path.c_str(), a, read, b);
            same.push_back(k);
        }
    }
    int groups = 0, ok = 1;
    // Going through entries in walk order gives group numbers that do not depend on the order of
    // the hash maps. If entries 0 to 3 share a key but only 0 equals 2 and 1 equals 3, the groups
    // are {0, 2} and {1, 3}.
    for (size_t k = 0; ok && k < entries.size(); k++) {
        if (entries[k].group)
            continue;
        std::string key((const char*)&entries[k].length, 8);
        key.append((const char*)&entries[k].digest, 8);
        auto found = byContent.find(key);
        if (found == byContent.end())
            continue;
        int group = 0;
        for (size_t later : found->second) {
            // Earlier entries need no second look: had one matched k, k would already have a
            // group.
            if (later <= k || entries[later].group)
                continue;
            // The stored result refers to the first entry of the list, so it is valid only while k
            // is that entry; otherwise the files are compared in full.
            int known = k == found->second[0] ? entries[later].sameAsFirst : -1;
            if (known == 0 || (known < 0 && !SameFileContents(entries[k].path.c_str(), entries[later].path.c_str(),
                                                              entries[k].length, a, b)))
                continue;
            // A group is opened at its first match, so a picture without a twin is not a hit. The
            // first picture is added before its copies, which keeps a group's hits next to each
            // other.
            if (!group) {
                group = ++groups;
                entries[k].group = group;
                if (!AddHit(entries[k].album, entries[k].item, group)) {
                    ok = 0;
                    break;
                }
            }
            entries[later].group = group;
            if (!AddHit(entries[later].album, entries[later].item, group)) {
                ok = 0;
                break;
            }
        }
    }
    FreePtr(&a);
    FreePtr(&b);
    if (!ok) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        FreeSearchHits();
    }
    return ok;
}

int CountDistinctHits(void)
{
    int n = 0;
    // Only neighbours are compared, so equal hits must be adjacent to count as one.
    for (int k = 0; k < SearchHits.count; k++)
        if (k == 0 || SearchHits.hits[k].album != SearchHits.hits[k - 1].album ||
            SearchHits.hits[k].item != SearchHits.hits[k - 1].item)
            n++;
    return n;
}

static int IsRepeat(int k)
{
    return k > 0 && SearchHits.hits[k].album == SearchHits.hits[k - 1].album &&
           SearchHits.hits[k].item == SearchHits.hits[k - 1].item;
}

static int MayCopy(const AlbumRecord* album)
{
    // A locked album may be copied from only while its window is open.
    return album && (album->window || !IsAlbumLocked(album));
}

int ExtractHitsToAlbum(HWND owner)
{
    int distinct = 0, copyable = 0;
    for (int k = 0; k < SearchHits.count; k++)
        if (!IsRepeat(k)) {
            distinct++;
            copyable += MayCopy(GetAlbumRecord(SearchHits.hits[k].album));
        }
    if (!copyable) {
        ShowInformation(owner, IDS_NOTHING_FOUND);
        return 0;
    }
    if (!CreateAlbum(owner, -1, 0))
        return 0;
    // The new album is taken as the last of the table. It is kept by number and its record looked
    // up again after the calls below, so no pointer is carried across them.
    int target = AlbumTable.count - 1;
    AlbumRecord* album = GetAlbumRecord(target);
    if (!album || !OpenAlbumWindow(owner, album, 1))
        return 0;
    album = GetAlbumRecord(target);
    // The frame count is rounded up to a multiple of 8: 9 distinct hits give (9 + 7) / 8 * 8 = 16
    // frames.
    SetAlbumFrameCount(album->window, album, (distinct + 7) / 8 * 8, 0);
    LoadProgramString(IDS_SEARCH_RESULT_ALBUM, album->title, ALBUM_TITLE_SIZE);
    int progress = BeginProgress(owner, SearchHits.count, 1);
    for (int k = 0, frame = 0; k < SearchHits.count; k++) {
        if (progress && IsProgressAborted())
            break;
        if (IsRepeat(k))
            continue;
        AlbumRecord* source = GetAlbumRecord(SearchHits.hits[k].album);
        album = GetAlbumRecord(target);
        if (MayCopy(source) && !CopyItemToAlbum(owner, source, SearchHits.hits[k].item, album, frame))
            break;
        // The frame advances even when the source may not be copied, which leaves that frame
        // unfilled; the count above includes those hits.
        frame++;
        if (progress)
            StepProgress(k + 1);
    }
    if (progress)
        EndProgress();
    album = GetAlbumRecord(target);
    if (album && album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
