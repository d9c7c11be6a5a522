// A scratch install folder with its shelf profile for the design tests.
#pragma once
#include <windows.h>
#include <string>
#include <gtest/gtest.h>

class DesignFixture : public ::testing::Test {
  protected:
    std::string install;
    std::string profile;
    void SetUp() override;
    void TearDown() override;
    std::string Path(const std::string& relative) const { return install + "\\" + relative; }
    // Copies a file of dist\x86_64 (relative) into the install folder as target.
    bool CopyFromDist(const std::string& relative, const std::string& target);
    bool CopyBuilt(const char* fileName, const std::string& target); // a file of the build's bin folder
    std::string ProfileValue(const char* key);
    void SetProfileValue(const char* key, const char* value);
};

// Runs action while a thread answers the message boxes it shows; returns their texts.
std::string AnswerBoxes(void (*action)(void* arg), void* arg);
