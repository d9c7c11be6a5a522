// What the tests' data source (ZTESTSCAN.ds) calls itself and the colour of each picture it hands over.
#pragma once
#include <windows.h>

#define TEST_SCANNER_NAME "Zelmio Test Scanner"

inline COLORREF TestScannerColour(int i)
{
    return RGB(200 - 40 * (i % 5), 60 + 30 * (i % 4), 90);
}
