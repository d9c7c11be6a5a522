// COMMON's locked pictures: locking, reading back through the picture functions, unlocking,
// decoded copies and files that only look locked.
#include "TestKit.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <gtest/gtest.h>
#include <string>

using namespace testkit;

namespace {

// Locks a small bitmap and follows it through the key file functions: what kind the file reports,
// whether its picture can be read, and what comes back on unlocking. Each test starts with a fresh
// plain picture and its bytes in plainBytes, against which unlocked and decoded files are
// compared. Locking consumes the plain file, so a test that needs it again has to unlock the key
// file or write the bytes anew.
struct KeyFiles : ::testing::Test {
    std::string folder = ScratchFolder("keyfiles");
    std::string picture = folder + "\\photo.bmp";
    std::string plainBytes;

    void SetUp() override
    {
        void* dib = CreateDib(7, 5, 24, RGB(10, 200, 30));
        ASSERT_NE(dib, nullptr);
        ASSERT_TRUE(SaveDib(picture.c_str(), dib));
        FreePtr(&dib);
        // The bytes are kept now because locking removes the file they come from.
        plainBytes = ReadFileBytes(picture);
        ASSERT_FALSE(plainBytes.empty());
    }
    // Returns the path of the key file, which ConvertToKeyfile chooses itself. With keep null the
    // picture's own name is stored for unlocking; otherwise the given one is.
    std::string Lock(const std::string& path, int mode = 0, const char* keep = nullptr)
    {
        char out[MAX_PATH] = "";
        EXPECT_TRUE(ConvertToKeyfile(path.c_str(), out, keep, mode)) << path;
        return out;
    }
};

TEST_F(KeyFiles, LockedPictureHidesItsBytesAndReadsBackThroughThePictureFunctions)
{
    EXPECT_EQ(IsKeyFile(picture.c_str()), 0);
    std::string key = Lock(picture);
    EXPECT_EQ(key, folder + "\\photo.key");
    EXPECT_FALSE(FileExists(picture)) << "the plain file goes";
    EXPECT_EQ(IsKeyFile(key.c_str()), KEYFILE_ALBUM);
    std::string locked = ReadFileBytes(key);
    // The first 32 bytes of a bitmap file are header fields, which must not turn up at any place
    // in the locked file.
    EXPECT_EQ(locked.find(plainBytes.substr(0, 32)), std::string::npos)
        << "the picture does not show through";
    EXPECT_NE(locked.substr(0, 2), "BM");

    // The format reported is that of the picture inside, although the file itself does not begin
    // like a bitmap.
    EXPECT_EQ(IsImage(key.c_str()), IMAGE_FORMAT_BMP);
    void* dib = DibFromFile(key.c_str(), nullptr, nullptr);
    ASSERT_NE(dib, nullptr);
    SIZE size = {};
    EXPECT_TRUE(GetDibSize(dib, &size));
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 5);
    FreePtr(&dib);

    char name[MAX_PATH] = "";
    ASSERT_TRUE(GetOriginalNameOfKeyFile(key.c_str(), name));
    EXPECT_STREQ(name, "photo.bmp");

    // The same buffer is input and output here, so the function must be done with the key file's
    // path before it writes the new one.
    char plain[MAX_PATH];
    lstrcpyA(plain, key.c_str());
    ASSERT_TRUE(RetlieveFromKeyfile(plain, plain)) << "in place, one buffer";
    EXPECT_EQ(std::string(plain), picture);
    EXPECT_EQ(ReadFileBytes(picture), plainBytes);
    EXPECT_FALSE(FileExists(key));
}

TEST_F(KeyFiles, NamesAreMadeUniqueAndAKeptNameCannotLeaveTheFolder)
{
    // The key file would be named photo.key; with that name taken, a number is added and the
    // existing file keeps its contents.
    ASSERT_TRUE(WriteFileBytes(folder + "\\photo.key", "someone else's"));
    // Only the last part of this name may be used on unlocking. The result therefore lands beside
    // the key file as evil.bmp, or evil(1).bmp since that name is taken as well.
    std::string key = Lock(picture, 0, "..\\..\\evil.bmp");
    EXPECT_EQ(key, folder + "\\photo(1).key");
    EXPECT_EQ(ReadFileBytes(folder + "\\photo.key"), "someone else's");
    ASSERT_TRUE(WriteFileBytes(folder + "\\evil.bmp", "taken"));
    char plain[MAX_PATH];
    ASSERT_TRUE(RetlieveFromKeyfile(key.c_str(), plain));
    EXPECT_EQ(std::string(plain), folder + "\\evil(1).bmp");
    EXPECT_EQ(ReadFileBytes(plain), plainBytes);
    EXPECT_EQ(ReadFileBytes(folder + "\\evil.bmp"), "taken");
}

