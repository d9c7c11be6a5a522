// Mail from the album commands: the recipient lists, the address book file and CSV import, the
// address-book dialog, and pictures mailed end to end through MAIL.DLL to the SMTP test peers.
#include "MailSending.h"
#include "MailDialogIds.h"
#include "AddressBook.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "MailPeer.h"
#include "ServicesFixture.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Collects the addresses in call order. A captureless lambda converts to a plain function pointer,
// so the vector has to travel through the void* context argument.
std::vector<std::string> Split(const char* list)
{
    std::vector<std::string> out;
    SplitMailAddresses(
        list, [](const char* a, void* c) { ((std::vector<std::string>*)c)->push_back(a); }, &out);
    return out;
}

TEST(MailAddresses, SeparatorRunsCountAsOneAndLeadingOnesAreSkipped)
{
    const struct {
        const char* list;
        std::vector<std::string> addresses;
    } cases[] = {
        { "a@x.jp; b@x.jp,,c@x.jp", { "a@x.jp", "b@x.jp", "c@x.jp" } },
        { " ;,a@x.jp", { "a@x.jp" } },
        { "a@x.jp , ; ", { "a@x.jp" } },
        { "", {} },
        { " ,; ", {} },
        { "one", { "one" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split(c.list), c.addresses) << c.list;
        // With a null callback the function only counts, and that count must agree with the number
        // of addresses the callback receives for the same list.
        EXPECT_EQ(SplitMailAddresses(c.list, nullptr, nullptr), (int)c.addresses.size()) << c.list;
    }
}

TEST(MailSize, BytesKilobytesAndMegabytes)
{
    // The unit is chosen from the byte count before rounding, so 1048575 stays in KB and shows as
    // 1024 KB. Kilobytes round to the nearest whole number: 1535 / 1024 is 1.499 and gives 1, 1536
    // / 1024 is 1.5 and gives 2. Megabytes keep two decimals.
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        { 0, "0 B" },     { 1023, "1023 B" },     { 1024, "1 KB" },       { 1535, "1 KB" },
        { 1536, "2 KB" }, { 1048575, "1024 KB" }, { 1048576, "1.00 MB" }, { 3.5 * 1048576, "3.50 MB" },
    };
    for (const auto& c : cases) {
        char text[64];
        FormatMailSize(c.bytes, text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.bytes;
    }
}

// Builds a zero-filled entry. lstrcpynA cuts a text that is too long and still terminates it, so
// the fields are valid strings for any input.
AddressBookEntry Entry(const char* name, const char* address)
{
    AddressBookEntry e = {};
    lstrcpynA(e.name, name, sizeof(e.name));
    lstrcpynA(e.address, address, sizeof(e.address));
    return e;
}

// Gives each test its own data folder and an empty book. AddressBook is a global that
// LoadAddressBook and SaveAddressBook work on, while book_ names the file behind it, so tests can
// check memory and disk separately.
class AddressBookTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder_ = testkit::ScratchFolder("addrbook");
        fs_test::UseDataFolder(folder_);
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        book_ = folder_ + "\\addrbook.dat";
        // Entries left in the global by an earlier test would otherwise show up in this one.
        AddressBook.clear();
    }
    // Parses the file into a separate vector and leaves the global AddressBook alone, so a test
    // sees what was really written.
    std::vector<AddressBookEntry> Stored()
    {
        std::string bytes = testkit::ReadFileBytes(book_);
        std::vector<AddressBookEntry> out;
        ParseAddressBook((const uint8_t*)bytes.data(), bytes.size(), &out);
        return out;
    }
    std::string folder_, book_;
};

TEST_F(AddressBookTest, PartialRecordIsIgnoredAndSavingWritesWholeRecords)
{
    // A record is 256 bytes, a 128-byte name followed by a 128-byte address. 1000 bytes are 3 *
    // 256 = 768 plus 232 left over, and those 232 must not become a fourth entry.
    std::string bytes(1000, 'x'); // three records and a partial one, none terminated
    // The lengths 5 and 16 include the terminating zero, which ends each text before the 'x'
    // filler that follows it.
    memcpy(&bytes[0], "Taro", 5);
    memcpy(&bytes[128], "taro@example.jp", 16);
    ASSERT_TRUE(testkit::WriteFileBytes(book_, bytes));
    LoadAddressBook();
    ASSERT_EQ(AddressBook.size(), 3u);
    EXPECT_STREQ(AddressBook[0].name, "Taro");
    EXPECT_STREQ(AddressBook[0].address, "taro@example.jp");
    // All 128 bytes of this field are 'x'. Loading keeps 127 and a terminator, so the name cannot
    // run on into the address.
    EXPECT_EQ(strlen(AddressBook[1].name), 127u); // cut inside its own field
    SaveAddressBook();
    // Saving also empties the global book. Code that needs the entries afterwards has to load them
    // again.
    EXPECT_TRUE(AddressBook.empty());
    EXPECT_EQ(testkit::ReadFileBytes(book_).size(), 768u);

    DeleteFileA(book_.c_str());
    LoadAddressBook(); // missing file: empty book
    EXPECT_TRUE(AddressBook.empty());
}

