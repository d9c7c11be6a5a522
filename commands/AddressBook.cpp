// The address book file and the automatic adding of mailed addresses.
#include "AddressBook.h"
#include "MailSending.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Holds the mail address book in memory between a load and a save of addrbook.dat, a plain row of
// fixed-size records. SaveAddressBook writes the whole vector and then empties it, so each change
// needs LoadAddressBook first; saving without it would write an empty book. AddNewAddressesToBook
// runs load, add and save in one go. The CSV import instead adds to whichever vector
// AddressBookBeingEdited points at and leaves saving to others.
std::vector<AddressBookEntry> AddressBook;

static void BookPath(char* path)
{
    lstrcpynA(path, ProgramState.DataFolder, MAX_PATH);
    CatPath(path, "addrbook.dat");
}

void ParseAddressBook(const uint8_t* data, size_t size, std::vector<AddressBookEntry>* entries)
{
    entries->clear();
    // Only whole records count: data two and a half records long gives two entries, and null data
    // gives none.
    size_t count = data ? size / sizeof(AddressBookEntry) : 0;
    for (size_t i = 0; i < count; i++) {
        AddressBookEntry e;
        memcpy(&e, data + i * sizeof(e), sizeof(e));
        e.name[127] = e.address[127] = 0; // a record without its terminator stays inside itself
        entries->push_back(e);
    }
}

void LoadAddressBook(void)
{
    char path[MAX_PATH];
    BookPath(path);
    void* block = nullptr;
    AddressBook.clear();
    if (CheckFileExistence(path) != 1 || !LoadFile(path, &block))
        return;
    ParseAddressBook((const uint8_t*)block, (size_t)GetPtrLen(block), &AddressBook);
    FreePtr(&block);
}

void SaveAddressBook(void)
{
    char path[MAX_PATH];
    BookPath(path);
    static const AddressBookEntry none = {};
    // An empty vector may return a null data pointer, so SaveFile gets the address of a blank
    // record together with length 0.
    const void* data = AddressBook.empty() ? (const void*)&none : (const void*)AddressBook.data();
    int saved = SaveFile(path, data, AddressBook.size() * sizeof(AddressBookEntry), nullptr, nullptr);
    AddressBook.clear();
    if (!saved)
        ShowError(GetFocus(), IDS_FILE_WRITE_FAILED);
}

static void AddIfNew(const char* address, void*)
{
    // The comparison is exact, including upper and lower case. An address repeated within one mail
    // is added once, because the first is already in the vector when the second arrives.
    for (const AddressBookEntry& e : AddressBook)
        if (strcmp(e.address, address) == 0)
            return;
    AddressBookEntry e = {};
    // No name is known here, so the address serves as the name too.
    lstrcpynA(e.name, address, sizeof(e.name));
    lstrcpynA(e.address, address, sizeof(e.address));
    AddressBook.push_back(e);
}

void AddNewAddressesToBook(const char* addresses)
{
    LoadAddressBook();
    SplitMailAddresses(addresses, AddIfNew, nullptr);
    SaveAddressBook();
}

// The next field of a line, up to a comma; runs of commas count as one separator.
static const char* NextCsvField(const char* p, const char* end, char* out, int size, int* tooLong)
{
    int n = 0;
    *tooLong = 0;
    // Reading goes on after the buffer is full, so the position still reaches the comma and the
    // next field starts in the right place.
    while (p < end && *p != ',') {
        if (n < size - 1)
            out[n++] = *p;
        else
            *tooLong = 1;
        p++;
    }
    out[n] = 0;
    while (p < end && *p == ',')
        p++;
    return p;
}

int ParseAddressBookCsv(const uint8_t* data, size_t size, std::vector<AddressBookEntry>* entries)
{
    const char* p = (const char*)data;
    const char* end = p + size;
    int added = 0;
    while (p < end) {
        const char* line = p;
        const char* lineEnd = p;
        // Only CR followed by LF ends a line; a single one of them stays part of the text.
        while (lineEnd < end && !(lineEnd[0] == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n'))
            lineEnd++;
        if (lineEnd - line >= 287)
            break; // a line this long is no address list: stop, keeping what came before
        // The last line may lack its line end; parsing then stops at the end of the data.
        p = lineEnd < end ? lineEnd + 2 : end;
        if (lineEnd == line)
            continue;
        char name[300], address[300];
        int longName, longAddress;
        const char* q = NextCsvField(line, lineEnd, name, sizeof(name), &longName);
        NextCsvField(q, lineEnd, address, sizeof(address), &longAddress);
        size_t nameLength = strlen(name), addressLength = strlen(address);
        // Name and address must each have 1 to 126 bytes, which leaves room for the terminator,
        // and the address needs an '@'. Fields after the second are ignored.
        if (!nameLength || !addressLength || nameLength >= 127 || addressLength >= 127 || longName ||
            longAddress || !strchr(address, '@'))
            continue;
        int known = 0;
        // An entry is known only if name and address both match, so one address may stand under
        // two names, unlike in AddIfNew. Lines repeated within the file are caught as well, since
        // entries grows along the way.
        for (const AddressBookEntry& e : *entries)
            known |= strcmp(e.name, name) == 0 && strcmp(e.address, address) == 0;
        if (known)
            continue;
        AddressBookEntry e = {};
        lstrcpynA(e.name, name, sizeof(e.name));
        lstrcpynA(e.address, address, sizeof(e.address));
        entries->push_back(e);
        added++;
    }
    return added;
}

// The book the address-book dialog is editing; the plain book when no dialog is open.
std::vector<AddressBookEntry>* AddressBookBeingEdited = &AddressBook;

int ImportAddressBookCsv(HWND, const char* path)
{
    void* block = nullptr;
    if (!path || !LoadFile(path, &block))
        return 0;
    int added = ParseAddressBookCsv((const uint8_t*)block, (size_t)GetPtrLen(block), AddressBookBeingEdited);
    FreePtr(&block);
    // The result is 0 both for an unreadable file and for one that brought nothing new.
    return added > 0;
}
