// The mail address book "addrbook.dat" of the data folder and its dialogs.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <vector>

// One record of the file: both texts NUL-terminated, at most 127 characters.
struct AddressBookEntry {
    char name[128];
    char address[128];
};
static_assert(sizeof(AddressBookEntry) == 256, "layout");
static_assert(offsetof(AddressBookEntry, address) == 128, "layout");

// The program-wide book.
extern std::vector<AddressBookEntry> AddressBook;

void LoadAddressBook(void); // a missing or unreadable file gives an empty book
void SaveAddressBook(void); // writes the book and empties it; a failed write is shown
void AddNewAddressesToBook(const char* addresses);
// Adds the CSV file's entries to the book the address-book dialog edits; nonzero when one was added.
int ImportAddressBookCsv(HWND owner, const char* path);

// The file's records (a partial trailing record is ignored).
void ParseAddressBook(const uint8_t* data, size_t size, std::vector<AddressBookEntry>* entries);
// CSV lines "name,address[,...]" added to entries; the number added.
int ParseAddressBookCsv(const uint8_t* data, size_t size, std::vector<AddressBookEntry>* entries);

// ADDRBOOKDIALOG (1 To, 2 CC) or ADDRBOOKDIALOG2 (1 OK); 0 cancelled. out receives the chosen entry.
int RunAddressBookDialog(HWND owner, int forDelivery, AddressBookEntry* out);
// ADDNEWADDRDIALOG over entry; 1 OK
int RunAddressEntryDialog(HWND owner, AddressBookEntry* entry);
