// Worker threads on caller-owned MyThreadRecords.
#include "Common.h"
#include <process.h>

// Runs a caller's procedure over and over on a worker thread until it returns 0 or the thread is
// killed. The record carries all shared state: stop and pause are requests to the worker, idle is
// its answer, and lock is held during each call. CreateMyThread comes first, and KillMyThread ends
// what it started.
static unsigned __stdcall ThreadMain(void* arg)
{
    MyThreadRecord* rec = (MyThreadRecord*)arg;
    while (!rec->stop) {
        if (rec->pause > 0) {
            InterlockedExchange(&rec->idle, 1);
            Sleep(5);
            continue;
        }
        InterlockedExchange(&rec->idle, 0);
        EnterCriticalSection(&rec->lock);
        // Checked again because either request may have come while waiting for the lock; 1 sends
        // the worker back to the loop's own tests.
        int again = rec->pause > 0 || rec->stop ? 1 : rec->proc(rec);
        LeaveCriticalSection(&rec->lock);
        if (!again)
            break;
    }
    InterlockedExchange(&rec->idle, 1);
    return 0;
}

COMMON_API int CreateMyThread(MyThreadRecord* rec, MyThreadProc proc)
{
    if (!rec || !proc || rec->thread)
        return 0;
    InitializeCriticalSection(&rec->lock);
    rec->proc = proc;
    // Set before the thread starts, as it reads them at once.
    rec->stop = 0;
    rec->idle = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, ThreadMain, rec, 0, nullptr);
    if (!h) {
        DeleteCriticalSection(&rec->lock);
        return 0;
    }
    rec->thread = (HANDLE)h;
    return 1;
}

COMMON_API void SuspendMyThread(MyThreadRecord* rec)
{
    if (!rec)
        return;
    // Clears an old acknowledgement before asking for a new one.
    InterlockedExchange(&rec->idle, 0);
    InterlockedIncrement(&rec->pause);
    // A worker pausing itself cannot wait for its own answer.
    if (!rec->thread || GetCurrentThreadId() == GetThreadId(rec->thread))
        return;
    // Wait for the acknowledgement; a worker stuck for long is not waited for forever.
    for (int i = 0; i < 2000 && !rec->idle; i++) {
        if (WaitForSingleObject(rec->thread, 1) == WAIT_OBJECT_0)
            break;
    }
}

COMMON_API void ResumeMyThread(MyThreadRecord* rec)
{
    if (!rec)
        return;
    if (InterlockedDecrement(&rec->pause) < 0)
        InterlockedExchange(&rec->pause, 0);
}

COMMON_API void KillMyThread(MyThreadRecord* rec)
{
    if (!rec || !rec->thread)
        return;
    InterlockedExchange(&rec->stop, 1);
    // Must not run on the worker itself, which would wait forever. The lock is deleted only after
    // the thread has ended.
    WaitForSingleObject(rec->thread, INFINITE);
    CloseHandle(rec->thread);
    rec->thread = nullptr;
    DeleteCriticalSection(&rec->lock);
    rec->pause = 0;
    rec->idle = 0;
}
