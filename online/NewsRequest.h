// NewsRequest.h - the GetInfo request and the registry cache of news items.
#pragma once
#include <string>
#include "ServiceRequest.h"

class CTagReply;

struct NewsItem {
    std::string no, sdate, edate, type, comment, url, curl;
};

class CNewsRequest : public CServiceRequest {
  public:
    // Purges the items marked read.
    CNewsRequest(const char* appName, const char* versionText);
    // Posts GetInfo and stores the items; 1 when at least one arrived. Never throws.
    int FetchNews();
    // Stores the item unless it is cached already; false for an item without a usable number.
    bool StoreNewsItem(const CTagReply& reply, int index);
    void PurgeReadNews();
    int ReadNewsItem(int index, NewsItem* item);
    int CountNewsItems();
    void MarkNewsRead(int index);
    int GetLastNewsNo();
    void SetLastNewsNo(int no);
    // 1 and the path of a new temporary file holding the download; 0 and no file otherwise.
    int DownloadContents(const std::string& url, std::string* path);
    // Opens the address (the item's url when null) and marks the item read.
    void OpenNewsDetails(int index, const char* address);
    const std::string& CacheKey() const { return cacheKey; }

  private:
    std::string cacheKey;
};

// "Software\Quibrant\VxClient\<application name>\Infomation"
std::string NewsCacheKey(const std::string& appName);
