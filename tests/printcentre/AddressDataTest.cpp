// The address side's data without windows: address books on disk, the postal-code lookup, the
// address-print settings, CSV export and import, print-list lines and .ZAL files, sorting and search.
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "AddressIds.h"
#include "TestKit.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using pctest::Sjis;

namespace {

// Binary mode brings CR LF and zero bytes back unchanged, so sizes and offsets can be checked
// exactly. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the code under
// test can open the file straight afterwards.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A folder counts as existing too, since GetFileAttributesA answers for both.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The record is zeroed first, so honorific and group are 0 and the bytes after a short text are
// zero as well; tests that write a record raw rely on that. lstrcpynA cuts a text that is too long
// to its field and still ends it with a zero.
AddressRecord Person(const char* name, const char* postal1 = "", const char* postal2 = "",
                     const char* address = "", const char* furigana = "")
{
    AddressRecord r = {};
    lstrcpynA(r.name, name, sizeof(r.name));
    lstrcpynA(r.postal1, postal1, sizeof(r.postal1));
    lstrcpynA(r.postal2, postal2, sizeof(r.postal2));
    lstrcpynA(r.address, address, sizeof(r.address));
    lstrcpynA(r.furigana, furigana, sizeof(r.furigana));
    return r;
}

// Gives a test a scratch folder and a fresh page state. The address tables belong to PrintCentre;
// a table that a test builds for itself is not covered by TearDown and must be freed in the test.
struct AddressDataTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_address");
        pctest::NewPageState(PCMODE_ADDRESS, 500, 740);
    }
    void TearDown() override
    {
        // The tables, the postal block and the list are reached through PrintCentre, so they are
        // released while the page state still stands. The list box is made only by the print-list
        // fixture and is null in the other tests.
        if (PrintCentre) {
            FreeAddressTable(&PrintCentre->AddressSide.Recipients);
            FreeAddressTable(&PrintCentre->AddressSide.Senders);
            FreePtr(&PrintCentre->AddressSide.PostalTable);
            FreePrintList();
            if (PrintCentre->AddressSide.PrintListBox)
                DestroyWindow(PrintCentre->AddressSide.PrintListBox);
        }
        pctest::FreePageState();
    }
    std::string Path(const char* name) { return folder + "\\" + name; }
    // Recipients are kept in ATNDB1.DAT and senders in ATNDB2.DAT.
    AddressTable& Recipients() { return PrintCentre->AddressSide.Recipients; }
    AddressTable& Senders() { return PrintCentre->AddressSide.Senders; }
};

// ---- address books

TEST_F(AddressDataTest, ARecordLandsInTheFileAtItsFixedOffsets)
{
    // One different letter for each text, so that a field landing at a neighbour's offset shows up
    // at once.
    AddressRecord r = Person("N", "123", "4567", "A", "F");
    r.honorific = 5;
    r.group = 2;
    lstrcpyA(r.telephone, "T");
    lstrcpyA(r.fax, "X");
    lstrcpyA(r.mobile, "M");
    lstrcpyA(r.email, "E");
    lstrcpyA(r.notes, "O");
    // The table is built by hand without an order array; saving has to work from records and count
    // alone. The records come from AllocPtr because FreeAddressTable releases them.
    AddressTable t = {};
    t.records = (AddressRecord*)AllocPtr(sizeof(r));
    t.records[0] = r;
    t.count = 1;
    ASSERT_EQ(1, SaveAddressTable(Path("one.dat").c_str(), &t));
    FreeAddressTable(&t);
    std::string bytes = ReadAll(Path("one.dat"));
    ASSERT_EQ(512u, bytes.size());
    // Consecutive offsets give the field sizes: the name has 50 bytes (0 to 49), followed by
    // honorific at 50 and group at 51, and the notes have 457 - 329 = 128. Comparing as a C string
    // also checks the closing zero after the letter.
    const struct {
        size_t offset;
        const char* text;
    } fields[] = { { 0, "N" },   { 52, "123" }, { 58, "4567" }, { 64, "A" },  { 219, "T" },
                   { 239, "X" }, { 259, "M" },  { 279, "E" },   { 329, "O" }, { 457, "F" } };
    for (const auto& f : fields)
        EXPECT_STREQ(f.text, bytes.c_str() + f.offset) << "offset " << f.offset;
    EXPECT_EQ(5, bytes[50]);
    EXPECT_EQ(2, bytes[51]);
    // The last text starts at 457 and has 50 bytes, so 507 to 511 are filler, written as zeros to
    // make up the 512.
    EXPECT_EQ(std::string(5, '\0'), bytes.substr(507));
}

