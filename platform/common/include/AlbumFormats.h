// Stored records of the album folder: the 432-byte frame record, the index header, the layout header.
// Fixed-width fields only, little-endian, the same bytes in memory and on disk on both targets.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Rectangle in thousandths of the spread.
struct Srect {
    int16_t left, top, right, bottom;
};
static_assert(sizeof(Srect) == 8, "layout");

// LOGFONTA as stored (60 bytes on both targets).
struct StoredLogFont {
    int32_t height, width, escapement, orientation, weight;
    uint8_t italic, underline, strikeOut, charSet;
    uint8_t outPrecision, clipPrecision, quality, pitchAndFamily;
    char faceName[32];
};
static_assert(sizeof(StoredLogFont) == 60, "layout");

// What a page layout supplies for a frame.
struct FrameSpec {
    uint16_t page; // both pages of a spread share it; +2 per spread
    Srect frame;
    Srect textBox; // empty: none; hidden: every coordinate complemented
    uint16_t padding;
    StoredLogFont font;
    uint32_t textColor; // COLORREF
};
static_assert(sizeof(FrameSpec) == 84, "layout");
static_assert(offsetof(FrameSpec, frame) == 2, "layout");
static_assert(offsetof(FrameSpec, textBox) == 10, "layout");
static_assert(offsetof(FrameSpec, font) == 20, "layout");
static_assert(offsetof(FrameSpec, textColor) == 80, "layout");

enum {
    ITEM_KIND_LINKED = 4100, // name holds a full path
    ITEM_NAME_SIZE = 260,
    ITEM_TIME_SIZE = 14,
};

// One frame of an album, empty or filled.
struct AlbumItemRecord {
    uint32_t thumbnail;        // 0 empty, 1 known but not loaded, else a token of the block beside the array
    char name[ITEM_NAME_SIZE]; // relative to the album folder; a full path for kind 4100
    int32_t kind;
    uint32_t words[3]; // words[0] carries the frame flags
    int32_t mediumId;
    uint8_t reserved1[30];          // carried unchanged
    char timeStamp[ITEM_TIME_SIZE]; // YYYYMMDDhhmmss, no terminator
    uint32_t explorerCell; // HWND of the explorer cell, 32 bits on both targets; never kept from a file
    FrameSpec frameSpec;
    uint16_t rotation;     // degrees 0..359
    uint8_t reserved2[14]; // carried unchanged
};
static_assert(sizeof(AlbumItemRecord) == 432, "layout");
static_assert(offsetof(AlbumItemRecord, name) == 4, "layout");
static_assert(offsetof(AlbumItemRecord, kind) == 264, "layout");
static_assert(offsetof(AlbumItemRecord, words) == 268, "layout");
static_assert(offsetof(AlbumItemRecord, mediumId) == 280, "layout");
static_assert(offsetof(AlbumItemRecord, reserved1) == 284, "layout");
static_assert(offsetof(AlbumItemRecord, timeStamp) == 314, "layout");
static_assert(offsetof(AlbumItemRecord, explorerCell) == 328, "layout");
static_assert(offsetof(AlbumItemRecord, frameSpec) == 332, "layout");
static_assert(offsetof(AlbumItemRecord, frameSpec.frame) == 334, "layout");
static_assert(offsetof(AlbumItemRecord, frameSpec.textBox) == 342, "layout");
static_assert(offsetof(AlbumItemRecord, frameSpec.font) == 352, "layout");
static_assert(offsetof(AlbumItemRecord, rotation) == 416, "layout");
static_assert(offsetof(AlbumItemRecord, reserved2) == 418, "layout");

// Frame flag bits
enum {
    FRAME_FLAG_SOUND = 0,
    FRAME_FLAG_MEMO = 1,
    FRAME_FLAG_ANIMATION = 2,
    FRAME_FLAG_SINGLECLICK = 3,
    FRAME_FLAG_NOTEXTBACK = 4,
    FRAME_FLAG_TEXTZOOM = 5,
    FRAME_FLAG_PLAYMOVIE = 6,
    FRAME_FLAG_SHOWWEB = 7,
    FRAME_FLAG_NOANIMJPEG = 8,
    FRAME_FLAG_SHADOW = 9,
    FRAME_FLAG_WHITEBORDER = 10,
    FRAME_FLAG_LAYOUT = 12,
    FRAME_FLAG_VERTICAL = 13,
};
// Bits that belong to the item, not to its layout frame
#define FRAME_ITEM_FLAGS 0x7u

struct AlbumBookmark {
    char text[30];
    uint16_t frame;
    uint8_t color;
    uint8_t reserved;
};
static_assert(sizeof(AlbumBookmark) == 34, "layout");
static_assert(offsetof(AlbumBookmark, frame) == 30, "layout");

enum {
    ALBUM_INDEX_HEADER_SIZE = 4096,
    ALBUM_INDEX_ENTRY_HEAD = 436, // length word + record
    ALBUM_BOOKMARK_COUNT = 10,
    ALBUM_TITLE_SIZE = 128,
};