TEST_F(AddressBookTest, MailedAddressesAreAddedOnceNamedByThemselves)
{
    // After SaveAddressBook the global is empty, so Hanako can only be recognised as a duplicate
    // if the next call reads the file.
    AddressBook = { Entry("Hanako", "hanako@example.jp") };
    SaveAddressBook();
    // Four addresses go in: one is already in the book and new1 comes twice, so two are added and
    // the file ends with three records. The new ones follow the existing entry in list order.
    AddNewAddressesToBook("new1@example.jp; hanako@example.jp,,new2@example.jp new1@example.jp");
    std::vector<AddressBookEntry> stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_STREQ(stored[0].name, "Hanako");
    EXPECT_STREQ(stored[1].name, "new1@example.jp");
    EXPECT_STREQ(stored[1].address, "new1@example.jp");
    EXPECT_STREQ(stored[2].address, "new2@example.jp");
}

TEST(AddressBookCsv, LinesAreTakenOrSkippedByTheirFields)
{
    std::vector<AddressBookEntry> book = { Entry("Taro", "taro@example.jp") };
    // The two lengths sit on either side of the limit: a name of 126 characters is taken, one of
    // 127 is skipped with its whole line.
    std::string long126(126, 'n'), long127(127, 'n');
    std::string csv = "Jiro,jiro@example.jp,extra,fields\r\n"
                      "\r\n"
                      "Taro,taro@example.jp\r\n"         // already there
                      "Taro,taro2@example.jp\r\n"        // same name, other address
                      "NoAt,nowhere.example.jp\r\n"      // no "@"
                      ",empty@example.jp\r\n"            // no name
                      "Saburo,,,saburo@example.jp\r\n"   // comma runs are one separator
                      "Lone\rCR,lone@example.jp\r\n"     // a lone CR stays inside the line
                      + long127 + ",long@example.jp\r\n" // name too long
                      + long126 +
                      ",fits@example.jp\r\n"
                      "Last,last@example.jp"; // no line end
    // The book already holds Taro when the import starts, so duplicates are checked against
    // existing entries and new ones are appended behind them.
    int added = ParseAddressBookCsv((const uint8_t*)csv.data(), csv.size(), &book);
    const char* expected[][2] = { { "Taro", "taro@example.jp" },     { "Jiro", "jiro@example.jp" },
                                  { "Taro", "taro2@example.jp" },    { "Saburo", "saburo@example.jp" },
                                  { "Lone\rCR", "lone@example.jp" }, { long126.c_str(), "fits@example.jp" },
                                  { "Last", "last@example.jp" } };
    // This has to be an ASSERT, because the loop below indexes expected by the size of book.
    ASSERT_EQ(book.size(), sizeof(expected) / sizeof(expected[0]));
    // Only new entries are counted. Seven are in the book at the end and one was there before,
    // which leaves six.
    EXPECT_EQ(added, (int)book.size() - 1);
    for (size_t i = 0; i < book.size(); i++) {
        EXPECT_STREQ(book[i].name, expected[i][0]) << i;
        EXPECT_STREQ(book[i].address, expected[i][1]) << i;
    }
}

TEST(AddressBookCsv, A287ByteLineStopsTheImportKeepingEarlierEntries)
{
    std::vector<AddressBookEntry> book;
    // The long line holds neither a comma nor an "@", so it could never become an entry. What is
    // tested is whether reading goes on to B after it.
    std::string csv = "A,a@example.jp\r\n" + std::string(287, 'x') + "\r\nB,b@example.jp\r\n";
    EXPECT_EQ(ParseAddressBookCsv((const uint8_t*)csv.data(), csv.size(), &book), 1);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_STREQ(book[0].name, "A");
    // Without this the A line would count as a duplicate in the second import and the result would
    // be 1, not 2.
    book.clear();
    // One byte shorter, the same line is merely skipped as invalid and B is still imported.
    std::string fits = "A,a@example.jp\r\n" + std::string(286, 'x') + "\r\nB,b@example.jp\r\n";
    EXPECT_EQ(ParseAddressBookCsv((const uint8_t*)fits.data(), fits.size(), &book), 2);
}