// The file has 1000 bytes: one whole record of 512 and 488 bytes of a second. Only whole records
// count, so loading gives one and saving writes back 512 bytes.
TEST_F(AddressDataTest, APartRecordAtTheEndIsDroppedAndNotWrittenBack)
{
    AddressRecord r = Person("Taro");
    std::string bytes((const char*)&r, sizeof(r));
    bytes += std::string(1000 - 512, 'x');
    WriteAll(Path("ATNDB1.DAT"), bytes);
    ASSERT_EQ(1, LoadAddressData());
    EXPECT_EQ(1, Recipients().count);
    EXPECT_STREQ("Taro", Recipients().records[0].name);
    EXPECT_EQ(0, Senders().count);
    SaveAddressData();
    EXPECT_EQ(bytes.substr(0, 512), ReadAll(Path("ATNDB1.DAT")));
    EXPECT_FALSE(Exists(Path("ATNDB2.DAT"))); // a table never given a record writes no file
}

// A record holding only a reading, an honorific and a group counts as blank, since it has no name
// or other address text. Both recipients are blank, so that book shrinks to one zero record; of
// the three senders only the middle one stays.
TEST_F(AddressDataTest, BlankRecordsGoAtSavingButATableKeepsOneZeroRecord)
{
    ASSERT_EQ(1, LoadAddressData());
    AddressRecord onlyReading = {};
    lstrcpyA(onlyReading.furigana, "yomi");
    onlyReading.honorific = 3;
    onlyReading.group = 2;
    AppendAddressRecord(nullptr, &Recipients(), &onlyReading);
    AppendAddressRecord(nullptr, &Recipients(), &onlyReading);
    AddressRecord kept = Person("Hanako");
    AppendAddressRecord(nullptr, &Senders(), &onlyReading);
    AppendAddressRecord(nullptr, &Senders(), &kept);
    AppendAddressRecord(nullptr, &Senders(), &onlyReading);
    // The current position is on a record that saving is about to drop.
    Senders().current = 2;
    SaveAddressData();
    EXPECT_EQ(std::string(512, '\0'), ReadAll(Path("ATNDB1.DAT")));
    std::string senders = ReadAll(Path("ATNDB2.DAT"));
    ASSERT_EQ(512u, senders.size());
    EXPECT_STREQ("Hanako", senders.c_str());
}

TEST_F(AddressDataTest, AFailedWriteSaysSoAndLeavesWhatWasThere)
{
    ASSERT_EQ(1, LoadAddressData());
    AddressRecord added = Person("New");
    AppendAddressRecord(nullptr, &Senders(), &added);
    // the book's place is taken by a folder, which cannot be replaced by a file
    CreateDirectoryA(Path("ATNDB2.DAT").c_str(), nullptr);
    // Windows does not remove a folder with something in it, and the file's contents show
    // afterwards that the failed save touched nothing.
    WriteAll(Path("ATNDB2.DAT\\inside.txt"), "kept");
    // The answer has to be in place before the save, which puts up a message box; its text is read
    // back from the same object.
    pctest::BoxAnswer answer(IDOK);
    SaveAddressData();
    EXPECT_NE(std::string::npos, answer.Text().find(Sjis("ファイルの書き込みに失敗しました。")));
    EXPECT_EQ("kept", ReadAll(Path("ATNDB2.DAT\\inside.txt")));
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(Path("*.tmp").c_str(), &found);
    // The file name in the message is evaluated only when the check fails, which is exactly when
    // FindFirstFileA has filled the structure in.
    EXPECT_EQ(INVALID_HANDLE_VALUE, h) << "a temporary file was left: " << found.cFileName;
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}

TEST_F(AddressDataTest, AFullTableRefusesAnotherRecordWithItsMessage)
{
    // This is the page state's own table, so TearDown frees the block. The records are allocated
    // at full size to match the count, so that code walking the table stays inside the block.
    AddressTable& t = Recipients();
    t.count = ADDR_TABLE_MAX;
    t.records = (AddressRecord*)AllocPtr(sizeof(AddressRecord) * ADDR_TABLE_MAX);
    ASSERT_NE(nullptr, t.records);
    AddressRecord r = Person("One more");
    pctest::BoxAnswer answer(IDOK);
    EXPECT_EQ(0, AppendAddressRecord(nullptr, &t, &r));
    EXPECT_NE(std::string::npos,
              answer.Text().find(Sjis("これ以上のデータはデータベースに登録できません。")));
    EXPECT_EQ(ADDR_TABLE_MAX, t.count);
}

// ---- settings

