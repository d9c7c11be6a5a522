// The instance name rule on worked examples.
#include <windows.h>
#include "InstanceName.h"
#include <gtest/gtest.h>
#include <string>

TEST(InstanceName, WorkedExamples)
{
    struct Row {
        const char* path;
        const char* expected;
    } rows[] = {
        { "C:\\PROGRA~1\\ABC", "C00PROGRA~10ABC" },
        { "c:\\progra~1\\abc", "C00PROGRA~10ABC" },
        { "D:\\Zelmio", "D00ZELMIO" },
        { "Q:\\", "Q00" },
        // 0x5C after a lead byte is the second half of a character, not a separator
        { "C:\\\x95\x5C\\a", "C00\x95\x5C"
                             "0A" },
        { "C:\\\x83\x41x", "C00\x83\x41X" },
    };
    for (const Row& r : rows) {
        char path[MAX_PATH];
        lstrcpynA(path, r.path, MAX_PATH);
        MakeInstanceName(path);
        EXPECT_EQ(std::string(r.expected), std::string(path)) << r.path;
    }
}