// Callers must check the result for null, which means that no matching dialog appeared in time.
HWND FindDialog(const std::function<bool(HWND)>& match, int timeoutMs)
{
    return testkit::WaitForOwnDialog(match, timeoutMs);
}

// Dialogs are recognised by the controls they contain, so the scripts do not depend on captions.
bool HasChild(HWND w, int id)
{
    return GetDlgItem(w, id) != nullptr;
}

// SendMessage returns only after the dialog's thread has handled the message, so the text is
// complete here. It is cut at 1023 bytes, and a control that does not exist gives an empty string.
std::string ItemText(HWND w, int id)
{
    char text[1024] = "";
    SendMessageA(GetDlgItem(w, id), WM_GETTEXT, sizeof(text), (LPARAM)text);
    return text;
}

// Sent rather than posted, so the new text is in place before a following Press is handled.
void SetItemText(HWND w, int id, const char* text)
{
    SendMessageA(GetDlgItem(w, id), WM_SETTEXT, 0, (LPARAM)text);
}

// Posted rather than sent: the handler may open a modal message box, and SendMessage would then
// not return until the box closes. The script is what closes it, so it would wait for itself.
void Press(HWND w, int id)
{
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(w, id));
}

// A message box: a dialog with an OK or Yes button and no mail controls.
HWND WaitForResultBox(int timeoutMs)
{
    // The mail dialogs have an OK button too and are still open behind the box, so they must be
    // ruled out by their own controls before the button test means anything.
    return FindDialog(
        [](HWND w) {
            return !HasChild(w, IDC_MAIL_TO) && !HasChild(w, IDC_MAIL_PHONE) && !HasChild(w, IDC_ADDR_LIST) &&
                   (HasChild(w, IDOK) || HasChild(w, IDYES));
        },
        timeoutMs);
}

// Runs a script on a thread while the test thread sits in the call under test.
struct Probe : testkit::ScriptThread {
    using ScriptThread::ScriptThread;
    // Hides the base method to turn its result into a test failure. Call it after the call under
    // test and before reading the variables the script fills, since the script writes them by
    // reference from another thread.
    void Finish() { EXPECT_TRUE(ScriptThread::Finish()); }
};

// A smooth 24-bit picture that survives JPEG coding closely.
void* Gradient(int w, int h)
{
    // The caller owns the returned picture and releases it with FreePtr.
    void* dib = CreateDib(w, h, 24, RGB(0, 0, 0));
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)dib;
    // A 24-bit DIB made here has no colour table, so the pixels start right after the header.
    uint8_t* bits = (uint8_t*)dib + info->biSize;
    // DIB rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and gets (15 +
    // 3) & ~3 = 16.
    int stride = (w * 3 + 3) & ~3;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Rows are stored bottom-up, so the top line y = 0 goes into the last row of the
            // buffer.
            uint8_t* p = bits + (size_t)(h - 1 - y) * stride + x * 3;
            // Bytes are in the order blue, green, red. Blue grows to the right, green grows
            // downwards and red stays at 128, so a mirrored or flipped result would differ clearly
            // from the source.
            p[0] = (uint8_t)(x * 255 / w);
            p[1] = (uint8_t)(y * 255 / h);
            p[2] = 128;
        }
    return dib;
}

// Adds a bound MAIL.DLL to the address book fixture. The address book is needed here as well,
// because sending a mail can add its recipients to the book.
class MailSendTest : public AddressBookTest {
  protected:
    void SetUp() override
    {
        AddressBookTest::SetUp();
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        *strrchr(exe, '\\') = 0;
        lstrcpynA(ProgramState.InstallFolder, exe, MAX_PATH); // MAIL.DLL sits beside the test
        ProgramOptions.OldMail = 0;
        // Unbinding first makes sure the next call really loads the library from the InstallFolder
        // set above.
        FreeMailLibrary();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the library. TearDown still runs.
        ASSERT_EQ(BindMailLibrary(), 1);
    }
    void TearDown() override { FreeMailLibrary(); }
    // Writes the account into the profile that the mail code reads. The sender is also the key by
    // which WaitForReal finds the delivered mail, so each test needs a sender address of its own.
    void Settings(const char* sender, int port)
    {
        WritePrivateProfileStringA("smail", "send", sender, ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "smtp", "127.0.0.1", ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "smtpport", std::to_string(port).c_str(),
                                   ProgramState.ProfilePath);
    }
    int TempFiles()
    {
        int n = 0;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((std::string(ProgramState.TempFolder) + "\\*").c_str(), &d);
        // No folder or no match means there is nothing to count.
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        // FindFirstFileA has already delivered one entry, so the test comes at the end of the
        // loop. Directories, "." and ".." among them, add 0.
        do
            n += !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        while (FindNextFileA(h, &d));
        FindClose(h);
        return n;
    }
};