TEST_F(AddressDataTest, MissingOrForeignSettingsGiveTheDefaultFonts)
{
    // The pass without a stored value has to come first, because the five-byte entry written in
    // the second stays in the profile. That entry has the wrong size for the structure and must be
    // treated as if nothing were stored.
    for (int stored : { 0, 1 }) {
        if (stored)
            WriteProfileStruct("pcprnt", "atenacfg", "short", 5, ProgramState.ProfilePath);
        AtenaPrintConfig c;
        // Filling with 0x55 makes a field that the reader leaves alone differ from its expected
        // default.
        memset(&c, 0x55, sizeof(c));
        ReadAtenaPrintConfig(&c);
        EXPECT_EQ(0, c.cardType);
        EXPECT_EQ(18, c.postalFont.lfHeight);
        EXPECT_EQ(32, c.nameFont.lfHeight);
        EXPECT_EQ(22, c.addressFont.lfHeight);
        // the brush face of the program's texts is not installed here: the second default face
        EXPECT_EQ(Sjis("ＭＳ 明朝"), c.nameFont.lfFaceName);
        EXPECT_STREQ(c.nameFont.lfFaceName, c.addressFont.lfFaceName);
        EXPECT_EQ(0u, c.nameColour);
        EXPECT_EQ(0, c.recipientShiftX + c.recipientShiftY + c.senderShiftX + c.senderShiftY);
    }
}

// SaveAddressData writes the settings as well as the address books. They are read into a separate
// structure, so the values checked come from the profile and not from the page state. The negative
// shift shows that the sign survives.
TEST_F(AddressDataTest, SettingsComeBackFromTheProfile)
{
    ASSERT_EQ(1, LoadAddressData());
    PrintCentre->AddressSide.AtenaConfig.cardType = 1;
    PrintCentre->AddressSide.AtenaConfig.recipientShiftX = -7;
    SaveAddressData();
    AtenaPrintConfig c;
    ReadAtenaPrintConfig(&c);
    EXPECT_EQ(1, c.cardType);
    EXPECT_EQ(-7, c.recipientShiftX);
}

// ---- postal codes

// A table in the file's own form: 300 lines over three areas, the last without CR LF.
std::string PostalTable()
{
    std::string t;
    for (int i = 0; i < 300; i++) {
        char line[64];
        wsprintfA(line, "%03d%04d %s%d", 100 + i / 100, i, "\x93\x8c\x8b\x9e\x93\x73", i); // 東京都
        t += line;
        if (i < 299)
            t += "\r\n";
        if (i == 150)
            t += "\r\n"; // an empty line
    }
    return t;
}

TEST_F(AddressDataTest, ThreeDigitsFindTheirWholeAreaInFileOrder)
{
    std::string t = PostalTable();
    const struct {
        const char* code;
        int found;
        const char* first;
    } cases[] = {
        { "100", 100,
          "\x93\x8c\x8b\x9e\x93\x73"
          "0" },
        { "1010150", 1,
          "\x93\x8c\x8b\x9e\x93\x73"
          "150" },
        { "1020299", 1,
          "\x93\x8c\x8b\x9e\x93\x73"
          "299" }, // the last line keeps its last character
        { "103", 0, nullptr },
        { "10001234", 0, nullptr }, // eight digits match nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The lookup allocates the text and the caller frees it. Starting from null lets the same
        // FreePtr serve the cases that find nothing.
        char* found = nullptr;
        EXPECT_EQ(c.found, FindPostalAddresses(t.data(), t.size(), c.code, &found));
        if (c.first) {
            EXPECT_STREQ(c.first, found);
        }
        FreePtr(&found);
    }
}

// The second line is 258 bytes long. Although the first line already matches, the result is -1 and
// no text is handed out: a damaged table gives no partial answer.
TEST_F(AddressDataTest, ALineTooLongEndsTheLookupWithoutAnAnswer)
{
    std::string t = "1000001 A\r\n1000002 " + std::string(250, 'B') + "\r\n1000003 C";
    char* found = nullptr;
    EXPECT_EQ(-1, FindPostalAddresses(t.data(), t.size(), "100", &found));
    EXPECT_EQ(nullptr, found);
    // The lookup is given only this pointer, no length, and memcpy copies no closing zero into the
    // block.
    void* block = AllocPtr(t.size());
    memcpy(block, t.data(), t.size());
    // The old text shows that a failed lookup clears the field and does not leave an address
    // belonging to another code.
    char field[ADDR_ADDRESS_MAX + 1] = "old";
    EXPECT_EQ(0, LookUpPostalAddress(nullptr, field, "1000001", (const char*)block));
    EXPECT_STREQ("", field);
    FreePtr(&block);
}

