// MailBench.cpp - times a send with a 10 MiB attachment to the local server against copying the same file.
// Run through tests/mail/run-bench: mail_bench.exe <scratch folder> <real port> <closed port>
#include <windows.h>
#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "MailApi.h"

// Writes a 10 MiB file of repeatable bytes, then runs five rounds that time three things: a plain
// copy of the file, a send to a closed port and a send to the real server. The message is put
// together once a round and sent twice, so the second send depends on the first leaving its
// sender, recipient, text and attachment in the library. Medians and minimums are printed at the
// end, along with the ratio of send to copy, and then the scratch files are removed. The exit code
// is 2 for wrong arguments and 1 for a step that failed.
static double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(to.QuadPart - from.QuadPart) / (double)f.QuadPart;
}

static LARGE_INTEGER Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// Takes the vector by value because sorting reorders it and the caller still needs its own. It
// must not be empty; with five rounds the index is 5 / 2 = 2, the third smallest time.
static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: mail_bench <scratch folder> <real port> <closed port>\n");
        return 2;
    }
    std::string folder = argv[1];
    int realPort = atoi(argv[2]), closedPort = atoi(argv[3]);
    std::string source = folder + "\\photo.bin", copy = folder + "\\copy.bin", keep = folder + "\\keep";
    CreateDirectoryA(folder.c_str(), NULL);
    CreateDirectoryA(keep.c_str(), NULL);

    const DWORD size = 10 * 1024 * 1024;
    std::vector<char> data(size);
    // The fixed start value gives the same bytes on every run. The byte is taken from bit 16
    // upward because the low bits of such a generator repeat after a short period.
    unsigned x = 12345;
    for (DWORD i = 0; i < size; i++) {
        x = x * 1103515245u + 12345u;
        data[i] = (char)(x >> 16);
    }
    FILE* f = fopen(source.c_str(), "wb");
    if (!f || fwrite(data.data(), 1, size, f) != size)
        return 1;
    fclose(f);

    HMODULE library = LoadLibraryA(MAIL_LIBRARY_NAME);
    MailApi api;
    if (!BindMailApi(library, &api)) {
        fprintf(stderr, "MAIL.DLL not bound\n");
        return 1;
    }
    std::vector<double> copies, sends, writes;
    for (int round = 0; round < 5; round++) {
        // Removed first so that the copy creates a new file in each round instead of writing over
        // the last one.
        DeleteFileA(copy.c_str());
        LARGE_INTEGER t0 = Now();
        if (!CopyFileA(source.c_str(), copy.c_str(), FALSE))
            return 1;
        copies.push_back(Seconds(t0, Now()));

        // Writing the message file alone: a port nobody listens on fails right after the file is written.
        api.PMS_SetSMTP("127.0.0.1", closedPort, keep.c_str());
        api.PMS_InitMail();
        api.PMS_SetFrom(NULL, "bench@zelmio.test");
        api.PMS_AddTo(NULL, "to@peer.test");
        api.PMS_SetSubject("bench");
        api.PMS_SetText("10 MiB attachment\n");
        api.PMS_AddFile(NULL, source.c_str());
        // The clock starts after the setters, so putting the message together is not part of the
        // time.
        t0 = Now();
        api.PMS_Send();
        writes.push_back(Seconds(t0, Now()));

        // Only the server settings change here. The empty folder matters: a null one would keep
        // the folder of the first send.
        api.PMS_SetSMTP("127.0.0.1", realPort, "");
        t0 = Now();
        int sent = api.PMS_Send();
        sends.push_back(Seconds(t0, Now()));
        if (!sent) {
            fprintf(stderr, "send failed: %d\n", api.PMI_GetError());
            return 1;
        }
    }
    printf("file size            %lu bytes\n", (unsigned long)size);
    printf("copy (CopyFileA)     median %.3f s  min %.3f s\n", Median(copies),
           *std::min_element(copies.begin(), copies.end()));
    printf("write message file   median %.3f s  min %.3f s\n", Median(writes),
           *std::min_element(writes.begin(), writes.end()));
    printf("send to local server median %.3f s  min %.3f s\n", Median(sends),
           *std::min_element(sends.begin(), sends.end()));
    printf("send / copy          %.1f\n", Median(sends) / Median(copies));
    FreeLibrary(library);
    // The sends to the closed port left their message files in the keep folder, and
    // RemoveDirectoryA works only on an empty folder, so they go first.
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((keep + "\\*.eml").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((keep + "\\" + fd.cFileName).c_str());
        while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    RemoveDirectoryA(keep.c_str());
    DeleteFileA(source.c_str());
    DeleteFileA(copy.c_str());
    return 0;
}
