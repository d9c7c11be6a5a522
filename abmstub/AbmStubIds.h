// Texts of the album stub.
#pragma once
#define IDS_STUB_CAPTION       1
#define IDS_STUB_NOT_INSTALLED 2
#define IDS_STUB_NEWER_VERSION 3
#define IDS_STUB_DAMAGED       4
#define IDS_STUB_START_FAILED  5