// The return value tells whether a lookup took place, not whether an address was found: an unknown
// code gives 1 with a message and an empty field. An empty code or a missing table gives 0.
TEST_F(AddressDataTest, TheLookupFillsTheAddressOrSaysThereIsNone)
{
    std::string t = PostalTable();
    void* block = AllocPtr(t.size());
    memcpy(block, t.data(), t.size());
    char field[ADDR_ADDRESS_MAX + 1];
    EXPECT_EQ(1, LookUpPostalAddress(nullptr, field, "1010107", (const char*)block));
    EXPECT_STREQ("\x93\x8c\x8b\x9e\x93\x73"
                 "107",
                 field);
    {
        // Each answer lives in its own block, so the text checked belongs to that one lookup.
        pctest::BoxAnswer answer(IDOK);
        EXPECT_EQ(1, LookUpPostalAddress(nullptr, field, "1039999", (const char*)block));
        EXPECT_NE(std::string::npos,
                  answer.Text().find(Sjis("この郵便番号に対応する住所は登録されていません。")));
        EXPECT_STREQ("", field);
    }
    {
        // several: the choice dialog, whose OK takes the selected (first) one
        pctest::BoxAnswer answer(IDOK);
        EXPECT_EQ(1, LookUpPostalAddress(nullptr, field, "102", (const char*)block));
        EXPECT_NE(std::string::npos, answer.Text().find(Sjis("複数の該当する住所が見つかりました")));
        EXPECT_STREQ("\x93\x8c\x8b\x9e\x93\x73"
                     "200",
                     field);
    }
    EXPECT_EQ(0, LookUpPostalAddress(nullptr, field, "", (const char*)block));
    EXPECT_EQ(0, LookUpPostalAddress(nullptr, field, "101", nullptr));
    FreePtr(&block);
}

// The last argument is the number of digits kept; the closing zero comes on top of it. A
// single-byte letter is dropped, so 1a2 becomes 12, but a double-byte character that is no digit
// leaves a 0 in its place.
TEST_F(AddressDataTest, TypedPostalCodesKeepDigitsOnly)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        { "\x82\x50\x82\x51\x82\x52", "123" }, // full-width one, two, three
        { "1a2", "12" },
        { "\x82\xa0"
          "9",
          "09" },           // another double-byte character counts as 0
        { "12345", "123" }, // cut to the field
    };
    for (const auto& c : cases) {
        char out[8];
        NormalisePostalText(c.typed, out, 3);
        EXPECT_STREQ(c.stored, out) << c.typed;
    }
}

// ---- CSV

AddressTable TableOf(const std::vector<AddressRecord>& records)
{
    // The rest of the table is zero, so the current record and the sort order start at 0. The
    // order array begins as 0, 1, 2 and so on, the state before any sorting. The caller frees the
    // table with FreeAddressTable.
    AddressTable t = {};
    t.records = (AddressRecord*)AllocPtr(records.size() * sizeof(AddressRecord));
    for (size_t i = 0; i < records.size(); i++)
        t.records[i] = records[i];
    t.count = (int)records.size();
    t.order = (int*)AllocPtr(records.size() * sizeof(int));
    for (int i = 0; i < t.count; i++)
        t.order[i] = i;
    return t;
}

// The longest notes decide the number of notes columns: two lines here, so the title has 12
// columns and the second row is filled up to the same number. Postal parts are joined without a
// hyphen, and honorific and group are written as words, or left empty for none.
TEST_F(AddressDataTest, TheExportSpreadsMultiLineNotesOverNumberedColumns)
{
    AddressRecord a = Person("Yamada", "123", "4567", "Tokyo", "yamada");
    lstrcpyA(a.notes, "n1\r\nn2");
    lstrcpyA(a.telephone, "03-1,2");
    a.group = 2;
    AddressRecord b = Person("Kato");
    b.honorific = ADDR_HONORIFIC_NONE;
    AddressTable t = TableOf({ a, b });
    char* text = BuildAddressCsv(&t);
    ASSERT_NE(nullptr, text);
    std::string csv = text;
    FreePtr(&text);
    FreeAddressTable(&t);
    std::string title =
        Sjis("ふりがな,名前,敬称,グループ,郵便番号,住所,電話,FAX,携帯電話,E-mail,備考1,備考2\r\n");
    ASSERT_EQ(title, csv.substr(0, title.size()));
    std::string rest = csv.substr(title.size());
    EXPECT_EQ(Sjis("yamada,Yamada,様,会社,1234567,Tokyo,03-1,2,,,,n1,n2\r\n,Kato,,,,,,,,,,\r\n"), rest);
    // the comma inside the telephone number splits it when read back
    EXPECT_EQ(12, CountCsvTextColumns(csv.data(), csv.size()));
    char field[64];
    std::string line = rest.substr(0, rest.find("\r\n"));
    // Fields count from 0, so 6 is the telephone. The row has 13 fields where the title has 12,
    // because the comma in the number is written without quotes.
    GetCsvField(line.data(), (int)line.size(), 6, 13, field, sizeof(field));
    EXPECT_STREQ("03-1", field);
}

