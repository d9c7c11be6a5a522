// OnlineCoreSetup.cpp - the tests that link the library's sources start it as its entry point would,
// with the machine counted as on line, short time-outs and a shell that only records addresses.
#include <gtest/gtest.h>
#include "ConnectionCheck.h"
#include "ModuleVersion.h"
#include "OnlineModule.h"
#include "OnlineTestHooks.h"
#include "QbInternet.h"
#include "ShellOpen.h"

namespace onlinetest {
bool g_online = true;
std::vector<std::string> g_openedUrls;
} // namespace onlinetest

static bool TestProbe()
{
    return onlinetest::g_online;
}

static void RecordOpen(const char* url)
{
    onlinetest::g_openedUrls.push_back(url);
}

namespace {

class OnlineLibraryEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        g_OnlineModule = GetModuleHandleA(nullptr);
        CreateModuleVersion(GetModuleHandleA(nullptr));
        SetNetworkAddressProbe(TestProbe);
        SetShellOpenHook(RecordOpen);
        SetHttpTimeout(3000);
    }
    void TearDown() override { DeleteModuleVersion(); }
};

::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new OnlineLibraryEnvironment);

} // namespace
