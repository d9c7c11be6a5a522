// NewsCache.cpp - news items kept in the registry, one subkey per item named by its number.
#include <windows.h>
#include "NewsRequest.h"
#include "RegistryValues.h"
#include "ShellOpen.h"
#include "OnlineTempFiles.h"

// Keeps news items under a registry key of the application, where an item's position in the subkey
// enumeration is the index used by reading, marking and opening. The default value of an item's
// subkey is its read flag, while the default value of the cache key itself holds the last news
// number. Marking an item read leaves it in place, so indexes stay valid until PurgeReadNews
// deletes the marked items.
std::string NewsCacheKey(const std::string& appName)
{
    return std::string(VXCLIENT_REGISTRY_KEY) + "\\" + appName + "\\Infomation";
}

CNewsRequest::CNewsRequest(const char* appName, const char* versionText)
    : CServiceRequest(appName, versionText), cacheKey(NewsCacheKey(GetAppName()))
{
    PurgeReadNews();
}

void CNewsRequest::PurgeReadNews()
{
    std::string name;
    // The index moves on just for a key that stays. After a deletion the next subkey slides into
    // position i, and advancing would skip it.
    for (DWORD i = 0; RegEnumSubkey(cacheKey, i, &name);) {
        std::string itemKey = cacheKey + "\\" + name;
        int32_t read = 0;
        // A missing or unreadable flag counts as unread, so the item is kept.
        if (!RegReadDword(itemKey, "", &read))
            read = 0;
        if (read == 0) {
            i++;
            continue;
        }
        // The contents file goes before the key, because the key holds the one record of its path.
        std::string curl;
        // Only a contents file this library made is deleted, whatever the value says.
        if (RegReadString(itemKey, "curl", &curl) && IsOwnTempFile(curl))
            DeleteFileA(curl.c_str());
        if (!RegDeleteTree(cacheKey, name))
            i++; // a key that will not go must not stop the walk
    }
}

int CNewsRequest::ReadNewsItem(int index, NewsItem* item)
{
    std::string name;
    if (index < 0 || !RegEnumSubkey(cacheKey, (DWORD)index, &name))
        return 0;
    std::string key = cacheKey + "\\" + name;
    *item = NewsItem();
    RegReadString(key, "no", &item->no);
    RegReadString(key, "sdate", &item->sdate);
    RegReadString(key, "edate", &item->edate);
    RegReadString(key, "type", &item->type);
    RegReadString(key, "comment", &item->comment);
    RegReadString(key, "url", &item->url);
    RegReadString(key, "curl", &item->curl);
    return 1;
}

int CNewsRequest::CountNewsItems()
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, cacheKey.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    // RegQueryInfoKeyA delivers the number of subkeys; values stored on the cache key itself do
    // not count.
    DWORD count = 0;
    if (RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        count = 0;
    RegCloseKey(h);
    return (int)count;
}

void CNewsRequest::MarkNewsRead(int index)
{
    std::string name;
    if (index < 0 || !RegEnumSubkey(cacheKey, (DWORD)index, &name))
        return;
    int32_t one = 1;
    RegWriteValue(cacheKey + "\\" + name, "", &one, 4, REG_BINARY);
}

int CNewsRequest::GetLastNewsNo()
{
    int32_t no = 0;
    return RegReadDword(cacheKey, "", &no) ? no : 0;
}

void CNewsRequest::SetLastNewsNo(int no)
{
    int32_t value = no;
    RegWriteValue(cacheKey, "", &value, 4, REG_BINARY);
}

void CNewsRequest::OpenNewsDetails(int index, const char* address)
{
    std::string url = address ? address : "";
    if (!address) {
        // If the index has no item, url stays empty and nothing is opened.
        NewsItem item;
        if (ReadNewsItem(index, &item))
            url = item.url;
    }
    if (!url.empty())
        OpenUrlWithShell(url.c_str());
    MarkNewsRead(index);
}