// The import map: every slot unused but those given.
std::vector<int> Map(std::initializer_list<std::pair<int, int>> used)
{
    // The index is the slot of the record, the value the CSV column it is read from, and -1 means
    // unused. In the tests below slot 0 is the reading, 1 and 2 are lines of the name, 4 the
    // postal code, 5 the address and 16 the honorific.
    std::vector<int> map(CSV_SLOT_COUNT, -1);
    for (auto& u : used)
        map[u.first] = u.second;
    return map;
}

// Imports into an empty table and returns copies of the records, so the table can be freed here.
// It also checks that the order array grew along with the records, each new one placed at the end.
std::vector<AddressRecord> Import(const std::string& text, const std::vector<int>& map)
{
    AddressTable t = TableOf({});
    int columns = CountCsvTextColumns(text.data(), text.size());
    ImportAddressCsv(nullptr, text.data(), text.size(), columns, map.data(), &t);
    std::vector<AddressRecord> out(t.records, t.records + t.count);
    EXPECT_EQ(t.count, t.order ? t.count : 0);
    for (int i = 0; i < t.count; i++)
        EXPECT_EQ(i, t.order[i]);
    FreeAddressTable(&t);
    return out;
}

// The first three digits go to the first part and the next four to the second, whatever separates
// them. A short code stays in the first part; an eighth digit is dropped.
TEST_F(AddressDataTest, PostalFieldsOfEveryFormGiveTheSameTwoParts)
{
    const struct {
        const char* field;
        const char* first;
        const char* second;
    } cases[] = {
        { "123-4567", "123", "4567" },
        { "123 4567", "123", "4567" },
        { "1234567", "123", "4567" },
        { "\"123-4567\"", "123", "4567" }, // the quotes go first
        { "-1234567", "", "" },            // no digit first: the line is skipped
        { "12", "12", "" },
        { "12345678", "123", "4567" }, // eight digits clamp
        { "\x82\x50\x82\x51\x82\x52\x81\x7c\x82\x53\x82\x54\x82\x55\x82\x56", "123", "4567" }, // full width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::vector<AddressRecord> r =
            Import(std::string("Name,") + c.field + "\r\n", Map({ { 1, 0 }, { 4, 1 } }));
        // An empty expected first part stands for a line that must give no record at all.
        if (!c.first[0]) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(1u, r.size());
        EXPECT_STREQ(c.first, r[0].postal1);
        EXPECT_STREQ(c.second, r[0].postal2);
    }
}

// The title line's postal field holds no digit, and such a line is skipped. With only the name
// mapped nothing sets the title apart from data, so it comes in as a record named after its column
// heading.
TEST_F(AddressDataTest, ReimportSkipsTheTitleLineOnlyWhenThePostalOrTelephoneColumnIsMapped)
{
    AddressRecord a = Person("Suzuki", "100", "0001", "Chiyoda");
    a.honorific = 1;
    AddressTable t = TableOf({ a });
    char* text = BuildAddressCsv(&t);
    std::string csv = text;
    FreePtr(&text);
    FreeAddressTable(&t);
    std::vector<AddressRecord> r = Import(csv, Map({ { 1, 1 }, { 4, 4 }, { 5, 5 }, { 16, 2 } }));
    ASSERT_EQ(1u, r.size());
    EXPECT_STREQ("Suzuki", r[0].name);
    EXPECT_STREQ("Chiyoda", r[0].address);
    EXPECT_EQ(1, r[0].honorific); // "殿"
    EXPECT_EQ(0, r[0].group);
    r = Import(csv, Map({ { 1, 1 } }));
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ(Sjis("名前"), r[0].name);
}

