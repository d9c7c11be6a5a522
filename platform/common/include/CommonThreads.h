// Worker threads on caller-owned records. The worker procedure is called again and again while
// it returns nonzero and no stop is asked; during a pause request the thread only acknowledges and sleeps.
#pragma once
#include <stddef.h>

struct MyThreadRecord;
typedef int (*MyThreadProc)(MyThreadRecord* record);

struct MyThreadRecord {
    HANDLE thread;      // word 0: 0 = none
    volatile LONG stop; // word 1
    uint32_t reserved[2];
    CRITICAL_SECTION lock; // from byte 16: held while the worker works
    MyThreadProc proc;     // word 10
    volatile LONG pause;   // word 11: pause requests (nested)
    volatile LONG idle;    // word 12: the worker acknowledged a pause
};
#if !defined(_WIN64)
static_assert(offsetof(MyThreadRecord, stop) == 4, "layout");
static_assert(offsetof(MyThreadRecord, lock) == 16, "layout");
static_assert(offsetof(MyThreadRecord, proc) == 40, "layout");
static_assert(offsetof(MyThreadRecord, pause) == 44, "layout");
static_assert(offsetof(MyThreadRecord, idle) == 48, "layout");
#endif

COMMON_API int CreateMyThread(MyThreadRecord* record, MyThreadProc proc); // 1 when the thread runs
COMMON_API void SuspendMyThread(MyThreadRecord* record);                  // returns once the worker is idle
COMMON_API void ResumeMyThread(MyThreadRecord* record);
COMMON_API void KillMyThread(MyThreadRecord* record); // asks the stop, waits, closes; word 0 is 0 after
