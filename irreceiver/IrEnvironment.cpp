// IrEnvironment.cpp - finding and starting the infrared file-transfer service.
#include "IrEnvironment.h"
#include "IrRegistry.h"
#include "QbException.h"
#include "WindowsVersionProbe.h"
#include "BeamPicApi.h"

// Waits while the service reports start-pending and its check point keeps advancing.
static DWORD WaitWhileStartPending(SC_HANDLE service)
{
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service, &status))
        return GetLastError();
    DWORD checkPoint = status.dwCheckPoint;
    while (status.dwCurrentState == SERVICE_START_PENDING) {
        // The service itself suggests, in milliseconds, how long to wait before the next query.
        Sleep(status.dwWaitHint);
        if (!QueryServiceStatus(service, &status))
            return GetLastError();
        // A check point that has not moved ends the wait, so a hung service cannot hold the caller
        // forever. The return value tells only whether the queries worked, not which state was
        // reached.
        if (status.dwCheckPoint <= checkPoint)
            break;
        checkPoint = status.dwCheckPoint;
    }
    return ERROR_SUCCESS;
}

DWORD StartIrmonService(void)
{
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return GetLastError();
    SC_HANDLE service = OpenServiceA(manager, IR_MONITOR_SERVICE, SERVICE_ALL_ACCESS);
    if (!service) {
        DWORD error = GetLastError();
        CloseServiceHandle(manager);
        return error;
    }
    // The wait follows even a failed start, because a service reported as already running may
    // still be starting. The start's own error takes precedence over the result of the wait.
    DWORD result = StartServiceA(service, 0, NULL) ? ERROR_SUCCESS : GetLastError();
    DWORD waited = WaitWhileStartPending(service);
    if (result == ERROR_SUCCESS)
        result = waited;
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return result;
}

void CheckIrEnvironment(void)
{
    bool usable = false;
    if (ProbeWindowsVersion(WINVER_CATEGORY_98 | WINVER_CATEGORY_ME)) {
        char command[260];
        DWORD size = sizeof(command);
        // Here the presence of the Run entry is enough; the command read from it is not used.
        usable =
            ReadRegistryValue(HKEY_LOCAL_MACHINE, IR_MONITOR_RUN_KEY, IR_MONITOR_RUN_VALUE, command, &size);
    } else if (ProbeWindowsVersion(WINVER_CATEGORY_2000 | WINVER_CATEGORY_XP)) {
        HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
        DWORD error = StartIrmonService();
        SetCursor(previous);
        usable = error == ERROR_SUCCESS || error == ERROR_SERVICE_ALREADY_RUNNING;
    }
    // A Windows version that matches neither probe also ends here, since usable was never set.
    if (!usable)
        throw CQbException(IRIMG_NO_SERVICE);
}