TEST_F(AddressDataTest, ImportedFieldsAreJoinedCutAndUnquotedSafely)
{
    std::string longName(300, 'x');
    std::string wide;
    for (int i = 0; i < 150; i++)
        wide += "\x95\x5c"; // "表": its trail byte is a backslash
    // Two name columns are joined with CR LF. The name field holds 49 bytes and a closing zero:
    // 300 single-byte letters are cut to 49, but double-byte characters to 48, which is 24 whole
    // ones.
    const struct {
        std::string line;
        std::vector<int> map;
        const char* name;
        const char* furigana;
    } cases[] = {
        { "A,B,C\r\n", Map({ { 1, 0 }, { 2, 1 } }), "A\r\nB", "" },
        { "\",B\r\n", Map({ { 1, 0 } }), "\"", "" }, // a lone quote stays
        { "\"Ito\",B\r\n", Map({ { 1, 0 } }), "Ito", "" },
        { longName + ",k\r\n", Map({ { 1, 0 }, { 0, 1 } }), nullptr, "k" }, // 49 bytes of the 300
        { wide + ",\x95\x5c,\r\n", Map({ { 1, 0 }, { 0, 1 } }), nullptr, "\x95\x5c" },
        { "N,\r\n,\r\n", Map({ { 1, 0 } }), "N", "" }, // an empty name line is a record of no name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20));
        std::vector<AddressRecord> r = Import(c.line, c.map);
        ASSERT_FALSE(r.empty());
        if (c.name) {
            EXPECT_STREQ(c.name, r[0].name);
        } else {
            EXPECT_EQ(49u - (c.line[0] == 'x' ? 0 : 1), strlen(r[0].name)); // never half a character
        }
        EXPECT_STREQ(c.furigana, r[0].furigana);
    }
    // a line beyond 4,095 bytes ends the import, the records before it stay
    std::string text = "one,1\r\n" + std::string(5000, 'y') + ",2\r\nthree,3\r\n";
    // The line that is too long is not skipped: the third line, though short, is not imported
    // either.
    std::vector<AddressRecord> r = Import(text, Map({ { 1, 0 } }));
    ASSERT_EQ(1u, r.size());
    EXPECT_STREQ("one", r[0].name);
}

// Only the first line is counted, so an empty one gives 0 whatever follows it. A file that does
// not exist also gives 0.
TEST_F(AddressDataTest, ColumnsAreCountedOutsideDoubleByteCharactersOfTheFirstLine)
{
    std::string path = Path("cols.csv");
    WriteAll(path, "\x95\x5c,b,c\r\nd\r\n");
    EXPECT_EQ(3, CountCsvColumns(path.c_str()));
    WriteAll(path, "\r\na,b\r\n");
    EXPECT_EQ(0, CountCsvColumns(path.c_str()));
    EXPECT_EQ(0, CountCsvColumns(Path("none.csv").c_str()));
}

// ---- print lists

TEST_F(AddressDataTest, ListLinesCutLongNamesOnCharacterBoundaries)
{
    AddressRecord to = Person(std::string(30, 'r').c_str());
    // 13 single bytes, then "あ" across bytes 13 and 14, then more
    AddressRecord from = Person((std::string(13, 's') + "\x82\xa0" + "tttttt").c_str());
    char line[256];
    FormatPrintListLine(&from, &to, line, sizeof(line));
    // The recipient's column is 26 bytes wide: 22 letters, three dots and a space. The sender's is
    // 18: 13 letters, the two-byte character kept whole, and three dots.
    std::string expected =
        std::string(22, 'r') + "... " + Sjis(" ← ") + std::string(13, 's') + "\x82\xa0" + "...";
    EXPECT_EQ(expected, std::string(line));
    AddressRecord twoLines = Person("A\r\nB");
    AddressRecord me = Person("Me");
    FormatPrintListLine(&me, &twoLines, line, sizeof(line));
    // The line break inside the name becomes one double-byte comma, so the name takes 4 bytes and
    // 22 spaces fill the column to 26. The sender's 2 bytes and 16 spaces make 18.
    EXPECT_EQ(Sjis("A、B") + std::string(22, ' ') + Sjis(" ← ") + "Me" + std::string(16, ' '),
              std::string(line));
}

