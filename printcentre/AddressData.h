// Post-card addresses: the stored records, the two address books in memory, the address-print
// settings and what the address side's files, card drawing, print list and dialogs share.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// One person, the same 512 bytes in memory and in ATNDB1.DAT / ATNDB2.DAT. Shift-JIS texts,
// zero-terminated; name, address and notes hold CR LF separated lines.
struct AddressRecord {
    char name[50];
    uint8_t honorific; // 0..11, 11 = none
    uint8_t group;     // 0..3, 0 = no group
    char postal1[6];   // three ASCII digits
    char postal2[6];   // four ASCII digits
    char address[155];
    char telephone[20];
    char fax[20];
    char mobile[20];
    char email[50];
    char notes[128];
    char furigana[50];
    uint8_t reserved[5];
};
static_assert(sizeof(AddressRecord) == 512, "layout");
static_assert(offsetof(AddressRecord, honorific) == 50, "layout");
static_assert(offsetof(AddressRecord, group) == 51, "layout");
static_assert(offsetof(AddressRecord, postal1) == 52, "layout");
static_assert(offsetof(AddressRecord, postal2) == 58, "layout");
static_assert(offsetof(AddressRecord, address) == 64, "layout");
static_assert(offsetof(AddressRecord, telephone) == 219, "layout");
static_assert(offsetof(AddressRecord, fax) == 239, "layout");
static_assert(offsetof(AddressRecord, mobile) == 259, "layout");
static_assert(offsetof(AddressRecord, email) == 279, "layout");
static_assert(offsetof(AddressRecord, notes) == 329, "layout");
static_assert(offsetof(AddressRecord, furigana) == 457, "layout");
static_assert(offsetof(AddressRecord, reserved) == 507, "layout");

// Field limits in bytes (without the terminator).
enum {
    ADDR_NAME_MAX = 49,
    ADDR_POSTAL1_MAX = 3,
    ADDR_POSTAL2_MAX = 4,
    ADDR_ADDRESS_MAX = 154,
    ADDR_PHONE_MAX = 19,
    ADDR_EMAIL_MAX = 49,
    ADDR_NOTES_MAX = 127,
    ADDR_FURIGANA_MAX = 49,
    ADDR_HONORIFIC_NONE = 11,
    ADDR_HONORIFIC_COUNT = 12,
    ADDR_GROUP_COUNT = 4,
    ADDR_TABLE_MAX = 32768,
};

// One card: the recipient, then the sender; also the entry of print lists and .ZAL files.
struct AddressCardEntry {
    AddressRecord recipient;
    AddressRecord sender;
};
static_assert(sizeof(AddressCardEntry) == 1024, "layout");
static_assert(offsetof(AddressCardEntry, sender) == 512, "layout");

// The address-print settings, stored whole as [pcprnt] atenacfg of Profile.dat.
struct AtenaPrintConfig {
    int32_t cardType; // 0 New-Year card, 1 plain post card
    LOGFONTA postalFont;
    COLORREF postalColour;
    LOGFONTA addressFont;
    COLORREF addressColour;
    LOGFONTA nameFont;
    COLORREF nameColour;
    int32_t recipientShiftX, recipientShiftY; // millimetres, -50..50, right and down positive
    int32_t senderShiftX, senderShiftY;
};
static_assert(sizeof(LOGFONTA) == 60, "layout");
static_assert(sizeof(AtenaPrintConfig) == 212, "layout");
static_assert(offsetof(AtenaPrintConfig, postalFont) == 4, "layout");
static_assert(offsetof(AtenaPrintConfig, postalColour) == 64, "layout");
static_assert(offsetof(AtenaPrintConfig, addressFont) == 68, "layout");
static_assert(offsetof(AtenaPrintConfig, addressColour) == 128, "layout");
static_assert(offsetof(AtenaPrintConfig, nameFont) == 132, "layout");
static_assert(offsetof(AtenaPrintConfig, nameColour) == 192, "layout");
static_assert(offsetof(AtenaPrintConfig, recipientShiftX) == 196, "layout");
static_assert(offsetof(AtenaPrintConfig, senderShiftY) == 208, "layout");

// One address book in memory (not stored as such).
struct AddressTable {
    int sortOrder;          // recipients' display order 0..5
    AddressRecord* records; // AllocPtr block
    int current;            // recipients: display position; senders: record index
    int count;
    int* order; // recipients: record index shown at each display position (AllocPtr block)
};

// The address side's block of the print centre's state.
struct AddressSideState {
    AtenaPrintConfig AtenaConfig;
    void* CardBackground; // DIB sized to the view's page
    SIZE CardBackgroundSize;
    int CardBackgroundType;
    RECT ListLabelRect;
    char ListLabel[32];
    HWND PrintListBox;
    HFONT PrintListFont;
    AddressTable Recipients;
    AddressTable Senders;
    char* PostalTable; // YUBIN.DAT whole, or null
};

enum { ADDRESS_BOX_COUNT = 19 };
enum { IDC_PC_PRINT_LIST = 218 };

