// Frame flags of the frame record: bits of its first per-item word.
#include "Common.h"

// Reads and writes single bits in the first word of an item record and carries default flags
// between records. Bits in FRAME_ITEM_FLAGS belong to the item itself: taking defaults masks them
// out, and putting defaults keeps the target's own. The taken value is held in this static, so
// mode 1 must run before mode 2.
static uint32_t g_takenDefaults; // DefFrameFlag mode 1 -> mode 2 (UI thread only)

COMMON_API int GetFrameFlag(const AlbumItemRecord* record, int bit)
{
    if (!record || bit < 0 || bit > 31)
        return 0;
    return (record->words[0] >> bit) & 1u;
}

COMMON_API void SetFrameFlag(AlbumItemRecord* record, int bit, int value)
{
    if (!record || bit < 0 || bit > 31)
        return;
    if (value)
        record->words[0] |= 1u << bit;
    else
        record->words[0] &= ~(1u << bit);
}

COMMON_API int GetDefFrameFlags(const AlbumItemRecord* record, uint32_t* flags)
{
    if (flags)
        *flags = record ? record->words[0] & ~FRAME_ITEM_FLAGS : 0;
    return 1;
}

COMMON_API void PutDefFrameFlags(AlbumItemRecord* record, uint32_t flags)
{
    if (record)
        record->words[0] = (record->words[0] & FRAME_ITEM_FLAGS) | (flags & ~FRAME_ITEM_FLAGS);
}

// Mode 1 with a null record stores 0, so a following mode 2 clears the target's default bits.
COMMON_API void DefFrameFlag(AlbumItemRecord* record, int mode)
{
    if (mode == 1)
        GetDefFrameFlags(record, &g_takenDefaults);
    else if (mode == 2)
        PutDefFrameFlags(record, g_takenDefaults);
}