// Header of MMalbum in its current version "MMalbu4"; older versions are this layout cut short.
struct AlbumIndexHeader {
    char magic[8];
    int32_t frameCount;
    char title[ALBUM_TITLE_SIZE];
    int32_t coverStyle;
    int32_t layoutType;
    int32_t mountDesign; // AbmSfc
    AlbumBookmark bookmarks[ALBUM_BOOKMARK_COUNT];
    int32_t thumbWidth, thumbHeight;
    char linkFolder[260];
    int32_t windowRect[4]; // RECT
    int32_t zoom;
    int32_t HideSldr, HidePgNum, PgngOrdr, HideCurl;
    int32_t reservedA;
    int32_t Play1Snd, ThumbType;
    int32_t reserved808;
    int32_t YokoTitle;
    StoredLogFont AbmBkTtlF;
    StoredLogFont AbmTxtF;
    uint8_t unused936[8];
    int32_t Opening, TagDisp;
    int32_t coverPictureFrame, shelfPictureFrame;
    int32_t layoutLock;
    uint8_t reservedB[256];
    int32_t DspIco;
    int32_t playMusicOnOpen;
    int32_t ndbktn, ndbktxt, ndtai, stdwdt, hidekm, hidelam, hidelm;
    int32_t jpegq, j2kq;
    int32_t ftc, tc;
    int32_t ndselr;
    char reservedC[32];
    uint8_t unused1308[2788];
};
static_assert(sizeof(AlbumIndexHeader) == ALBUM_INDEX_HEADER_SIZE, "layout");
static_assert(offsetof(AlbumIndexHeader, frameCount) == 8, "layout");
static_assert(offsetof(AlbumIndexHeader, title) == 12, "layout");
static_assert(offsetof(AlbumIndexHeader, coverStyle) == 140, "layout");
static_assert(offsetof(AlbumIndexHeader, bookmarks) == 152, "layout");
static_assert(offsetof(AlbumIndexHeader, thumbWidth) == 492, "layout");
static_assert(offsetof(AlbumIndexHeader, linkFolder) == 500, "layout");
static_assert(offsetof(AlbumIndexHeader, windowRect) == 760, "layout");
static_assert(offsetof(AlbumIndexHeader, zoom) == 776, "layout");
static_assert(offsetof(AlbumIndexHeader, reservedA) == 796, "layout");
static_assert(offsetof(AlbumIndexHeader, ThumbType) == 804, "layout");
static_assert(offsetof(AlbumIndexHeader, YokoTitle) == 812, "layout");
static_assert(offsetof(AlbumIndexHeader, AbmBkTtlF) == 816, "layout");
static_assert(offsetof(AlbumIndexHeader, AbmTxtF) == 876, "layout");
static_assert(offsetof(AlbumIndexHeader, Opening) == 944, "layout");
static_assert(offsetof(AlbumIndexHeader, layoutLock) == 960, "layout");
static_assert(offsetof(AlbumIndexHeader, reservedB) == 964, "layout");
static_assert(offsetof(AlbumIndexHeader, DspIco) == 1220, "layout");
static_assert(offsetof(AlbumIndexHeader, ndbktn) == 1228, "layout");
static_assert(offsetof(AlbumIndexHeader, jpegq) == 1256, "layout");
static_assert(offsetof(AlbumIndexHeader, j2kq) == 1260, "layout");
static_assert(offsetof(AlbumIndexHeader, ndselr) == 1272, "layout");
static_assert(offsetof(AlbumIndexHeader, reservedC) == 1276, "layout");

enum {
    LAYOUT_HEADER_SIZE = 8224,
    LAYOUT_MAGIC_SIZE = 16,
    LAYOUT_MAX_PATTERNS = 32,
};
#define LAYOUT_MAGIC "zelmio_pagecfg01"

struct LayoutPatternEntry {
    uint32_t offset; // from the start of the file
    uint32_t size;
    int32_t transparentColor; // -1 none
    Srect rect;               // thousandths of the spread
    uint8_t zero[236];
};
static_assert(sizeof(LayoutPatternEntry) == 256, "layout");
static_assert(offsetof(LayoutPatternEntry, rect) == 12, "layout");

// Header of PageCfg and .zll layout files; frame records follow at 8224.
struct PageLayoutHeader {
    char magic[LAYOUT_MAGIC_SIZE]; // no terminator
    int32_t frameCount;
    uint32_t previewOffset;
    uint32_t previewSize;
    int32_t patternCount; // 0..32
    LayoutPatternEntry patterns[LAYOUT_MAX_PATTERNS];
};
static_assert(sizeof(PageLayoutHeader) == LAYOUT_HEADER_SIZE, "layout");
static_assert(offsetof(PageLayoutHeader, frameCount) == 16, "layout");
static_assert(offsetof(PageLayoutHeader, previewOffset) == 20, "layout");
static_assert(offsetof(PageLayoutHeader, patternCount) == 28, "layout");
static_assert(offsetof(PageLayoutHeader, patterns) == 32, "layout");