TEST_F(MailSendTest, ResizedPictureArrivesAsItsJpegWithEveryRecipient)
{
    const int port = mailpeer::Port("real");
    ASSERT_NE(port, 0) << "SMTP peers not running";
    const char* sender = "sharing-resize@example.jp";
    Settings(sender, port);
    std::string picture = folder_ + "\\photo.bmp";
    void* source = Gradient(320, 240);
    ASSERT_TRUE(SaveDib(picture.c_str(), source));
    std::string memo = folder_ + "\\photo.txt";
    ASSERT_TRUE(testkit::WriteFileBytes(memo, "\x8e\xca\x90\x5e\x82\xc5\x82\xb7")); // 写真です

    // The three arrays run in parallel: index i holds the text, picture and sound of one album
    // item, and an empty string means the item has none.
    char texts[1][MAX_PATH], pictures[1][MAX_PATH], sounds[1][MAX_PATH] = { "" };
    lstrcpynA(texts[0], memo.c_str(), MAX_PATH);
    lstrcpynA(pictures[0], picture.c_str(), MAX_PATH);
    MailFileList list = { 0, "Album", texts, pictures, sounds, 1 };

    std::string body, heightShown, boxText, toJpegShown, recompressShown;
    // The script must be running before SendMailWithDialog is called, because that call does not
    // return until the dialog has been closed.
    Probe probe([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_MAIL_TO); }, 20000);
        if (!d)
            return;
        // The dialog opens with the contents of the picture's text file as the mail body.
        body = ItemText(d, IDC_MAIL_BODY);
        toJpegShown = IsWindowVisible(GetDlgItem(d, IDC_MAIL_TO_JPEG)) ? "1" : "0";
        recompressShown = IsWindowVisible(GetDlgItem(d, IDC_MAIL_RECOMPRESS)) ? "1" : "0";
        // The leading blank and the mixed separators are deliberate: the envelope must list three
        // clean addresses, while the profile keeps the list nearly as typed.
        SetItemText(d, IDC_MAIL_TO, " a@example.jp; b@example.jp,,c@example.jp");
        // The picture is 320 x 240, so a width of 160 must bring the height to 160 * 240 / 320 =
        // 120.
        SetItemText(d, IDC_MAIL_WIDTH, "160"); // the height follows from the ratio
        Sleep(1800);                           // the size is applied a second later
        heightShown = ItemText(d, IDC_MAIL_HEIGHT);
        testkit::SaveScreenshot(d, "mail-send-dialog");
        Press(d, IDOK);
        HWND box = WaitForResultBox(30000);
        if (!box)
            return;
        boxText = testkit::MessageBoxText(box);
        Press(box, IDOK);
    });
    int result = SendMailWithDialog(nullptr, &list);
    probe.Finish();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(body, "\x8e\xca\x90\x5e\x82\xc5\x82\xb7");
    // The source is a BMP, so the dialog offers conversion to JPEG and hides the choice to
    // recompress.
    EXPECT_EQ(toJpegShown, "1");
    EXPECT_EQ(recompressShown, "0");
    EXPECT_EQ(heightShown, "120");
    EXPECT_NE(boxText.find("\x83\x81\x81\x5b\x83\x8b\x82\xcc\x91\x97\x90\x4d\x82\xaa\x8a\xae\x97\xb9"),
              std::string::npos)
        << boxText; // メールの送信が完了
    EXPECT_EQ(TempFiles(), 0) << "the converted attachment is left behind";

    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    std::string envelope = mailpeer::ReadFile(got + "\\envelope.txt");
    // The peer records the SMTP commands in order, so this checks the sender, the recipients and
    // their sequence in one comparison.
    EXPECT_EQ(envelope, std::string("MAIL FROM:") + sender +
                            "\nRCPT TO:a@example.jp\nRCPT TO:b@example.jp\nRCPT TO:c@example.jp\n");
    EXPECT_EQ(mailpeer::ReadFile(got + "\\attachments.txt"), "1\n");
    EXPECT_EQ(mailpeer::ReadFile(got + "\\att-0.name"), "photo.jpg");
    EXPECT_EQ(mailpeer::ReadFile(got + "\\subject.utf8"), "Album");
    std::string attachment = mailpeer::ReadFile(got + "\\att-0.bin");
    void* received = DibFromMemoryImage(attachment.data(), attachment.size());
    ASSERT_NE(received, nullptr);
    SIZE size = {};
    GetDibSize(received, &size);
    EXPECT_EQ(size.cx, 160);
    EXPECT_EQ(size.cy, 120);
    // The reference is scaled from the same source without JPEG coding, so the remaining
    // difference should come from the compression alone.
    void* expected = GetJustifyedDib(source, 160, 120, 1, 1, 0);
    int worst = 0;
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 160; x += 7) {
            COLORREF a = GetDibPixel(received, x, y), b = GetDibPixel(expected, x, y);
            // Keeps the largest difference found in any colour channel. Every seventh pixel in
            // both directions is sampled.
            worst = std::max({ worst, abs(GetRValue(a) - GetRValue(b)), abs(GetGValue(a) - GetGValue(b)),
                               abs(GetBValue(a) - GetBValue(b)) });
        }
    EXPECT_LE(worst, 12) << "more than re-compression changed the picture";
    FreePtr(&received);
    FreePtr(&expected);
    FreePtr(&source);

    LoadAddressBook(); // the three recipients went into the book, the To list into the profile
    // The three addresses are new to the empty book, so each is added once.
    EXPECT_EQ(AddressBook.size(), 3u);
    AddressBook.clear();
    char receive[256] = "";
    GetPrivateProfileStringA("smail", "receive", "", receive, sizeof(receive), ProgramState.ProfilePath);
    EXPECT_STREQ(receive, "a@example.jp; b@example.jp,,c@example.jp"); // read back without the lead blank
}

