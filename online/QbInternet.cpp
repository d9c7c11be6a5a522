// QbInternet.cpp - requests, form posts and chunked multipart uploads over WinINet.
#include "QbInternet.h"
#include <mutex>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "ByteStream.h"
#include "ConnectionCheck.h"
#include "ProgressListener.h"
#include "UrlParts.h"

// Carries one HTTP request at a time over three WinINet handles that the object keeps: session,
// connection and request. The constructor opens the session, and Connect or ConnectUrl must
// succeed before Request or PostMultipart. Both of these pass their own send step to RunRequest,
// which opens the request, sends, checks the status and streams the reply into the sink. Failures
// travel as CQbInternetException, and the listener stops a transfer by answering false to
// OnProgress. The agent text and the time-out are shared by all objects.
static std::mutex s_agentLock;
static std::string s_agentText = "CQbInternet";
static DWORD s_timeout = 60000; // a server that never answers must not hold the program for ever

void SetAgentText(const std::string& text)
{
    std::lock_guard<std::mutex> hold(s_agentLock);
    s_agentText = text;
}

std::string GetAgentText()
{
    // The copy to return is made while the lock is held, so a concurrent SetAgentText cannot
    // change it halfway.
    std::lock_guard<std::mutex> hold(s_agentLock);
    return s_agentText;
}

void SetHttpTimeout(DWORD milliseconds)
{
    s_timeout = milliseconds;
}

DWORD RequestFlagsFor(bool secure)
{
    DWORD flags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    if (!secure)
        return flags | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP;
    // A secure request is not let down to plain HTTP (see IsRedirectAllowed).
    return flags | INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE |
           INTERNET_FLAG_CACHE_ASYNC;
}

int ReadBufferSizeFor(int length)
{
    // From 1025 to 10239 bytes the buffer is a hundredth of the length, so 5000 bytes arrive in
    // pieces of at most 50, with about a hundred progress calls. The smallest result there is 1025
    // / 100 = 10, so the size never becomes 0. An unknown length (0) takes 1024.
    if (length >= 10240)
        return 10240;
    if (length > 1024)
        return length / 100;
    return 1024;
}

bool IsRedirectAllowed(bool secure, const char* finalUrl)
{
    return !secure || (finalUrl && _strnicmp(finalUrl, "https://", 8) == 0);
}

CQbInternet::CQbInternet(CProgressListener* listener, CByteStream* sink, bool retry)
    : session(nullptr), connection(nullptr), request(nullptr), sink(sink), listener(listener), port(0),
      secure(false), agent(GetAgentText())
{
    session = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session && retry && CheckConnection(true))
        session = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // A throwing constructor runs no destructor; nothing leaks, because there is no session at
    // this point.
    if (!session)
        throw CQbInternetException(HTTP_NO_SESSION);
    SetTimeouts(session);
}

// On every handle: some systems take the time-outs only from the request's own handle.
void CQbInternet::SetTimeouts(HINTERNET handle)
{
    // Read anew for each handle, so a changed time-out also reaches the next request of an
    // existing object.
    DWORD t = s_timeout;
    if (!t || !handle)
        return;
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &t, sizeof(t));
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &t, sizeof(t));
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &t, sizeof(t));
}

CQbInternet::~CQbInternet()
{
    if (session)
        InternetCloseHandle(session);
    if (connection)
        InternetCloseHandle(connection);
    if (request)
        InternetCloseHandle(request);
}

