// HttpTransfers.h - the one-call transfers: each makes a session, connects to the URL's host and sends
// its path and query. Every failure passes on as CQbException.
#pragma once
#include <iosfwd>
#include <string>

class CProgressListener;

void HttpGetToStream(const char* url, std::ostream* out, CProgressListener* listener);
void HttpGetToString(const char* url, std::string* reply, CProgressListener* listener);
void HttpPostForm(const char* url, std::string* reply, const char* body, int length,
                  CProgressListener* listener);
void HttpPostMultipart(const char* url, std::string* reply, std::istream* a, std::istream* b, std::istream* c,
                       CProgressListener* listener);