struct PrintListTest : AddressDataTest {
    void SetUp() override
    {
        // The base has to run first, because it creates the page state that the list box is stored
        // in. An assertion failing in SetUp keeps the test body from running.
        AddressDataTest::SetUp();
        ASSERT_EQ(1, LoadAddressData());
        // The window is never made visible. Without the LBS_SORT style the list box does not
        // reorder its lines, so a line's index can match its entry in the print list. The base
        // class's TearDown destroys it.
        PrintCentre->AddressSide.PrintListBox = CreateWindowExA(
            0, "LISTBOX", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    // Takes the same path as the user: the card being edited is filled in and then added as it
    // stands. The new entry becomes the selected one.
    void Add(const char* to, const char* from)
    {
        PrintCentre->CurrentAddress.recipient = Person(to);
        PrintCentre->CurrentAddress.sender = Person(from);
        AddCurrentCardToPrintList();
    }
    int Selected() { return (int)SendMessageA(PrintCentre->AddressSide.PrintListBox, LB_GETCURSEL, 0, 0); }
    int Lines() { return (int)SendMessageA(PrintCentre->AddressSide.PrintListBox, LB_GETCOUNT, 0, 0); }
};

// The size is a 32-byte header plus three entries of 1024, each a recipient record of 512 followed
// by a sender record of 512. The header holds 20 bytes of signature, the count with its low byte
// first, and 8 zero bytes.
TEST_F(PrintListTest, ThreeEntriesMakeA3104ByteFileThatReadsBack)
{
    Add("A", "X");
    Add("B", "X");
    Add("C", "Y");
    EXPECT_EQ(2, Selected());
    ASSERT_EQ(1, SaveAddressList(nullptr, 1));
    std::string bytes = ReadAll(Path("DEFAULT.ZAL"));
    ASSERT_EQ(3104u, bytes.size());
    EXPECT_EQ("zelmioatenalistfile ", bytes.substr(0, 20));
    EXPECT_EQ(std::string("\x03\0\0\0", 4), bytes.substr(20, 4));
    EXPECT_EQ(std::string(8, '\0'), bytes.substr(24, 8));
    EXPECT_STREQ("B", bytes.c_str() + 32 + 1024);
    EXPECT_STREQ("Y", bytes.c_str() + 32 + 2 * 1024 + 512);
    // Clearing the count and the card makes sure that what is checked next came from the file. The
    // list box still has its three lines, so a count of 3 afterwards shows that loading replaces
    // them and does not append.
    PrintCentre->PrintListCount = 0;
    memset(&PrintCentre->CurrentAddress, 0, sizeof(AddressCardEntry));
    ASSERT_EQ(1, LoadAddressList(nullptr, 1));
    EXPECT_EQ(3, PrintCentre->PrintListCount);
    EXPECT_EQ(3, Lines());
    EXPECT_EQ(0, Selected());
    EXPECT_STREQ("A", PrintCentre->CurrentAddress.recipient.name);
}

TEST_F(PrintListTest, ShortOrOverclaimingFilesAreNotTakenWhole)
{
    // The header claims five entries. Cut to 31 bytes it is one short of complete and not
    // recognised as a list; whole, it is recognised even though only one full entry and seven
    // stray bytes follow.
    std::string head =
        std::string("zelmioatenalistfile ") + std::string("\x05\0\0\0", 4) + std::string(8, '\0');
    WriteAll(Path("short.zal"), head.substr(0, 31));
    EXPECT_EQ(0, IsAddressListFile(Path("short.zal").c_str()));
    AddressCardEntry e = {};
    lstrcpyA(e.recipient.name, "Only");
    WriteAll(Path("DEFAULT.ZAL"), head + std::string((const char*)&e, sizeof(e)) + "partial");
    EXPECT_EQ(1, IsAddressListFile(Path("DEFAULT.ZAL").c_str()));
    pctest::BoxAnswer answer(IDOK);
    EXPECT_EQ(0, LoadAddressList(nullptr, 1));
    EXPECT_NE(std::string::npos, answer.Text().find(Sjis("ファイルの読み込みに失敗しました。")));
    EXPECT_EQ(1, PrintCentre->PrintListCount); // the entry read in full, as the box shows it
    EXPECT_EQ(1, Lines());
    // a foreign DEFAULT.ZAL is passed over silently
    WriteAll(Path("DEFAULT.ZAL"), std::string(40, 'z'));
    EXPECT_EQ(0, LoadAddressList(nullptr, 1));
}

// Deleting the last of three entries selects the new last one, index 1, and puts it on the card.
// Cancelling the question changes nothing. Once the list is empty there is no selection and the
// card is blank.
TEST_F(PrintListTest, DeletingMovesTheSelectionAndTheLastOneEmptiesTheCard)
{
    Add("A", "X");
    Add("B", "X");
    Add("C", "X");
    SendMessageA(PrintCentre->AddressSide.PrintListBox, LB_SETCURSEL, 2, 0);
    {
        pctest::BoxAnswer answer(IDOK);
        DeletePrintListEntry();
        EXPECT_NE(std::string::npos, answer.Text().find(Sjis("印刷リストから選択項目を削除します。")));
    }
    EXPECT_EQ(2, PrintCentre->PrintListCount);
    EXPECT_EQ(1, Selected());
    EXPECT_STREQ("B", PrintCentre->CurrentAddress.recipient.name);
    {
        pctest::BoxAnswer no(IDCANCEL);
        DeletePrintListEntry();
    }
    EXPECT_EQ(2, PrintCentre->PrintListCount);
    for (int i = 0; i < 2; i++) {
        pctest::BoxAnswer answer(IDOK);
        DeletePrintListEntry();
    }
    EXPECT_EQ(0, PrintCentre->PrintListCount);
    EXPECT_EQ(LB_ERR, Selected());
    EXPECT_STREQ("", PrintCentre->CurrentAddress.recipient.name);
    // closing with an empty list removes the default list
    WriteAll(Path("DEFAULT.ZAL"), "old");
    EXPECT_EQ(1, SaveAddressList(nullptr, 1));
    EXPECT_FALSE(Exists(Path("DEFAULT.ZAL")));
}

// ---- the card's text

TEST_F(AddressDataTest, HonorificsFollowEveryNonEmptyNameLine)
{
    // The honorific goes after each line of the name that has text; an empty line between two
    // names stays empty. The value for no honorific leaves the name as it is.
    const struct {
        const char* name;
        int honorific;
        const char* printed;
    } cases[] = {
        { "A\r\nB", 0, "A   様\r\nB   様" },
        { "A\r\n\r\nB", 2, "A   御中\r\n\r\nB   御中" },
        { "A", ADDR_HONORIFIC_NONE, "A" },
    };
    for (const auto& c : cases) {
        AddressRecord r = Person(c.name);
        r.honorific = (uint8_t)c.honorific;
        char out[256];
        NameWithHonorific(&r, out, sizeof(out));
        EXPECT_EQ(Sjis(c.printed), std::string(out)) << c.name;
    }
}

TEST_F(AddressDataTest, TheSenderBlockSharesItsWidthByWeight)
{
    AddressRecord r = Person("", "", "", "Osaka");
    lstrcpyA(r.telephone, "06");
    char text[256];
    SenderAddressText(&r, text, sizeof(text));
    EXPECT_STREQ("Osaka\r\nTel:06\r\n", text);
    EXPECT_EQ(0, SenderNameWidth(&r, text, 284)); // no name: the address takes the whole box
    lstrcpyA(r.name, "Sato");
    // The name gets its share of the box by weight, 15 of 45 in all: 284 * 15 / 45 is 94 in whole
    // numbers.
    EXPECT_EQ(284 * 15 / 45, SenderNameWidth(&r, text, 284)); // 15 against 30
    // Two millimetres at 600 dots per inch are 2 / 25.4 * 600 = 47.2, so 47. The negative value
    // mirrors it, which rounding down to -48 would not.
    EXPECT_EQ(47, MillimetresToDots(2, 600));
    EXPECT_EQ(-47, MillimetresToDots(-2, 600));
    EXPECT_EQ(0, MillimetresToDots(0, 600));
}

// ---- sorting and search

TEST_F(AddressDataTest, SortingByReadingIsStableAndSearchPutsMatchesFirst)
{
    AddressTable t = TableOf({ Person("b", "200", "", "", "ka"), Person("z", "123", "9", "", ""),
                               Person("c", "912", "", "", "ka"), Person("d", "456", "", "", "a") });
    // Order 2 sorts by reading: "a" first, then the two "ka" records in their original sequence,
    // and the empty reading last. The current position was on record 3, which now stands at 0.
    t.sortOrder = 2;
    t.current = 3;
    SortAddressOrder(&t);
    EXPECT_EQ(std::vector<int>({ 3, 0, 2, 1 }), std::vector<int>(t.order, t.order + 4));
    EXPECT_EQ(0, t.current);
    // Order 4 sorts by postal code: 123, 200, 456, 912.
    t.sortOrder = 4;
    SortAddressOrder(&t);
    EXPECT_EQ(std::vector<int>({ 1, 0, 3, 2 }), std::vector<int>(t.order, t.order + 4));
    // Mode 2 searches the postal code and finds the text anywhere in it: 123 and 912 both contain
    // 12, so records 1 and 2 move to the front and the others follow.
    SearchAddressOrder(&t, "12", 2);
    EXPECT_EQ(std::vector<int>({ 1, 2, 0, 3 }), std::vector<int>(t.order, t.order + 4));
    // Record 1 would match if its two parts, 123 and 9, were joined. With no match the order goes
    // back to 0, 1, 2, 3, so a search starts again from the record numbers and not from the
    // previous order.
    SearchAddressOrder(&t, "1239", 2); // the postal search looks at the first part only
    EXPECT_EQ(std::vector<int>({ 0, 1, 2, 3 }), std::vector<int>(t.order, t.order + 4));
    // a backslash is found only as a character of its own, never as the trail byte of "表"
    lstrcpyA(t.records[2].name, "\x95\x5c");
    lstrcpyA(t.records[3].name, "a\\b");
    // Mode 1 searches the name. Record 2 contains the byte 0x5C only as the second half of a
    // character, so record 3 alone moves to the front.
    SearchAddressOrder(&t, "\\", 1);
    EXPECT_EQ(std::vector<int>({ 3, 0, 1, 2 }), std::vector<int>(t.order, t.order + 4));
    FreeAddressTable(&t);
}

} // namespace