TEST_F(MailSendTest, SeveralPicturesGoUnchangedWithTheirTextsAndSounds)
{
    const int port = mailpeer::Port("real");
    ASSERT_NE(port, 0);
    const char* sender = "sharing-several@example.jp";
    Settings(sender, port);
    char texts[2][MAX_PATH] = { "", "" }, pictures[2][MAX_PATH], sounds[2][MAX_PATH] = { "", "" };
    // These bytes are not real JPEG data. They can only arrive intact if the files are attached
    // without being decoded, and their different contents reveal a swapped order.
    std::string contents[2] = { "first picture bytes", "second picture bytes" };
    for (int i = 0; i < 2; i++) {
        std::string p = folder_ + "\\p" + std::to_string(i) + ".jpg";
        testkit::WriteFileBytes(p, contents[i]);
        lstrcpynA(pictures[i], p.c_str(), MAX_PATH);
    }
    std::string memo = folder_ + "\\p1.txt", sound = folder_ + "\\p0.wav";
    testkit::WriteFileBytes(memo, "memo");
    testkit::WriteFileBytes(sound, "RIFF");
    // Only the second picture has a text and only the first has a sound. The empty slots must add
    // no attachment, so 2 pictures + 1 text + 1 sound make the 4 expected below.
    lstrcpynA(texts[1], memo.c_str(), MAX_PATH);
    lstrcpynA(sounds[0], sound.c_str(), MAX_PATH);
    MailFileList list = { 0, "", texts, pictures, sounds, 2 };
    Probe probe([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_MAIL_TO); }, 20000);
        if (!d)
            return;
        SetItemText(d, IDC_MAIL_TO, "x@example.jp");
        SetItemText(d, IDC_MAIL_CC, "y@example.jp");
        Press(d, IDOK);
        HWND box = WaitForResultBox(30000);
        if (box)
            Press(box, IDOK);
    });
    EXPECT_EQ(SendMailWithDialog(nullptr, &list), 1);
    probe.Finish();
    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(mailpeer::ReadFile(got + "\\attachments.txt"), "4\n");
    // pictures, then texts, then sounds
    const char* names[] = { "p0.jpg", "p1.jpg", "p1.txt", "p0.wav" };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(mailpeer::ReadFile(got + "\\att-" + std::to_string(i) + ".name"), names[i]) << i;
    EXPECT_EQ(mailpeer::ReadFile(got + "\\att-0.bin"), contents[0]);
    EXPECT_EQ(mailpeer::ReadFile(got + "\\att-1.bin"), contents[1]);
    EXPECT_EQ(mailpeer::ReadFile(got + "\\cc.txt"), "y@example.jp\n");
}

