// DeliveryRequest.cpp - the delivery limits and the upload of an album with its thumbnail.
#include "DeliveryRequest.h"
#include <fstream>
#include <sstream>
#include "ConnectionCheck.h"
#include "HttpTransfers.h"
#include "OnlineModule.h"
#include "OnlineStringIds.h"
#include "ProgressListeners.h"
#include "ProgressWindow.h"
#include "QbInternet.h"
#include "ServiceHosts.h"
#include "ShellOpen.h"
#include "TagReply.h"
#include "OnlineTempFiles.h"
#include "OnlineWaitCursor.h"


// Talks to the album service: one request fetches the delivery limits, the other uploads an album
// with its thumbnail and form fields. Both check the connection, send, read the tagged reply and
// return its result number. Failures inside them are thrown as CQbException and turned into the
// returned code at the outer catch, with 1000 for any other exception. The upload body is sent as
// three streams, head file, album file and tail file, so the album need not be loaded into one
// string here.
enum { FILE_FAILED = 1000, EMPTY_REPLY = 1040, NOT_CONNECTED = 1020 };

int CDeliveryRequest::QueryDelivery(int32_t* sizeLimit, int32_t* mcount, int32_t* ccount, int32_t* persons,
                                    HWND)
{
    try {
        if (!CheckConnection(true))
            throw CQbException(NOT_CONNECTED);
        std::string reply;
        {
            // The inner block ends the wait cursor and the listener before the reply is examined.
            OnlineWaitCursor wait;
            CConnectingListener listener;
            std::string body = BuildFormBody({ { "pcode", GetAppName() }, { "pvers", GetVersionCode() } });
            SetAgentText(GetUserAgent());
            std::string url = ServiceOperationUrl(SERVICE_ALBUM_HOST, "ADGetInfo");
            HttpPostForm(url.c_str(), &reply, body.c_str(), (int)body.size(), &listener);
        }
        if (reply.empty())
            throw CQbException(EMPTY_REPLY);
        CTagReply tags(reply);
        std::string code;
        tags.GetTagValue(&code, "result", 0);
        // The four limits are written only on result 0. On any other result or an exception before
        // this point the caller's values stay as they were, so the return value must be tested
        // first.
        if (LowerCased(code) == "0") {
            std::string v;
            tags.GetNestedTagValue(&v, "adinfo", "size", 0, 0);
            *sizeLimit = DecimalValueOf(v);
            tags.GetNestedTagValue(&v, "adinfo", "mcount", 0, 0);
            *mcount = DecimalValueOf(v);
            tags.GetNestedTagValue(&v, "adinfo", "ccount", 0, 0);
            *ccount = DecimalValueOf(v);
            tags.GetNestedTagValue(&v, "adinfo", "persons", 0, 0);
            *persons = DecimalValueOf(v);
        }
        return DecimalValueOf(code);
    } catch (const CQbException& e) {
        return e.GetCode();
    } catch (...) {
        return 1000;
    }
}

static const char CRLF[] = "\r\n";

// Builds one form field: delimiter line, header, blank line, value. A null value is sent as an
// empty field.
static std::string FieldPart(const char* name, const char* value)
{
    return std::string(MULTIPART_DELIMITER) + CRLF + "Content-Disposition:form-data;name=\"" + name + "\"" +
           CRLF + CRLF + (value ? value : "") + CRLF;
}

// Ends with the blank line that closes the part's headers, so the album's bytes must follow
// directly.
std::string CDeliveryRequest::MultipartHead() const
{
    return std::string(MULTIPART_DELIMITER) + CRLF +
           "Content-Disposition:form-data;name=\"afile\";filename=\"abm.exe\"" + CRLF +
           "Content-Type:application/octet-stream" + CRLF + CRLF;
}

