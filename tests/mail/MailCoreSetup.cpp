// MailCoreSetup.cpp - the tests that link the library's sources start it as its entry point would.
#include <gtest/gtest.h>
#include "MailLibrary.h"
#include "WinsockStartup.h"

namespace {

class MailLibraryEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        ASSERT_EQ(0, WinsockStartup());
        ASSERT_EQ(1, InitMailLibrary(GetModuleHandleA(NULL)));
    }
    void TearDown() override
    {
        ExitMailLibrary();
        WinsockCleanup();
    }
};

::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new MailLibraryEnvironment);

} // namespace