TEST_F(MailSendTest, MobileMailAttachesASmallJpegWithoutTheSound)
{
    const int port = mailpeer::Port("real");
    ASSERT_NE(port, 0);
    const char* sender = "sharing-mobile@example.jp";
    Settings(sender, port);
    std::string picture = folder_ + "\\wide.bmp", sound = folder_ + "\\wide.wav";
    void* source = Gradient(640, 480);
    ASSERT_TRUE(SaveDib(picture.c_str(), source));
    FreePtr(&source);
    testkit::WriteFileBytes(sound, "RIFF");
    char texts[1][MAX_PATH] = { "" }, pictures[1][MAX_PATH], sounds[1][MAX_PATH];
    lstrcpynA(pictures[0], picture.c_str(), MAX_PATH);
    lstrcpynA(sounds[0], sound.c_str(), MAX_PATH);
    // destination 1 of the list: its gateway gets the mail, the phone's address leads the body
    MobileDestination destinations[2] = { { "Phone A", "@a.example.jp", "gate-a@example.jp", 21500 },
                                          { "", "@b.example.jp", "gate-b@example.jp", 21501 } };
    wchar_t name[] = L"携帯B";
    // The name is stored in code page 932, the encoding in which the dialog caption is compared
    // further down.
    WideCharToMultiByte(932, 0, name, -1, destinations[1].name, sizeof(destinations[1].name), nullptr, nullptr);
    // ProgramState now points at a local array. The pointer must be cleared before the test ends,
    // or later code would read a dead stack frame.
    ProgramState.MobileDestinations = destinations;
    ProgramState.MobileDestinationCount = 2;
    // The destination index is added to MAIL_KIND_MOBILE. With two destinations 0 and 1 are valid,
    // so + 2 is the first one out of range. No script is running yet, so a dialog opened here
    // would have nobody to close it.
    MailFileList beyond = { MAIL_KIND_MOBILE + 2, "", texts, pictures, sounds, 1 };
    EXPECT_EQ(SendMailWithDialog(nullptr, &beyond), 0) << "no such destination: no dialog";
    MailFileList list = { MAIL_KIND_MOBILE + 1, "", texts, pictures, sounds, 1 };
    std::string width, height, quality, title, domain;
    Probe probe([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_MAIL_PHONE); }, 20000);
        if (!d)
            return;
        width = ItemText(d, IDC_MAIL_WIDTH);
        height = ItemText(d, IDC_MAIL_HEIGHT);
        quality = ItemText(d, IDC_MAIL_QUALITY_VALUE);
        char caption[128] = "";
        GetWindowTextA(d, caption, sizeof(caption));
        title = caption;
        domain = ItemText(d, IDC_MAIL_PHONE_DOMAIN);
        SetItemText(d, IDC_MAIL_PHONE, "090-1234");
        SetItemText(d, IDC_MAIL_BODY, "hello");
        Press(d, IDOK);
        HWND box = WaitForResultBox(30000);
        if (box)
            Press(box, IDOK);
    });
    EXPECT_EQ(SendMailWithDialog(nullptr, &list), 1);
    probe.Finish();
    ProgramState.MobileDestinations = nullptr;
    ProgramState.MobileDestinationCount = 0;
    // The mobile dialog proposes a reduced size by itself: 640 x 480 becomes 256 wide and 256 *
    // 480 / 640 = 192 high.
    EXPECT_EQ(width, "256");
    EXPECT_EQ(height, "192");
    EXPECT_EQ(quality, "32");
    // The literal is split because "B" is also a hex digit and would otherwise be read as part of
    // the \xd1 escape.
    EXPECT_EQ(title, "\x8c\x67\x91\xd1" "B");
    EXPECT_EQ(domain, "@b.example.jp");
    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(mailpeer::ReadFile(got + "\\to.txt"), "gate-b@example.jp\n");
    std::string body = mailpeer::ReadFile(got + "\\body.utf8");
    // Carriage returns are dropped so that the comparison needs only one form of line end.
    body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
    // Position 0 means the body starts with the phone's full address, a blank line and then the
    // typed text. Anything after that is allowed.
    EXPECT_EQ(body.find("090-1234@b.example.jp\n\nhello"), 0u) << body;
    EXPECT_EQ(mailpeer::ReadFile(got + "\\attachments.txt"), "1\n") << "the sound is not sent";
    EXPECT_EQ(mailpeer::ReadFile(got + "\\att-0.name"), "wide.jpg");
    std::string attachment = mailpeer::ReadFile(got + "\\att-0.bin");
    void* received = DibFromMemoryImage(attachment.data(), attachment.size());
    ASSERT_NE(received, nullptr);
    SIZE size = {};
    GetDibSize(received, &size);
    EXPECT_EQ(size.cx, 256);
    EXPECT_EQ(size.cy, 192);
    FreePtr(&received);
    EXPECT_EQ(testkit::ReadFileBytes(book_), "") << "mobile addresses stay out of the book";
    EXPECT_EQ(TempFiles(), 0);
}

