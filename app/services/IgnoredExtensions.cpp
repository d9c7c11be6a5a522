// Extensions of files that never become album items.
#include "IgnoredExtensions.h"

// Tells whether an extension is in a fixed table by comparing it with the entries in turn, both
// sides folded to upper case. Entries are written without the dot, and their order does not affect
// the answer.
static const char* const kIgnoredExtensions[] = {
    "EXE", "COM", "DLL", "DRV", "VXD", "TTF", "LIB", "H",   "BIN", "IBM", "C",   "CPP", "PBJ", "COD",
    "HLP", "INI", "TXT", "DOC", "CNT", "PMX", "SYS", "LOG", "INF", "386", "DAT", "MID", "OCX", "FON",
    "CHM", "EFX", "NLS", "QTC", "VBX", "CPL", "SCR", "REG", "GRP", "FNT", "SHW", "PT",  "AI",  "PPD",
    "WRI", "MDB", "GID", "ACM", "RC",  "KEY", "ZIP", "LNK", "RES", "MVB", "RTF", "FLT", "8BE", "8BF",
    "ACO", "LZH", "ADO", "DOT", "CFG", "DIR", "MDA", "PRT", "FMT", "XLS", "XLA", "PDF", "PPT", "VFT",
    "VFX", "PAL", "FIO", "STM", "ACL", "PDB", "AX",  "CSV", "CSP", "FP5", "ABM", "ZBK", "BKS",
};

// ASCII only: a double-byte extension never matches.
static int EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        char x = *a >= 'a' && *a <= 'z' ? (char)(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
        if (x != y)
            return 0;
    }
    // Both must end together, so "PT" does not match "PTX".
    return *a == *b;
}

int IsIgnoredExtension(const char* extension)
{
    // A missing or empty extension counts as not ignored.
    if (!extension || !extension[0])
        return 0;
    for (const char* known : kIgnoredExtensions)
        if (EqualsIgnoringCase(extension, known))
            return 1;
    return 0;
}
