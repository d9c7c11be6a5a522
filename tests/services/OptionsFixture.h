// A fresh data folder per test: Profile.dat in it, the active shelf's BKSPROF.DAT in data\.
// Every test gets its own paths: the system's profile cache keeps files by name.
#pragma once
#include "TestKit.h"
#include "ProgramState.h"
#include <gtest/gtest.h>
#include <string>

// The active shelf's profile and number that the options are loaded from and saved with.
inline char TestShelfProfile[MAX_PATH];
inline int TestActiveShelf;

struct TestFolders {
    std::string folder;
    std::string profile; // P
    std::string shelf;   // B
};

inline std::string CurrentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name;
}

inline TestFolders UseFreshFolders(const std::string& suffix = "")
{
    TestFolders t;
    t.folder = testkit::ScratchFolder(CurrentTestName() + suffix);
    t.profile = t.folder + "\\Profile.dat";
    std::string shelfFolder = t.folder + "\\data";
    CreateDirectoryA(shelfFolder.c_str(), nullptr);
    t.shelf = shelfFolder + "\\BKSPROF.DAT";
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpynA(ProgramState.DataFolder, t.folder.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ProfilePath, t.profile.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.TempFolder, (t.folder + "\\TempDir").c_str(), MAX_PATH);
    ProgramState.DataFolderWritable = 1;
    ProgramState.ViewerMode = 0;
    lstrcpynA(TestShelfProfile, t.shelf.c_str(), MAX_PATH);
    TestActiveShelf = 0;
    return t;
}

// Straight through the system, so the checks do not lean on the code under test.
inline std::string RawValue(const std::string& file, const char* section, const char* key)
{
    char text[4096];
    GetPrivateProfileStringA(section, key, "<missing>", text, sizeof(text), file.c_str());
    return text;
}
