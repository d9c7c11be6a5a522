// The records and codes of the scanner and camera protocol spoken with the system's source manager
// (TWAIN_32.DLL, entry DSM_Entry) and its data sources (*.ds, entry DS_Entry). Records are packed to
// two bytes as the manager expects; handles and pointers are full width on each target.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 2)

typedef char TwainStr32[34];

struct TwainVersion {
    uint16_t MajorNum;
    uint16_t MinorNum;
    uint16_t Language;
    uint16_t Country;
    TwainStr32 Info;
};
static_assert(sizeof(TwainVersion) == 42, "layout");

// Two-byte packing puts SupportedGroups at 4 + 42 + 2 + 2 = 50 and ProductName at 50 + 4 + 34 + 34
// = 122. Natural alignment would push the group word to 52 and shift the names behind it.
struct TwainIdentity {
    uint32_t Id; // given by the manager
    TwainVersion Version;
    uint16_t ProtocolMajor;
    uint16_t ProtocolMinor;
    uint32_t SupportedGroups;
    TwainStr32 Manufacturer;
    TwainStr32 ProductFamily;
    TwainStr32 ProductName;
};
static_assert(sizeof(TwainIdentity) == 156, "layout");
static_assert(offsetof(TwainIdentity, SupportedGroups) == 50, "layout");
static_assert(offsetof(TwainIdentity, ProductName) == 122, "layout");

struct TwainUserInterface {
    uint16_t ShowUI;
    uint16_t ModalUI;
    HWND hParent;
};
static_assert(sizeof(TwainUserInterface) == 4 + sizeof(HWND), "layout");

struct TwainEvent {
    MSG* pEvent;
    uint16_t TWMessage;
};
static_assert(sizeof(TwainEvent) == sizeof(void*) + 2, "layout");

struct TwainPendingXfers {
    uint16_t Count; // 0xffff: not known
    uint32_t EOJ;
};
static_assert(sizeof(TwainPendingXfers) == 6, "layout");

// The value travels in a global memory block; with ConType TWAIN_ON_ONEVALUE that block holds a
// TwainOneValue.
struct TwainCapability {
    uint16_t Cap;
    uint16_t ConType;
    HGLOBAL hContainer;
};
static_assert(sizeof(TwainCapability) == 4 + sizeof(HGLOBAL), "layout");

// Item is 32 bits wide whatever ItemType says; a 16-bit value sits in its low half.
struct TwainOneValue {
    uint16_t ItemType;
    uint32_t Item;
};
static_assert(sizeof(TwainOneValue) == 6, "layout");

struct TwainStatus {
    uint16_t ConditionCode;
    uint16_t Reserved;
};
static_assert(sizeof(TwainStatus) == 4, "layout");

#pragma pack(pop)

// dest is null when the manager itself is addressed, and names the source when the call is to be
// passed on.
typedef uint16_t(WINAPI* TwainManagerEntry)(TwainIdentity* origin, TwainIdentity* dest, uint32_t group,
                                             uint16_t data, uint16_t message, void* pData);
// There is no dest here, because the source called is itself the destination.
typedef uint16_t(WINAPI* TwainSourceEntry)(TwainIdentity* origin, uint32_t group, uint16_t data,
                                            uint16_t message, void* pData);

enum : uint32_t { TWAIN_DG_CONTROL = 0x0001, TWAIN_DG_IMAGE = 0x0002 };

enum : uint16_t {
    TWAIN_DAT_NULL = 0x0000,
    TWAIN_DAT_CAPABILITY = 0x0001,
    TWAIN_DAT_EVENT = 0x0002,
    TWAIN_DAT_IDENTITY = 0x0003,
    TWAIN_DAT_PARENT = 0x0004,
    TWAIN_DAT_PENDINGXFERS = 0x0005,
    TWAIN_DAT_STATUS = 0x0008,
    TWAIN_DAT_USERINTERFACE = 0x0009,
    TWAIN_DAT_IMAGENATIVEXFER = 0x0104,
};

enum : uint16_t {
    TWAIN_MSG_NULL = 0x0000,
    TWAIN_MSG_GET = 0x0001,
    TWAIN_MSG_GETCURRENT = 0x0002,
    TWAIN_MSG_GETFIRST = 0x0004,
    TWAIN_MSG_GETNEXT = 0x0005,
    TWAIN_MSG_SET = 0x0006,
    TWAIN_MSG_RESET = 0x0007,
    TWAIN_MSG_XFERREADY = 0x0101,
    TWAIN_MSG_CLOSEDSREQ = 0x0102,
    TWAIN_MSG_CLOSEDSOK = 0x0103,
    TWAIN_MSG_OPENDSM = 0x0301,
    TWAIN_MSG_CLOSEDSM = 0x0302,
    TWAIN_MSG_OPENDS = 0x0401,
    TWAIN_MSG_CLOSEDS = 0x0402,
    TWAIN_MSG_USERSELECT = 0x0403,
    TWAIN_MSG_DISABLEDS = 0x0501,
    TWAIN_MSG_ENABLEDS = 0x0502,
    TWAIN_MSG_PROCESSEVENT = 0x0601,
    TWAIN_MSG_ENDXFER = 0x0701,
};

// Success has more than one code: a finished image transfer reports TWAIN_RC_XFERDONE, so a test
// against TWAIN_RC_SUCCESS alone would misread it.
enum : uint16_t {
    TWAIN_RC_SUCCESS = 0,
    TWAIN_RC_FAILURE = 1,
    TWAIN_RC_CHECKSTATUS = 2,
    TWAIN_RC_CANCEL = 3,
    TWAIN_RC_DSEVENT = 4,
    TWAIN_RC_NOTDSEVENT = 5,
    TWAIN_RC_XFERDONE = 6,
    TWAIN_RC_ENDOFLIST = 7,
};

enum : uint16_t {
    TWAIN_CC_SUCCESS = 0,
    TWAIN_CC_BUMMER = 1,
    TWAIN_CC_LOWMEMORY = 2,
    TWAIN_CC_OPERATIONERROR = 5,
    TWAIN_CC_BADCAP = 6,
    TWAIN_CC_BADPROTOCOL = 9,
    TWAIN_CC_SEQERROR = 11,
};

enum : uint16_t {
    TWAIN_CAP_XFERCOUNT = 0x0001,
    TWAIN_ICAP_PIXELTYPE = 0x0101,
    TWAIN_ON_ONEVALUE = 5,
    TWAIN_TY_INT16 = 1,
    TWAIN_TY_UINT16 = 4,
    TWAIN_LG_ENGLISH_USA = 13,
    TWAIN_CY_USA = 1,
    TWAIN_PROTOCOL_MAJOR = 1,
    TWAIN_PROTOCOL_MINOR = 9,
};
