// MailErrorTable.cpp - result codes and names; the texts come from the string table (MailErrors.rc).
#include <string.h>
#include "MailErrorTable.h"

// Maps the library's own codes and Windows Sockets errors to names and texts. The names are
// compiled in, while the texts start empty and are filled from the module's string table by
// LoadMailErrorTexts. That must run before a text is read; codes and names can be looked up
// without it. Both functions that walk the table stop at the record with the empty name.
#define MAIL_ERROR(code, name)                                                                               \
    {                                                                                                        \
        code, name, ""                                                                                       \
    }

// Not const, because the texts are written at load. New records go before the last one, in
// whatever order, as the search is linear. A name may have at most 19 characters, since the field
// of 20 includes the terminator.
static MailErrorRecord s_table[] = {
    MAIL_ERROR(0, "ER_NORMAL"),
    MAIL_ERROR(-1, "ER_ERROR"),
    MAIL_ERROR(-10, "ER_PARAM"),
    MAIL_ERROR(-20, "ER_MEMORY"),
    MAIL_ERROR(-31, "ER_NOTFOUND"),
    MAIL_ERROR(-90, "ER_SOCKET_INIT"),
    MAIL_ERROR(-101, "ER_SMTP"),
    MAIL_ERROR(-102, "ER_POP3"),
    MAIL_ERROR(-103, "ER_POP3AC"),
    MAIL_ERROR(-104, "ER_FROM"),
    MAIL_ERROR(-105, "ER_TO"),
    MAIL_ERROR(-106, "ER_SENDING"),
    MAIL_ERROR(-107, "ER_RECEIVING"),
    MAIL_ERROR(-108, "ER_REFUSED"),
    MAIL_ERROR(-109, "ER_LINE_LENGTH"),
    MAIL_ERROR(-211, "ER_FILE_OPEN"),
    MAIL_ERROR(10004, "WSAEINTR"),
    MAIL_ERROR(10009, "WSAEBADF"),
    MAIL_ERROR(10013, "WSAEACCES"),
    MAIL_ERROR(10014, "WSAEFAULT"),
    MAIL_ERROR(10022, "WSAEINVAL"),
    MAIL_ERROR(10024, "WSAEMFILE"),
    MAIL_ERROR(10035, "WSAEWOULDBLOCK"),
    MAIL_ERROR(10036, "WSAEINPROGRESS"),
    MAIL_ERROR(10037, "WSAEALREADY"),
    MAIL_ERROR(10038, "WSAENOTSOCK"),
    MAIL_ERROR(10039, "WSAEDESTADDRREQ"),
    MAIL_ERROR(10040, "WSAEMSGSIZE"),
    MAIL_ERROR(10041, "WSAEPROTOTYPE"),
    MAIL_ERROR(10042, "WSAENOPROTOOPT"),
    MAIL_ERROR(10043, "WSAEPROTONOSUPPORT"),
    MAIL_ERROR(10044, "WSAESOCKTNOSUPPORT"),
    MAIL_ERROR(10045, "WSAEOPNOTSUPP"),
    MAIL_ERROR(10046, "WSAEPFNOSUPPORT"),
    MAIL_ERROR(10047, "WSAEAFNOSUPPORT"),
    MAIL_ERROR(10048, "WSAEADDRINUSE"),
    MAIL_ERROR(10049, "WSAEADDRNOTAVAIL"),
    MAIL_ERROR(10050, "WSAENETDOWN"),
    MAIL_ERROR(10051, "WSAENETUNREACH"),
    MAIL_ERROR(10052, "WSAENETRESET"),
    MAIL_ERROR(10053, "WSAECONNABORTED"),
    MAIL_ERROR(10054, "WSAECONNRESET"),
    MAIL_ERROR(10055, "WSAENOBUFS"),
    MAIL_ERROR(10056, "WSAEISCONN"),
    MAIL_ERROR(10057, "WSAENOTCONN"),
    MAIL_ERROR(10058, "WSAESHUTDOWN"),
    MAIL_ERROR(10059, "WSAETOOMANYREFS"),
    MAIL_ERROR(10060, "WSAETIMEDOUT"),
    MAIL_ERROR(10061, "WSAECONNREFUSED"),
    MAIL_ERROR(10062, "WSAELOOP"),
    MAIL_ERROR(10063, "WSAENAMETOOLONG"),
    MAIL_ERROR(10064, "WSAEHOSTDOWN"),
    MAIL_ERROR(10065, "WSAEHOSTUNREACH"),
    MAIL_ERROR(10066, "WSAENOTEMPTY"),
    MAIL_ERROR(10067, "WSAEPROCLIM"),
    MAIL_ERROR(10068, "WSAEUSERS"),
    MAIL_ERROR(10069, "WSAEDQUOT"),
    MAIL_ERROR(10070, "WSAESTALE"),
    MAIL_ERROR(10071, "WSAEREMOTE"),
    MAIL_ERROR(10101, "WSAEDISCON"),
    MAIL_ERROR(10091, "WSASYSNOTREADY"),
    MAIL_ERROR(10092, "WSAVERNOTSUPPORTED"),
    MAIL_ERROR(10093, "WSANOTINITIALISED"),
    MAIL_ERROR(11001, "WSAHOST_NOT_FOUND"),
    MAIL_ERROR(11002, "WSATRY_AGAIN"),
    MAIL_ERROR(11003, "WSANO_RECOVERY"),
    MAIL_ERROR(11004, "WSANO_DATA"),
    MAIL_ERROR(-1, ""),
};

// The string id follows from the code: 0 gives 1000, -109 gives 1109 and 10004 gives 2004, so the
// two groups of codes do not collide. A text longer than 51 bytes is cut to fit the field. A
// string missing from the module leaves an empty text, and the record stays usable by code and
// name.
void LoadMailErrorTexts(HINSTANCE module)
{
    for (MailErrorRecord* r = s_table; r->name[0]; r++)
        if (LoadStringA(module, (UINT)MailErrorTextId(r->code), r->text, (int)sizeof(r->text)) <= 0)
            r->text[0] = 0;
}

const MailErrorRecord* GetMailErrorTable(void)
{
    return s_table;
}

// The end is recognised by the empty name, not by the code, because -1 is also the code of
// ER_ERROR. A search for -1 therefore returns ER_ERROR and never the end record.
const MailErrorRecord* FindMailError(int code)
{
    for (const MailErrorRecord* r = s_table; r->name[0]; r++)
        if (r->code == code)
            return r;
    return NULL;
}