void CQbInternet::Connect(const char* host, int port)
{
    if (connection)
        InternetCloseHandle(connection);
    // Assigned before it is tested: a failed connect leaves null here instead of the handle closed
    // above, and a later request then ends with HTTP_NO_CONNECTION.
    connection =
        InternetConnectA(session, host, (INTERNET_PORT)port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    this->port = port;
    if (!connection)
        throw CQbInternetException(HTTP_CONNECT_FAILED);
    SetTimeouts(connection);
}

void CQbInternet::ConnectUrl(const char* url)
{
    CUrlParts parts;
    parts.Split(url);
    Connect(parts.GetHost(), parts.GetPort());
    // Set only after Connect has returned; RunRequest takes its flags and CheckStatus its redirect
    // rule from this.
    secure = parts.IsSecure();
}

void CQbInternet::Fail(int code)
{
    throw CQbInternetException(code);
}

void CQbInternet::CloseRequest()
{
    if (request) {
        InternetCloseHandle(request);
        // Null makes a second call harmless, for example when OnEnd throws in RunRequest after the
        // request was already closed.
        request = nullptr;
    }
}

void CQbInternet::CheckStatus()
{
    char status[1024] = "";
    // One byte is held back for the terminator that is set after the query.
    DWORD size = sizeof(status) - 1;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, status, &size, nullptr))
        Fail(HTTP_REQUEST_FAILED);
    status[size < sizeof(status) ? size : sizeof(status) - 1] = 0;
    if (strcmp(status, "404") == 0)
        throw CQbInternetException(HTTP_NOT_FOUND, status);
    // Only 200 counts as success, so a 204 fails too; the status text travels in the exception.
    if (strcmp(status, "200") != 0)
        throw CQbInternetException(HTTP_REQUEST_FAILED, status);
    // WinINet follows redirects by itself, so the address where a secure request ended is asked
    // from the handle, before any of the body is read. A failed query counts as a refused
    // redirect.
    char final[2048] = "";
    DWORD finalSize = sizeof(final) - 1;
    if (secure && (!InternetQueryOptionA(request, INTERNET_OPTION_URL, final, &finalSize) ||
                   !IsRedirectAllowed(secure, final)))
        Fail(HTTP_REQUEST_FAILED);
}

void CQbInternet::ReadReply(bool report)
{
    char text[32] = "";
    DWORD size = sizeof(text) - 1;
    // Stays 0 without a Content-Length; the loop below then reads until the server's data ends.
    int announced = 0;
    if (HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) {
        text[size < sizeof(text) ? size : sizeof(text) - 1] = 0;
        announced = atoi(text);
    }
    int bufferSize = ReadBufferSizeFor(announced);
    if (report && listener)
        listener->OnBegin(announced, 0);
    std::vector<char> buffer((size_t)bufferSize);
    long long received = 0;
    for (;;) {
        // never more than announced: what follows is no part of this reply
        DWORD ask = (DWORD)bufferSize;
        // With 25000 announced and full reads the requests are 10240, 10240 and 4520 bytes; then
        // ask is 0 and the loop ends.
        if (announced > 0 && (long long)ask > announced - received)
            ask = (DWORD)(announced - received);
        if (ask == 0)
            break;
        DWORD got = 0;
        if (!InternetReadFile(request, buffer.data(), ask, &got))
            Fail(HTTP_REQUEST_FAILED);
        // A successful read of 0 bytes is WinINet's sign for the end of the data.
        if (got == 0)
            break;
        received += got;
        WriteToSink(buffer.data(), (int)got);
        // The piece is already in the sink when the listener is asked, so a stopped transfer
        // leaves a partial reply there.
        if (report && listener && !listener->OnProgress(GetSinkLength(), 0))
            Fail(HTTP_STOPPED);
    }
    // A connection that ended before the announced length is a failed transfer, not a short file.
    if (announced > 0 && received < announced)
        Fail(HTTP_REQUEST_FAILED);
}

static std::string RequestHeaders(const char* contentType, const std::string& agent)
{
    return std::string("Content-Type: ") + contentType + "\nUser-Agent:" + agent + "\n";
}

// One request on the connection: open it, send through send(), check the status, take the reply;
// the listener hears of every failure but a stop, and the request is closed on every way out.
template <typename Send>
void CQbInternet::RunRequest(const char* verb, const char* referrer, const char* object, bool reportReply,
                             Send send)
{
    // This test stands before the try, so the listener gets no OnError for it; only the exception
    // tells the caller.
    if (!connection)
        Fail(HTTP_NO_CONNECTION);
    try {
        request = HttpOpenRequestA(connection, verb, object, "HTTP/1.1", referrer, nullptr,
                                   RequestFlagsFor(secure), 0);
        if (!request)
            Fail(HTTP_REQUEST_FAILED);
        SetTimeouts(request);
        send();
        // The status comes before the body, so the page of a 404 or other error never reaches the
        // sink.
        CheckStatus();
        ReadReply(reportReply);
        CloseRequest();
        if (listener)
            listener->OnEnd(GetSinkLength(), 0);
    } catch (const CQbInternetException& e) {
        // A stop came from the listener's own answer, so it is not reported back as an error.
        if (listener && e.GetCode() != HTTP_STOPPED)
            listener->OnError(e.GetCode(), 0);
        CloseRequest();
        throw;
    } catch (...) {
        // Exceptions of other types are reported to the listener as HTTP_NO_CONNECTION but go on
        // to the caller unchanged.
        if (listener)
            listener->OnError(HTTP_NO_CONNECTION, 0);
        CloseRequest();
        throw;
    }
}

