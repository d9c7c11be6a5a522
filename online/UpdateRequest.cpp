// UpdateRequest.cpp - the update question, the download with its progress window, the archive file.
#include "UpdateRequest.h"
#include <fstream>
#include <stdio.h>
#include <string.h>
#include <vector>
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


static void ShowNoUpdate()
{
    ShowOnlineBox(nullptr, LoadOnlineString(IDS_NO_UPDATE_NEEDED), IDS_CAPTION_INFORMATION,
                  MB_OK | MB_ICONINFORMATION);
}

static bool AskToUpdate(HWND owner, const std::string& comment)
{
    std::string format = LoadOnlineString(IDS_ASK_UPDATE);
    std::vector<char> text(format.size() + comment.size() + 1);
    snprintf(text.data(), text.size(), format.c_str(), comment.c_str());
    return ShowOnlineBox(owner, text.data(), IDS_CAPTION_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int CUpdateRequest::FetchUpdate(char* outputPath, HWND owner)
{
    int result = 1000;
    std::string file;
    try {
        CUpdateProgressListener listener;
        CreateProgressWindow(owner, 100, true);
        if (!CheckConnection(true))
            throw CQbException(1020);
        file = CreateQbTempFile();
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
            std::string code, url, comment;
            tags.GetTagValue(&code, "result", 0);
            tags.GetNestedTagValue(&url, "update", "url", 0, 0);
            tags.GetNestedTagValue(&comment, "update", "comment", 0, 0);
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
                    out.close();
                    if (!out)
                        throw CQbException(1010);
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
        if (!file.empty())
            DeleteFileA(file.c_str());
        outputPath[0] = 0;
    }
    return result;
}
