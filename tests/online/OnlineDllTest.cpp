// OnlineDllTest.cpp - VxClient.dll loaded by name: its exports, and a background news fetch through it,
// whose User-Agent names the library and its version resource.
#include <gtest/gtest.h>
#include <ole2.h>
#include "OnlinePeer.h"
#include "ServiceParamBlock.h"

using namespace onlinepeer;

TEST(VxClientDll, ExportsByName)
{
    HMODULE dll = LoadLibraryA("VxClient.dll");
    ASSERT_NE(nullptr, dll);
    const char* names[] = { "GetInformationAsync", "GetInformationSync", "OpenInformation",
                            "GetUpdater",          "ADGetInfo",          "ADPutAlbum",
                            "DllGetClassObject",   "DllCanUnloadNow",    "DllRegisterServer" };
    for (const char* name : names)
        EXPECT_NE(nullptr, (void*)GetProcAddress(dll, name)) << name;
    typedef HRESULT(WINAPI * GetClassObjectProc)(REFCLSID, REFIID, LPVOID*);
    typedef HRESULT(WINAPI * PlainProc)();
    void* object = (void*)1;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, ((GetClassObjectProc)(void*)GetProcAddress(
                                             dll, "DllGetClassObject"))(IID_NULL, IID_NULL, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(S_OK, ((PlainProc)(void*)GetProcAddress(dll, "DllRegisterServer"))());
    FreeLibrary(dll);
}

TEST(VxClientDll, BackgroundNewsFetch)
{
    PointServiceAt("dll-news");
    SetReply("dll-news", "GetInfo", "<result>0</result>");
    HMODULE dll = LoadLibraryA("VxClient.dll");
    ASSERT_NE(nullptr, dll);
    typedef int(WINAPI * ExportProc)(ServiceParamBlock*);
    ExportProc async = (ExportProc)(void*)GetProcAddress(dll, "GetInformationAsync");
    ServiceCall call = {};
    strcpy(call.block.appName, "DllNews");
    strcpy(call.block.version, "1.2.3.4");
    static volatile LONG s_result = -1;
    SetServiceCallback(&call, [](int result) { InterlockedExchange(&s_result, result); });
    ASSERT_EQ(0, async(&call.block));
    DWORD start = GetTickCount();
    while (s_result == -1 && GetTickCount() - start < 10000)
        Sleep(20);
    // a reply without items: nothing received
    EXPECT_EQ(200, s_result);
    auto r = Requests("dll-news");
    // the machine's own address decides whether the library goes on line at all
    if (!r.empty()) {
        EXPECT_EQ("DllNews/1.2.3.4(VxClient/1.0.0.18)", r[0].Header("User-Agent"));
    }
    Sleep(100); // the worker ends just after its callback
    FreeLibrary(dll);
}

static volatile LONG s_freedResult = -1;
static void __cdecl FreedCallback(int result)
{
    InterlockedExchange(&s_freedResult, result);
}

// The program frees the library at exit even while a news fetch still runs: the worker keeps the
// library loaded until it has ended, and then it goes.
TEST(VxClientDll, FreedWhileTheFetchRunsStaysUntilTheWorkerEnds)
{
    PointServiceAt("dll-freed");
    SetMode("dll-freed", "GetInfo", "slow 60000");
    HMODULE dll = LoadLibraryA("VxClient.dll");
    ASSERT_NE(nullptr, dll);
    typedef int(WINAPI * ExportProc)(ServiceParamBlock*);
    ExportProc async = (ExportProc)(void*)GetProcAddress(dll, "GetInformationAsync");
    ServiceCall call = {};
    strcpy(call.block.appName, "DllFreed");
    strcpy(call.block.version, "1.0.0.0");
    SetServiceCallback(&call, FreedCallback);
    ASSERT_EQ(0, async(&call.block));
    FreeLibrary(dll);
    EXPECT_NE(nullptr, GetModuleHandleA("VxClient.dll"));
    DWORD start = GetTickCount();
    while (s_freedResult == -1 && GetTickCount() - start < 15000)
        Sleep(20);
    EXPECT_NE(-1, s_freedResult);
    start = GetTickCount();
    while (GetModuleHandleA("VxClient.dll") && GetTickCount() - start < 5000)
        Sleep(20);
    EXPECT_EQ(nullptr, GetModuleHandleA("VxClient.dll"));
}

// The block the exports take: on i686 exactly its 396 bytes, the exchange area's words holding the
// pointers themselves; on x86_64 the words hold tokens of the pointers kept beside the block.
static_assert(sizeof(void*) != 4 || sizeof(ServiceCall) == 396, "i686: the call is the bare block");
static_assert(sizeof(void*) != 4 || offsetof(ServiceCall, block) == 0, "i686: the block starts the call");

static void LayoutCallback(int) {}

TEST(ServiceBlockLayout, ExchangePointersSitInTheirSlots)
{
    static const char album[] = "album.exe", cover[] = "cover.jpg", title[] = "title", comment[] = "comment",
                      mail[] = "to@example.jp";
    ServiceCall call = {};
    SetDeliveryInputs(&call, album, cover, title, comment, mail);
    const struct {
        int offset;
        const char* pointer;
        const void* beside;
    } slots[] = { { 136, album, SERVICE_BESIDE(&call, albumPath) },
                  { 140, cover, SERVICE_BESIDE(&call, thumbnailPath) },
                  { 144, title, SERVICE_BESIDE(&call, title) },
                  { 148, comment, SERVICE_BESIDE(&call, comment) },
                  { 152, mail, SERVICE_BESIDE(&call, addresses) } };
    // what the client is handed: the 396 bytes and, on x86_64 only, what follows them
    ServiceCall copy = {};
    memcpy(&copy.block, &call.block, sizeof(copy.block));
    for (const auto& s : slots) {
        SCOPED_TRACE(s.offset);
        uint32_t word = 0;
        memcpy(&word, (const uint8_t*)&call + s.offset, 4);
        EXPECT_EQ((uint32_t)(uintptr_t)s.pointer, word);
        EXPECT_EQ((const void*)s.pointer, GetServicePointer(&call, s.offset, s.beside));
#if defined(_WIN64)
        EXPECT_EQ(nullptr, GetServicePointer(&copy, s.offset, nullptr)) << "a bare token is no pointer";
#else
        EXPECT_EQ((const void*)s.pointer, GetServicePointer(&copy, s.offset, nullptr));
#endif
    }
    // nothing of the delivery inputs outside the exchange area's first five words
    for (int i = 0; i < 136; i++)
        EXPECT_EQ(0, ((const uint8_t*)&call)[i]) << i;
    for (int i = 156; i < 396; i++)
        EXPECT_EQ(0, ((const uint8_t*)&call)[i]) << i;

    SetServiceCallback(&call, LayoutCallback);
    EXPECT_EQ((const void*)LayoutCallback, GetServicePointer(&call, SPB_CALLBACK, SERVICE_BESIDE(&call, callback)));
    uint32_t word = 0;
    memcpy(&word, (const uint8_t*)&call + 136, 4);
    EXPECT_EQ((uint32_t)(uintptr_t)(void*)LayoutCallback, word);
}