TEST_F(MailSendTest, ServerThatClosesGivesTheErrorWithTheLibrarysCode)
{
    // This peer ends the connection after its greeting, so the dialog and its input are valid and
    // only the sending fails.
    const int port = mailpeer::Port("close-after-greeting");
    ASSERT_NE(port, 0);
    Settings("sharing-closed@example.jp", port);
    std::string picture = folder_ + "\\a.jpg";
    testkit::WriteFileBytes(picture, "x");
    char texts[2][MAX_PATH] = { "", "" }, pictures[2][MAX_PATH], sounds[2][MAX_PATH] = { "", "" };
    lstrcpynA(pictures[0], picture.c_str(), MAX_PATH);
    lstrcpynA(pictures[1], picture.c_str(), MAX_PATH);
    MailFileList list = { 0, "", texts, pictures, sounds, 2 };
    std::string boxText;
    Probe probe([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_MAIL_TO); }, 20000);
        if (!d)
            return;
        SetItemText(d, IDC_MAIL_TO, "x@example.jp");
        Press(d, IDOK);
        HWND box = WaitForResultBox(60000);
        if (!box)
            return;
        boxText = testkit::MessageBoxText(box);
        Press(box, IDOK);
    });
    EXPECT_EQ(SendMailWithDialog(nullptr, &list), 0);
    probe.Finish();
    // メールの送信中にエラーが発生しました。(エラーコード：n), n the library's code
    const std::string label = "\x83\x47\x83\x89\x81\x5b\x83\x52\x81\x5b\x83\x68\x81\x46";
    size_t at = boxText.find(label);
    ASSERT_NE(at, std::string::npos) << boxText;
    // Two characters after the label are enough: "0)" would be a code of zero, while a code such
    // as 10 gives "10" and passes.
    EXPECT_NE(boxText.substr(at + label.size(), 2), "0)") << boxText;
}

TEST_F(MailSendTest, EmptyToKeepsTheDialogOpenAndCancelLeavesNoConversion)
{
    // No mail leaves in this test, so nothing has to listen on the port.
    Settings("sharing-cancel@example.jp", 25);
    std::string picture = folder_ + "\\photo.bmp";
    void* source = Gradient(64, 48);
    ASSERT_TRUE(SaveDib(picture.c_str(), source));
    FreePtr(&source);
    char texts[1][MAX_PATH] = { "" }, pictures[1][MAX_PATH], sounds[1][MAX_PATH] = { "" };
    lstrcpynA(pictures[0], picture.c_str(), MAX_PATH);
    MailFileList list = { 0, "", texts, pictures, sounds, 1 };
    std::string boxText;
    // The start value differs from the expected 1, so a script that gave up early also fails the
    // check.
    int tempWhileOpen = -1;
    Probe probe([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_MAIL_TO); }, 20000);
        if (!d)
            return;
        // A list of separators holds no address and must be treated like an empty one.
        SetItemText(d, IDC_MAIL_TO, " ;, ");
        Press(d, IDOK);
        HWND box = WaitForResultBox(10000);
        if (box) {
            boxText = testkit::MessageBoxText(box);
            Press(box, IDOK);
            // Waits up to 200 * 10 ms = 2 s for the box to go away, because the script continues
            // with the dialog behind it.
            for (int k = 0; k < 200 && IsWindow(box); k++)
                Sleep(10);
        }
        // Switching on the JPEG conversion creates a temporary file after a delay, which the
        // following Sleep outlasts. Cancelling must then remove that file.
        SendMessageA(GetDlgItem(d, IDC_MAIL_TO_JPEG), BM_CLICK, 0, 0);
        Sleep(1800);
        tempWhileOpen = TempFiles();
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(SendMailWithDialog(nullptr, &list), 0);
    probe.Finish();
    // 受取人のメールアドレスを入力してください。
    EXPECT_NE(boxText.find("\x8e\xf3\x8e\xe6\x90\x6c"), std::string::npos) << boxText;
    EXPECT_EQ(tempWhileOpen, 1);
    EXPECT_EQ(TempFiles(), 0);
    EXPECT_EQ(testkit::ReadFileBytes(book_), "") << "a cancelled mail adds no address";
}

