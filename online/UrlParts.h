// UrlParts.h - a URL split into fixed buffers by WinINet; a URL that does not fit throws 20005.
#pragma once
#include <windows.h>
#include <stdint.h>

class CUrlParts {
  public:
    CUrlParts();
    virtual ~CUrlParts() {}
    // Only http and https URLs with a host split; anything else throws CQbException 20005.
    virtual void Split(const char* url);
    virtual const char* GetScheme() const { return scheme; }
    virtual const char* GetHost() const { return host; }
    virtual uint16_t GetPort() const { return port; }
    virtual const char* GetPath() const { return path; }
    virtual const char* GetUserName() const { return userName; }
    virtual const char* GetPassword() const { return password; }
    virtual const char* GetExtraInfo() const { return extraInfo; }
    bool IsSecure() const { return secure; }

  private:
    char scheme[64];
    char host[64];
    char userName[64];
    char password[64];
    char path[256];
    char extraInfo[512]; // the query part with its "?"
    uint16_t port;
    bool secure;
};

// True for a well-formed http or https URL that is safe to hand to the shell.
bool IsOpenableUrl(const char* url);
