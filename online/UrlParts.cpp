// UrlParts.cpp - splitting and checking the URLs the service hands out.
#include "UrlParts.h"
#include <string.h>
#include <wininet.h>
#include "QbException.h"

enum { URL_SPLIT_FAILED = 20005 };

CUrlParts::CUrlParts() : port(0), secure(false)
{
    scheme[0] = host[0] = userName[0] = password[0] = path[0] = extraInfo[0] = 0;
}

void CUrlParts::Split(const char* url)
{
    URL_COMPONENTSA c = {};
    c.dwStructSize = sizeof(c);
    c.lpszScheme = scheme;
    c.dwSchemeLength = sizeof(scheme);
    c.lpszHostName = host;
    c.dwHostNameLength = sizeof(host);
    c.lpszUserName = userName;
    c.dwUserNameLength = sizeof(userName);
    c.lpszPassword = password;
    c.dwPasswordLength = sizeof(password);
    c.lpszUrlPath = path;
    c.dwUrlPathLength = sizeof(path);
    c.lpszExtraInfo = extraInfo;
    c.dwExtraInfoLength = sizeof(extraInfo);
    if (!url || !InternetCrackUrlA(url, 0, 0, &c))
        throw CQbException(URL_SPLIT_FAILED);
    // The service's own addresses are plain web addresses; nothing else is fetched.
    if ((c.nScheme != INTERNET_SCHEME_HTTP && c.nScheme != INTERNET_SCHEME_HTTPS) || host[0] == 0)
        throw CQbException(URL_SPLIT_FAILED);
    secure = c.nScheme == INTERNET_SCHEME_HTTPS;
    port = c.nPort;
}

static bool StartsWithNoCase(const char* text, const char* prefix)
{
    return _strnicmp(text, prefix, strlen(prefix)) == 0;
}

bool IsOpenableUrl(const char* url)
{
    if (!url || !(StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")))
        return false;
    // No quotes, blanks, controls or bytes the shell or a command line could read as something else.
    for (const unsigned char* p = (const unsigned char*)url; *p; p++)
        if (*p <= ' ' || *p >= 0x7F || *p == '"' || *p == '\'' || *p == '<' || *p == '>' || *p == '`' ||
            *p == '\\' || *p == '^' || *p == '|' || *p == '{' || *p == '}')
            return false;
    if (strlen(url) > 2047)
        return false;
    try {
        CUrlParts parts;
        parts.Split(url);
    } catch (const CQbException&) {
        return false;
    }
    return true;
}
