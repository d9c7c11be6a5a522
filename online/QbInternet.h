// QbInternet.h - one HTTP transfer on WinINet: session, connection, one request.
#pragma once
#include <windows.h>
#include <wininet.h>
#include <string>
#include "QbException.h"

class CByteStream;
class CProgressListener;

enum {
    HTTP_STOPPED = 2,
    HTTP_NO_CONNECTION = 20000,
    HTTP_NO_SESSION = 20001,
    HTTP_CONNECT_FAILED = 20002,
    HTTP_REQUEST_FAILED = 20003,
    HTTP_NOT_FOUND = 20004
};

class CQbInternetException : public CQbException {
  public:
    explicit CQbInternetException(int code, const std::string& text = std::string())
        : CQbException(code, text)
    {}
};

// The agent text: the session's agent and every request's User-Agent. Each request sets it just before
// its transfer; a session takes a copy when it is made.
void SetAgentText(const std::string& text);
std::string GetAgentText();

// Time-outs of connect, send and receive in milliseconds (0: the system's own).
void SetHttpTimeout(DWORD milliseconds);

// The multipart boundary as the Content-Type header names it.
#define MULTIPART_BOUNDARY "----------------------------7d033e32b90"
#define UPLOAD_PIECE       10240

DWORD RequestFlagsFor(bool secure);
// Read buffer size for an announced content length (0: none announced).
int ReadBufferSizeFor(int contentLength);
// A reply that came over a secure request must not have ended on a plain one.
bool IsRedirectAllowed(bool secure, const char* finalUrl);

class CQbInternet {
  public:
    CQbInternet(CProgressListener* listener, CByteStream* sink, bool retry);
    virtual ~CQbInternet();
    virtual void Connect(const char* host, int port);
    virtual void ConnectUrl(const char* url);
    virtual void PostMultipart(const char* verb, const char* referrer, const char* object, CByteStream* a,
                               CByteStream* b, CByteStream* c);
    virtual void Request(const char* verb, const char* referrer, const char* object, const void* body,
                         int length);
    virtual void SendChunked(CByteStream* a, CByteStream* b, CByteStream* c);
    virtual void WriteToSink(const void* data, int length);
    virtual CByteStream* GetSink() { return sink; }
    virtual int GetSinkLength();

  private:
    template <typename Send>
    void RunRequest(const char* verb, const char* referrer, const char* object, bool reportReply, Send send);
    void CheckStatus();
    void ReadReply(bool report);
    void CloseRequest();
    void SetTimeouts(HINTERNET handle);
    void Fail(int code);

    HINTERNET session;
    HINTERNET connection;
    HINTERNET request;
    CByteStream* sink;
    CProgressListener* listener;
    int port;
    bool secure;
    std::string agent;
};
