// Scratch shelf, album table and message-box answering for the album store tests.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "AlbumRecord.h"

// Answers every message box of this process from a worker thread and keeps their texts.
class MessageBoxWatcher {
  public:
    explicit MessageBoxWatcher(bool accept = true);
    ~MessageBoxWatcher();
    std::vector<std::string> Texts();
    bool Saw(int stringId); // a box showed the program's string of that id
    void SetAccept(bool accept) { accept_ = accept; }

  private:
    static DWORD WINAPI Run(void* self);
    HANDLE thread_;
    volatile LONG stop_;
    volatile bool accept_;
    CRITICAL_SECTION lock_;
    std::vector<std::string> texts_;
};

std::string ProgramText(int id);

// The store's host as the tests stand in for the windows: the shelf's album folder, the real
// clearing of an album, and the last album count the shelf was told of (-1 none).
void InstallFakeStoreHost(const char* albumFolder);
extern int FakeShelfAlbumCount;

class AlbumStoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    AlbumRecord* AddAlbum(int frames = 8, const char* title = nullptr);
    std::string AlbumFolder(int n);
    std::string AlbumFile(int n, const char* name);
    std::string root_, albums_;
};

// A thumbnail block as the store keeps it: a u32 length, then JFIF-looking bytes.
void* MakeThumbnail(size_t bytes, unsigned seed);
// A filled record: name, kind 1, a time stamp.
void FillRecord(AlbumItemRecord* record, const char* name);
std::string ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Sets up the album's items with count frames on spreads of perSpread frames, all empty.
void MakeEmptyFrames(AlbumRecord* album, int count, int perSpread);
// Puts a thumbnail into frame i with a file name (the file is created in the album folder).
void PutItem(AlbumRecord* album, int i, const char* name, size_t thumbBytes = 64);