// ---- address data (AddressData.cpp)
int LoadAddressData(void);
void SaveAddressData(void);
void RemoveEmptyAddressRecords(void);
int IsAddressRecordEmpty(const AddressRecord* record);
void SyncCurrentCard(void);
int LookUpPostalAddress(HWND owner, char* addressField, const char* code, const char* postalTable);
INT_PTR CALLBACK SelectAddressDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The table part of the above, without the print centre: for the dialog and the tests.
int LoadAddressTable(const char* path, AddressTable* table, int withOrder); // 1 read, 0 missing
int SaveAddressTable(const char* path, const AddressTable* table); // 1 written, 0 nothing to write, -1 failed
int WriteFileThroughTemp(const char* target, const void* data,
                         size_t size); // 1 ok; the old file stays otherwise
void RemoveBlankRecords(AddressTable* table);
void FreeAddressTable(AddressTable* table);
int AppendAddressRecord(HWND owner, AddressTable* table, const AddressRecord* record); // 0 full
AddressRecord* CurrentRecipient(AddressTable* table);
void DefaultAtenaPrintConfig(AtenaPrintConfig* config);
void ReadAtenaPrintConfig(AtenaPrintConfig* config);
// Collects the address texts of the YUBIN.DAT lines whose code begins with code, in file order,
// each ended by a zero, into out (AllocPtr block, the caller frees). The number found; -1 when a
// line is too long.
int FindPostalAddresses(const char* table, size_t size, const char* code, char** out);
// Copies at most limit bytes of text into field, never ending in half a double-byte character.
void CopyFieldText(char* field, const char* text, int limit);
// Normalises a typed postal part: ASCII digits stay, full-width digits become ASCII, other
// double-byte characters '0', other single bytes are dropped.
void NormalisePostalText(const char* typed, char* out, int limit);

// ---- address side (AddressSide.cpp)
void SetAddressCardLayouts(void);
const RECT* AddressCardLayout(int cardType); // 19 boxes in thousandths
void MapCardBox(const RECT* page, const RECT* box, RECT* out);
int MillimetresToDots(int mm, int dotsPerInch);
void DrawAddressSide(HDC dc, const RECT* target, int purpose);
int LoadCardBackground(void);
void FreeCardBackground(void);
// The recipient's name as printed: each non-empty line followed by three spaces and the honorific.
void NameWithHonorific(const AddressRecord* r, char* out, int size);
// The sender block's text right of the name, and the share of the box the name takes (0..w).
void SenderAddressText(const AddressRecord* r, char* out, int size);
int SenderNameWidth(const AddressRecord* r, const char* addressText, int boxWidth);
int CountCrLf(const char* text);

// ---- print list (AddressPrintList.cpp)
int CreatePrintListBox(void);
void FormatPrintListLine(const AddressRecord* sender, const AddressRecord* recipient, char* out, int size);
void AddPrintListLine(const AddressRecord* sender, const AddressRecord* recipient);
void AddCurrentCardToPrintList(void);
void SelectPrintListEntry(void);
void DeletePrintListEntry(void);
void ClearPrintList(void);
int SaveAddressList(HWND owner, int onClose);
int LoadAddressList(HWND owner, int atStart);
int IsAddressListFile(const char* path);
int WriteAddressListFile(const char* path, const AddressCardEntry* entries, int count); // 1 ok
void LayoutPrintList(int left, int top, int right, int bottom107, int G, int V);
void FreePrintList(void);
void DrawPrintListLabel(HDC dc);
int PrintAddressCardDocuments(HDC dc, const RECT* target, int copies, HGLOBAL devMode); // documents started

// ---- CSV exchange (AddressCsv.cpp)
enum { CSV_SLOT_COUNT = 18 };
void ExportAddressCsv(HWND owner, AddressTable* table);
char* BuildAddressCsv(const AddressTable* table); // AllocPtr text; null when no memory
INT_PTR CALLBACK ImportAddressCsvDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void ImportAddressCsv(HWND owner, const char* text, size_t length, int columns, const int* map,
                      AddressTable* table);
int CountCsvColumns(const char* path);
int CountCsvTextColumns(const char* text, size_t length);
void PreviewCsvColumn(HWND dialog, int comboId, const char* text, size_t length, int columns, int* map);
int GetCsvField(const char* line, int lineLength, int column, int columns, char* out, int size);
int CountTextLines(const char* text);
void GetTextLine(const char* text, int n, char* out, int size);

// ---- the address dialog (AddressDialog.cpp)
INT_PTR CALLBACK AddressDataDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void SortAddressTable(HWND owner, int ask);
void SortAddressOrder(AddressTable* table);
void SearchAddressTable(const char* text, int field);
void SearchAddressOrder(AddressTable* table, const char* text, int field);
INT_PTR CALLBACK SearchAddressDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK RecipientTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK SenderTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AddressSettingsTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AddressCsvTabDlgProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
void ShowRecipientRecord(HWND page, int* guard, UINT_PTR timer);
void ShowSenderRecord(HWND page, int* guard, UINT_PTR timer);
LRESULT CALLBACK NameEditImeProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp);
// The frame's address-side buttons (data dialog, card types, print-list buttons).
void OnAddressSideCommand(HWND frame, int id);