TEST_F(MailSendTest, MailOffWhenTheLibraryLacksAnExport)
{
    // SetUp has already bound the real library. It must be released first, or the bind below would
    // not show what happens with the other DLL.
    FreeMailLibrary();
    std::string install = testkit::ScratchFolder("mail-no-export");
    // a DLL that is not MAIL.DLL under its name: COMMON has none of the ten exports
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    *strrchr(exe, '\\') = 0;
    ASSERT_TRUE(
        CopyFileA((std::string(exe) + "\\COMMON.DLL").c_str(), (install + "\\MAIL.DLL").c_str(), FALSE));
    lstrcpynA(ProgramState.InstallFolder, install.c_str(), MAX_PATH);
    EXPECT_EQ(BindMailLibrary(), 0);
    EXPECT_EQ(IsMailLibraryBound(), 0);
    MailFileList list = {};
    // Without a library the call must return at once. No script runs here, so a dialog would block
    // the test.
    EXPECT_EQ(SendMailWithDialog(nullptr, &list), 0);
}

class AddressBookDialogTest : public AddressBookTest {};

// Two entries of one name stay apart; deleting the only entry empties the list, and Cancel keeps
// the file as it was.
TEST_F(AddressBookDialogTest, EntriesOfTheSameNameAreToldApartAndCancelKeepsTheBook)
{
    AddressBook = { Entry("Taro", "first@example.jp"), Entry("Taro", "second@example.jp"),
                    Entry("Aki", "aki@example.jp") };
    // Saving empties the global book, so the entries shown later must come from the file.
    SaveAddressBook();
    std::string shown[3];
    Probe probe([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_ADDR_LIST); }, 20000);
        if (!d)
            return;
        HWND list = GetDlgItem(d, IDC_ADDR_LIST);
        shown[0] = ItemText(d, IDC_ADDR_ADDRESS); // the sorted list starts with Aki
        Sleep(300); // painted
        testkit::SaveScreenshot(d, "address-book-dialog");
        for (int item = 1; item <= 2; item++) {
            SendMessageA(list, LB_SETCURSEL, (WPARAM)item, 0);
            // LB_SETCURSEL changes the selection without notifying the parent, so the script sends
            // LBN_SELCHANGE itself to make the dialog update the address field.
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ADDR_LIST, LBN_SELCHANGE), (LPARAM)list);
            shown[item] = ItemText(d, IDC_ADDR_ADDRESS);
        }
        Press(d, IDC_ADDR_CC);
    });
    AddressBookEntry out = {};
    // The CC button ends the dialog with 2 and hands the selected entry back through out. Cancel
    // ends it with 0.
    EXPECT_EQ(RunAddressBookDialog(nullptr, 0, &out), 2);
    probe.Finish();
    EXPECT_EQ(shown[0], "aki@example.jp");
    EXPECT_NE(shown[1], shown[2]);
    // Sorting by name does not settle which Taro comes first, so both orders are accepted. The two
    // lines must still show different addresses.
    EXPECT_TRUE((shown[1] == "first@example.jp" && shown[2] == "second@example.jp") ||
                (shown[2] == "first@example.jp" && shown[1] == "second@example.jp"));
    // Item 2 was selected last, so its address must come back, not that of the other Taro.
    EXPECT_EQ(std::string(out.address), shown[2]);
    EXPECT_STREQ(out.name, "Taro");

    AddressBook = { Entry("Only", "only@example.jp") };
    SaveAddressBook();
    // Both start values differ from the expected results, so a script that never reached the
    // deletion cannot pass.
    std::string afterDelete = "?";
    int countAfterDelete = -1;
    Probe second([&] {
        HWND d = FindDialog([](HWND w) { return HasChild(w, IDC_ADDR_LIST); }, 20000);
        if (!d)
            return;
        // Sent rather than posted, so the deletion is finished before the address field and the
        // list are read.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ADDR_DELETE, BN_CLICKED), 0);
        afterDelete = ItemText(d, IDC_ADDR_ADDRESS);
        countAfterDelete = (int)SendDlgItemMessageA(d, IDC_ADDR_LIST, LB_GETCOUNT, 0, 0);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(RunAddressBookDialog(nullptr, 0, &out), 0);
    second.Finish();
    EXPECT_EQ(afterDelete, "");
    EXPECT_EQ(countAfterDelete, 0);
    // The deletion happened only inside the dialog. Reading the file shows that Cancel did not
    // write it back.
    std::vector<AddressBookEntry> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_STREQ(stored[0].address, "only@example.jp");
}

} // namespace