TEST_F(KeyFiles, MasksKeepTheirKindAndALockedFileIsNotLockedTwice)
{
    // The mode given when locking is the kind that IsKeyFile reports later; mode 0 gives
    // KEYFILE_ALBUM.
    std::string key = Lock(picture, 1003);
    EXPECT_EQ(IsKeyFile(key.c_str()), 1003);
    char out[MAX_PATH];
    EXPECT_FALSE(ConvertToKeyfile(key.c_str(), out, nullptr, 0));
    EXPECT_FALSE(ConvertToKeyfile((folder + "\\missing.bmp").c_str(), out, nullptr, 0));
    // The picture exists and is plain, so the refusal can only come from the mode, 1008.
    std::string other = folder + "\\other.bmp";
    ASSERT_TRUE(WriteFileBytes(other, plainBytes));
    EXPECT_FALSE(ConvertToKeyfile(other.c_str(), out, nullptr, 999 + 1 + 8)) << "no mask 8";
}

TEST_F(KeyFiles, DecodedCopyIsATemporaryPlainFileAndPlainFilesStayAsTheyAre)
{
    // GetKeyDecodedFile replaces the path in this buffer with that of the decoded copy. When it
    // returns 0 the buffer is unchanged.
    char path[MAX_PATH];
    lstrcpyA(path, picture.c_str());
    EXPECT_FALSE(GetKeyDecodedFile(path, 0));
    EXPECT_EQ(std::string(path), picture);

    std::string key = Lock(picture);
    lstrcpyA(path, key.c_str());
    ASSERT_TRUE(GetKeyDecodedFile(path, 0));
    EXPECT_NE(std::string(path), key);
    EXPECT_EQ(ReadFileBytes(path), plainBytes);
    EXPECT_EQ(IsKeyFile(path), 0);
    // The copy belongs to the caller, who has to delete it.
    DeleteFileA(path);
    EXPECT_TRUE(FileExists(key)) << "the key file stays";

    // into the program's temporary folder once it is set
    std::string temp = folder + "\\TempDir";
    CreateDirectoryA(temp.c_str(), nullptr);
    SetKeyFileTempFolder(temp.c_str());
    lstrcpyA(path, key.c_str());
    ASSERT_TRUE(GetKeyDecodedFile(path, 0));
    // The folder setting outlasts the call, so it is taken back before other tests run.
    SetKeyFileTempFolder(nullptr);
    // Comparing one character more than the folder's length includes the separator, so a folder
    // whose name merely starts the same would not pass.
    EXPECT_EQ(std::string(path).substr(0, temp.size() + 1), temp + "\\");
    EXPECT_EQ(ReadFileBytes(path), plainBytes);
    DeleteFileA(path);
}

// Files that start like a key file but are cut, grown or tampered with.
TEST_F(KeyFiles, DamagedKeyFilesAreAnotherLockedFormAndDoNotDecode)
{
    std::string good = ReadFileBytes(Lock(picture));
    // A change of length or version already shows in the kind. The last case keeps the length and
    // flips one bit of the last byte, so the file still counts as an album key file and only
    // decoding finds the damage.
    struct Case {
        const char* what;
        std::string bytes;
        int kind;
    } cases[] = {
        { "plain text", "hello", 0 },
        { "only the family mark", "ZLKEY", KEYFILE_OTHER },
        { "cut header", good.substr(0, 100), KEYFILE_OTHER },
        { "cut body", good.substr(0, good.size() - 1), KEYFILE_OTHER },
        { "grown body", good + "x", KEYFILE_OTHER },
        { "other version", "ZLKEY02" + good.substr(7), KEYFILE_OTHER },
        { "body changed", good.substr(0, good.size() - 1) + (char)(good.back() ^ 1), KEYFILE_ALBUM },
    };
    for (const Case& c : cases) {
        std::string path = folder + "\\case.key";
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        EXPECT_EQ(IsKeyFile(path.c_str()), c.kind) << c.what;
        char copy[MAX_PATH];
        lstrcpyA(copy, path.c_str());
        // Kind 0 is an ordinary file, for which the checks on refused decoding do not apply.
        if (c.kind != 0) {
            EXPECT_FALSE(GetKeyDecodedFile(copy, 1)) << c.what;
            EXPECT_EQ(std::string(copy), path) << c.what;
            char plain[MAX_PATH];
            EXPECT_FALSE(RetlieveFromKeyfile(path.c_str(), plain)) << c.what;
            EXPECT_TRUE(FileExists(path)) << c.what << ": a key file that does not decode stays";
            EXPECT_EQ(IsImage(path.c_str()), IMAGE_FORMAT_NOPICTURE) << c.what;
        }
    }
}

} // namespace
