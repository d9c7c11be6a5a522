// HttpTransfers.cpp - gets and posts in one call each.
#include "HttpTransfers.h"
#include <istream>
#include <ostream>
#include "ByteStream.h"
#include "QbInternet.h"
#include "UrlParts.h"

// Runs a whole HTTP exchange per call. Each public function wraps the caller's target in a sink
// and hands Transfer a lambda with the request to make; Transfer splits the URL, opens a session
// on that sink and listener, connects and runs the lambda. An empty path is sent as "/", so extra
// info "?a=1" alone gives "/?a=1".
static std::string ObjectOf(const CUrlParts& parts)
{
    std::string object = parts.GetPath();
    if (object.empty())
        object = "/";
    return object + parts.GetExtraInfo();
}

template <class Send>
static void Transfer(const char* url, CByteStream* sink, CProgressListener* listener, Send send)
{
    CUrlParts parts;
    parts.Split(url);
    CQbInternet internet(listener, sink, true);
    internet.ConnectUrl(url);
    // The object string is a temporary that lives until send returns, so the lambdas must finish
    // with the pointer before then.
    send(internet, parts.GetHost(), ObjectOf(parts).c_str());
}

void HttpGetToStream(const char* url, std::ostream* out, CProgressListener* listener)
{
    CStreamAdapter sink(out);
    Transfer(url, &sink, listener, [](CQbInternet& net, const char* host, const char* object) {
        net.Request("GET", host, object, nullptr, 0);
    });
}

void HttpGetToString(const char* url, std::string* reply, CProgressListener* listener)
{
    // The default limit applies: a reply over 1048576 bytes throws, unlike the stream version
    // above, which has no cap.
    CStringSink sink(reply);
    Transfer(url, &sink, listener, [](CQbInternet& net, const char* host, const char* object) {
        net.Request("GET", host, object, nullptr, 0);
    });
}

void HttpPostForm(const char* url, std::string* reply, const char* body, int length,
                  CProgressListener* listener)
{
    CStringSink sink(reply);
    Transfer(url, &sink, listener, [body, length](CQbInternet& net, const char* host, const char* object) {
        net.Request("POST", host, object, body, length);
    });
}

void HttpPostMultipart(const char* url, std::string* reply, std::istream* a, std::istream* b, std::istream* c,
                       CProgressListener* listener)
{
    CStringSink sink(reply);
    // The adapters do not own the streams, which must stay open until the call returns; they are
    // passed on in the order a, b, c.
    CStreamAdapter sa(a), sb(b), sc(c);
    Transfer(url, &sink, listener, [&](CQbInternet& net, const char* host, const char* object) {
        net.PostMultipart("POST", host, object, &sa, &sb, &sc);
    });
}
