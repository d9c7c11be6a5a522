// NewsFetch.cpp - GetInfo: posting the request, storing the items and fetching their contents files.
#include <windows.h>
#include <fstream>
#include "ConnectionCheck.h"
#include "HttpTransfers.h"
#include "NewsRequest.h"
#include "QbInternet.h"
#include "RegistryValues.h"
#include "ServiceHosts.h"
#include "TagReply.h"
#include "OnlineTempFiles.h"
#include "OnlineWaitCursor.h"


// Asks the server for news and stores the answer in the registry cache. FetchNews posts the form,
// checks the reply's result and item count, passes the items one by one to StoreNewsItem and then
// purges those marked read. StoreNewsItem writes a new item's fields and has DownloadContents put
// its contents into a temporary file. Failures thrown on the way end as a return value of 0, so
// callers need no handler.
int CNewsRequest::FetchNews()
{
    try {
        if (!CheckConnection(false))
            return 0;
        std::string reply;
        {
            // The block ends the hourglass once the request returns or throws, before the reply is
            // parsed.
            OnlineWaitCursor wait;
            std::string id, password;
            ReadAdminCredentials(&id, &password);
            std::string body = BuildFormBody({ { "pcode", GetAppName() },
                                               { "pvers", GetVersionCode() },
                                               { "no", std::to_string(GetLastNewsNo()) },
                                               { "adminid", id },
                                               { "adminpass", password } });
            SetAgentText(GetUserAgent());
            std::string url = ServiceOperationUrl(SERVICE_CLIENT_HOST, "GetInfo");
            HttpPostForm(url.c_str(), &reply, body.c_str(), (int)body.size(), nullptr);
        }
        if (reply.empty())
            return 0;
        CTagReply tags(reply);
        std::string result;
        tags.GetTagValue(&result, "result", 0);
        int count = tags.CountTags("information");
        if (LowerCased(result) != "0" || count <= 0)
            return 0;
        int usable = 0;
        // An item that is cached already counts as usable too, so a reply that brings nothing new
        // can still give 1.
        for (int i = 0; i < count; i++)
            usable += StoreNewsItem(tags, i) ? 1 : 0;
        // Purging comes after storing: a read item that the server sends again is still found in
        // the cache and is not stored afresh as unread.
        PurgeReadNews();
        return usable > 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

static void WriteText(const std::string& key, const char* name, const std::string& text)
{
    RegWriteValue(key, name, text.data(), (DWORD)text.size(), REG_SZ);
}

bool CNewsRequest::StoreNewsItem(const CTagReply& reply, int index)
{
    NewsItem item;
    std::string contentsUrl;
    reply.GetNestedTagValue(&item.sdate, "information", "sdate", index, 0);
    reply.GetNestedTagValue(&item.edate, "information", "edate", index, 0);
    reply.GetNestedTagValue(&item.type, "information", "type", index, 0);
    reply.GetNestedTagValue(&item.comment, "information", "comment", index, 0);
    reply.GetNestedTagValue(&item.url, "information", "url", index, 0);
    reply.GetNestedTagValue(&contentsUrl, "information", "contentsurl", index, 0);
    reply.GetNestedTagValue(&item.no, "information", "no", index, 0);
    // The number names a registry key: digits only.
    if (!IsDecimalNumber(item.no))
        return false;
    std::string key = CacheKey() + "\\" + item.no;
    int32_t read;
    // The read flag doubles as the sign that the item exists. Leaving here keeps a flag of 1 from
    // being reset to unread.
    if (RegReadDword(key, "", &read))
        return true; // cached already
    int32_t unread = 0;
    if (!RegWriteValue(key, "", &unread, 4, REG_BINARY))
        return true;
    WriteText(key, "no", item.no);
    WriteText(key, "sdate", item.sdate);
    WriteText(key, "edate", item.edate);
    WriteText(key, "type", item.type);
    WriteText(key, "comment", item.comment);
    WriteText(key, "url", item.url);
    std::string path;
    // A failed download just leaves out "curl"; the item with its comment and url stays.
    if (DownloadContents(contentsUrl, &path))
        RegWriteValue(key, "curl", path.c_str(), (DWORD)path.size() + 1, REG_SZ);
    int no = DecimalValueOf(item.no);
    // The last number only rises here: with 12 stored, item 9 changes nothing and item 15 makes it
    // 15.
    if (GetLastNewsNo() < no)
        SetLastNewsNo(no);
    return true;
}

int CNewsRequest::DownloadContents(const std::string& url, std::string* path)
{
    path->clear();
    if (url.empty())
        return 0;
    std::string file;
    try {
        // The exceptions thrown in this block are caught below and become 0; their codes do not
        // reach the caller.
        if (!CheckConnection(true))
            throw CQbException(1020);
        // From here on the file exists on disk, and a filled name tells the handler to delete it.
        file = CreateQbTempFile();
        SetAgentText(GetUserAgent());
        std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
        if (!out)
            throw CQbException(1010);
        HttpGetToStream(url.c_str(), &out, nullptr);
        // Closing flushes the buffered rest, so a write error such as a full disk may show up only
        // in the test that follows.
        out.close();
        if (!out)
            throw CQbException(1010);
        *path = file;
        return 1;
    } catch (...) {
        // Unwinding has already destroyed the stream and closed its handle, so an open stream does
        // not block the deletion.
        if (!file.empty())
            DeleteFileA(file.c_str());
        return 0;
    }
}