void CQbInternet::Request(const char* verb, const char* referrer, const char* object, const void* body,
                          int length)
{
    RunRequest(verb, referrer, object, true, [&] {
        // Runs inside RunRequest's try with the request open, so a Fail here is reported and
        // cleaned up there.
        std::string headers = RequestHeaders("application/x-www-form-urlencoded", agent);
        if (!HttpSendRequestA(request, headers.c_str(), (DWORD)headers.size(), (void*)body, (DWORD)length))
            Fail(HTTP_REQUEST_FAILED);
    });
}

void CQbInternet::PostMultipart(const char* verb, const char* referrer, const char* object, CByteStream* a,
                                CByteStream* b, CByteStream* c)
{
    // The reply is read without progress reports, because the listener's total here is the size of
    // the upload.
    RunRequest(verb, referrer, object, false, [&] {
        if (listener)
            listener->OnBegin(a->Length() + b->Length() + c->Length(), 0);
        SendChunked(a, b, c);
    });
}

void CQbInternet::SendChunked(CByteStream* a, CByteStream* b, CByteStream* c)
{
    CByteStream* sources[3] = { a, b, c };
    int lengths[3] = { a->Length(), b->Length(), c->Length() };
    std::string headers = RequestHeaders("multipart/form-data;boundary=" MULTIPART_BOUNDARY, agent);
    INTERNET_BUFFERSA buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    buffers.lpcszHeader = headers.c_str();
    buffers.dwHeadersLength = (DWORD)headers.size();
    buffers.dwHeadersTotal = (DWORD)headers.size();
    // This total is announced to the server before any data goes out, so the sources must deliver
    // just the lengths measured above.
    buffers.dwBufferTotal = (DWORD)(lengths[0] + lengths[1] + lengths[2]);
    if (!HttpSendRequestExA(request, &buffers, nullptr, 0, 0))
        Fail(HTTP_REQUEST_FAILED);
    std::vector<char> piece(UPLOAD_PIECE);
    int offset = 0;
    for (int s = 0; s < 3; s++) {
        // Start of each source within the whole body: lengths of 100, 25000 and 50 give 0, 100 and
        // 25100.
        offset = s == 0 ? 0 : (s == 1 ? lengths[0] : lengths[0] + lengths[1]);
        // A source of 25000 bytes goes out as 10240, 10240 and 4520; remaining is then -5720 and
        // ends the loop. An empty source or an exact multiple of UPLOAD_PIECE makes one more turn
        // that asks for 0 bytes.
        for (int remaining = lengths[s]; remaining >= 0; remaining -= UPLOAD_PIECE, offset += UPLOAD_PIECE) {
            int n = remaining < UPLOAD_PIECE ? remaining : UPLOAD_PIECE;
            sources[s]->Read(piece.data(), &n);
            if (n < 1)
                break;
            DWORD written = 0;
            if (!InternetWriteFile(request, piece.data(), (DWORD)n, &written) || written != (DWORD)n)
                Fail(HTTP_REQUEST_FAILED);
            if (listener && !listener->OnProgress(offset, 0))
                Fail(HTTP_STOPPED);
        }
    }
    // Completes what HttpSendRequestExA began; CheckStatus can ask for the status only after this.
    if (!HttpEndRequestA(request, nullptr, 0, 0))
        Fail(HTTP_REQUEST_FAILED);
}

void CQbInternet::WriteToSink(const void* data, int length)
{
    sink->Write(data, length);
}

int CQbInternet::GetSinkLength()
{
    return sink ? sink->Length() : 0;
}