std::string CDeliveryRequest::MultipartTail(const std::string& thumbnail, const DeliveryInputs& in) const
{
    // The leading line break ends the album's bytes, because a delimiter must start on a new line.
    std::string tail = std::string(CRLF) + MULTIPART_DELIMITER + CRLF +
                       "Content-Disposition:form-data;name=\"aimage\";filename=\"image.jpg\"" + CRLF +
                       "Content-Type:image/jpeg" + CRLF + CRLF + thumbnail + CRLF;
    tail += FieldPart("pcode", GetAppName().c_str());
    tail += FieldPart("pvers", GetVersionCode().c_str());
    tail += FieldPart("atitle", in.title);
    tail += FieldPart("acomment", in.comment);
    tail += FieldPart("mail", in.addresses);
    return tail + MULTIPART_DELIMITER;
}

static void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    // Closing before the test flushes the buffer, so a full disk that shows only at this point is
    // still reported.
    out.close();
    if (!out)
        throw CQbException(FILE_FAILED);
}

void CDeliveryRequest::WriteMultipartParts(const std::string& headPath, const std::string& tailPath,
                                           const DeliveryInputs& in)
{
    // A null path becomes an empty one, which fails to open and ends as 1000.
    std::ifstream thumbnailFile(in.thumbnailPath ? in.thumbnailPath : "", std::ios::binary);
    if (!thumbnailFile)
        throw CQbException(FILE_FAILED);
    std::ostringstream thumbnail;
    thumbnail << thumbnailFile.rdbuf();
    if (thumbnailFile.bad())
        throw CQbException(FILE_FAILED);
    // The thumbnail has been read by now, so an unreadable one leaves both files unwritten.
    WriteWholeFile(headPath, MultipartHead());
    WriteWholeFile(tailPath, MultipartTail(thumbnail.str(), in));
}

void OpenDeliveredPage(const char* address)
{
    OpenUrlWithShell(address);
}

static void RemoveFile(std::string* path)
{
    // The path is empty when creating that temporary file threw, and there is nothing to delete.
    if (!path->empty())
        DeleteFileA(path->c_str());
    path->clear();
}

int CDeliveryRequest::UploadAlbum(const DeliveryInputs& in, HWND owner)
{
    std::string headPath, tailPath;
    try {
        if (!CheckConnection(true))
            throw CQbException(NOT_CONNECTED);
        CreateProgressWindow(owner, 100, true);
        CUploadProgressListener listener;
        std::string reply;
        {
            OnlineWaitCursor wait;
            // The three streams live inside this block and are closed before either handler or
            // normal path deletes the files; Windows would refuse to delete them while they are
            // open. The rethrow leaves the choice of return code to the outer handlers.
            try {
                headPath = CreateQbTempFile();
                tailPath = CreateQbTempFile();
                WriteMultipartParts(headPath, tailPath, in);
                std::ifstream head(headPath.c_str(), std::ios::binary);
                std::ifstream album(in.albumPath ? in.albumPath : "", std::ios::binary);
                std::ifstream tail(tailPath.c_str(), std::ios::binary);
                if (!head || !album || !tail)
                    throw CQbException(FILE_FAILED);
                SetAgentText(GetUserAgent());
                std::string url = ServiceOperationUrl(SERVICE_ALBUM_HOST, "ADLeave");
                HttpPostMultipart(url.c_str(), &reply, &head, &album, &tail, &listener);
            } catch (...) {
                RemoveFile(&headPath);
                RemoveFile(&tailPath);
                throw;
            }
            RemoveFile(&headPath);
            RemoveFile(&tailPath);
        }
        // Taken down before the message box, which would otherwise appear beside a finished
        // progress window.
        DestroyProgressWindow();
        if (reply.empty())
            throw CQbException(EMPTY_REPLY);
        CTagReply tags(reply);
        std::string code, page;
        tags.GetTagValue(&code, "result", 0);
        tags.GetTagValue(&page, "mypavondiurl", 0);
        int result = DecimalValueOf(code);
        // A result of 0 without a page address still returns 0, but shows no box and opens
        // nothing.
        if (result == 0 && !page.empty()) {
            ShowOnlineBox(owner, LoadOnlineString(IDS_ALBUM_KEPT), IDS_CAPTION_INFORMATION,
                          MB_OK | MB_ICONINFORMATION);
            OpenDeliveredPage(page.c_str());
        }
        return result;
    } catch (const CQbException& e) {
        DestroyProgressWindow();
        return e.GetCode();
    } catch (...) {
        DestroyProgressWindow();
        return 1000;
    }
}
