// UpdateRequest.cpp - the update question, the download with its progress window, the archive file.
#include "UpdateRequest.h"
#include <fstream>
#include <stdio.h>
#include <string.h>
#include <vector>
#include <bcrypt.h>
#include "ConnectionCheck.h"
#include "HttpTransfers.h"
#include "OnlineModule.h"
#include "OnlineStringIds.h"
#include "ProgressListeners.h"
#include "ProgressWindow.h"
#include "QbInternet.h"
#include "ServiceHosts.h"
#include "TagReply.h"
#include "OnlineTempFiles.h"
#include "OnlineWaitCursor.h"


// Asks the service for a newer version, shows the user its comment and, on a yes, downloads the
// archive into a temporary file and checks its digest. FetchUpdate drives both transfers: the form
// post brings a tagged reply with code, address, comment and digest, and AskToUpdate decides
// whether the download follows. Failures inside it travel as exceptions and end as its return
// value. FileSha256 reads the finished file and returns an empty string when it cannot open or
// hash it, which the 64-character test in FetchUpdate rejects.
std::string FileSha256(const char* path)
{
    std::string digest;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return digest;
    // The && leaves hash null when the provider does not open, so the cleanup below tests each
    // handle by itself.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
        BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        std::vector<UCHAR> buffer(65536);
        DWORD got = 0;
        bool ok = true;
        while (ok && ReadFile(file, buffer.data(), (DWORD)buffer.size(), &got, nullptr) && got > 0)
            ok = BCryptHashData(hash, buffer.data(), got, 0) == 0;
        UCHAR value[32];
        if (ok && BCryptFinishHash(hash, value, sizeof(value), 0) == 0) {
            static const char hex[] = "0123456789abcdef";
            for (UCHAR b : value) {
                // High nibble first: 0xA7 gives index 10, 'a', then index 7, '7', so 32 bytes
                // become 64 characters.
                digest += hex[b >> 4];
                digest += hex[b & 15];
            }
        }
    }
    if (hash)
        BCryptDestroyHash(hash);
    if (algorithm)
        BCryptCloseAlgorithmProvider(algorithm, 0);
    CloseHandle(file);
    return digest;
}

static void ShowNoUpdate()
{
    ShowOnlineBox(nullptr, LoadOnlineString(IDS_NO_UPDATE_NEEDED), IDS_CAPTION_INFORMATION,
                  MB_OK | MB_ICONINFORMATION);
}

static bool AskToUpdate(HWND owner, const std::string& comment)
{
    std::string format = LoadOnlineString(IDS_ASK_UPDATE);
    // Both lengths plus the terminator are enough for a format with one %s, since the comment
    // replaces those two characters.
    std::vector<char> text(format.size() + comment.size() + 1);
    snprintf(text.data(), text.size(), format.c_str(), comment.c_str());
    return ShowOnlineBox(owner, text.data(), IDS_CAPTION_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int CUpdateRequest::FetchUpdate(char* outputPath, HWND owner)
{
    // An empty reply leaves this value as the result, because no code is read then.
    int result = 1000;
    std::string file;
    try {
        CUpdateProgressListener listener;
        CreateProgressWindow(owner, 100, true);
        if (!CheckConnection(true))
            throw CQbException(1020);
        file = CreateQbTempFile();
        // outputPath has 260 bytes including the terminator, so 259 characters is the longest path
        // strcpy may copy.
        if (file.size() >= 260)
            throw CQbException(1010);
        strcpy(outputPath, file.c_str());
        std::string reply;
        {
            OnlineWaitCursor wait;
            std::string id, password;
            ReadAdminCredentials(&id, &password);
            std::string body = BuildFormBody({ { "pcode", GetAppName() },
                                               { "pvers", GetVersionCode() },
                                               { "adminid", id },
                                               { "adminpass", password } });
            SetAgentText(GetUserAgent());
            std::string url = ServiceOperationUrl(SERVICE_CLIENT_HOST, "GetUpdate");
            HttpPostForm(url.c_str(), &reply, body.c_str(), (int)body.size(), &listener);
        }
        if (!reply.empty()) {
            CTagReply tags(reply);
            std::string code, url, comment, digest;
            tags.GetTagValue(&code, "result", 0);
            tags.GetNestedTagValue(&url, "update", "url", 0, 0);
            tags.GetNestedTagValue(&comment, "update", "comment", 0, 0);
            tags.GetNestedTagValue(&digest, "update", "sha256", 0, 0);
            // Text without leading digits also counts as 0 here, so the offer below compares the
            // code's own text with "0". An empty code or "00" takes the other branch and becomes
            // UPDATE_NONE.
            result = DecimalValueOf(code);
            if (LowerCased(code) == "0" && !url.empty() && !comment.empty()) {
                ShowProgressWindow(false);
                if (AskToUpdate(owner, comment)) {
                    listener.SetPhase(1);
                    ShowProgressWindow(true);
                    std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
                    if (!out)
                        throw CQbException(1010);
                    SetAgentText(GetUserAgent());
                    HttpGetToStream(url.c_str(), &out, &listener);
                    // Closing flushes the last bytes, and a failed flush shows in the stream state
                    // tested next. It must also come before FileSha256, whose open shares the file
                    // for reading only and fails while a writer holds it.
                    out.close();
                    if (!out)
                        throw CQbException(1010);
                    // only the archive the service described is handed on
                    if (digest.size() != 64 || LowerCased(digest) != FileSha256(file.c_str()))
                        throw CQbException(UPDATE_BAD_ARCHIVE);
                } else
                    result = 2;
            } else {
                ShowProgressWindow(false);
                ShowNoUpdate();
                // a success without an archive is "nothing to update", not a downloaded file
                if (result == 0)
                    result = UPDATE_NONE;
            }
        } else {
            ShowProgressWindow(false);
            ShowNoUpdate();
        }
    } catch (const CQbException& e) {
        result = e.GetCode();
    } catch (...) {
        result = 1000;
    }
    DestroyProgressWindow();
    // Only a finished download leaves its file.
    if (result != 0) {
        // An exception has already unwound the stream, so its handle is closed and the partial
        // file can be deleted.
        if (!file.empty())
            DeleteFileA(file.c_str());
        outputPath[0] = 0;
    }
    return result;
}
