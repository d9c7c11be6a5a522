// IrStandInService.cpp - installing, removing and asking after the stand-in service.
#include "IrTransferStandIn.h"
#include <stdio.h>

// Manages the service through the service control manager, opening and closing its own handles in
// each call. Installing and removing can be repeated: a service that already exists counts as
// installed, and one that is absent counts as removed. Both need full access to the manager, while
// asking for the state needs only connect and query rights.
bool InstallIrStandIn(const char* programPath)
{
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return false;
    char command[MAX_PATH + 2];
    // The quotes keep a path with spaces together as one program name.
    snprintf(command, sizeof(command), "\"%s\"", programPath);
    SC_HANDLE service = CreateServiceA(manager, IR_STANDIN_SERVICE, "Infrared Monitor", SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                       command, NULL, NULL, NULL, NULL, NULL);
    // An existing service keeps its old command line, even if programPath differs. The error code
    // is read before another call can replace it.
    bool installed = service != NULL || GetLastError() == ERROR_SERVICE_EXISTS;
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return installed;
}

static bool QueryState(SC_HANDLE service, DWORD* state)
{
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service, &status))
        return false;
    *state = status.dwCurrentState;
    return true;
}

bool RemoveIrStandIn(void)
{
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return false;
    SC_HANDLE service = OpenServiceA(manager, IR_STANDIN_SERVICE, SERVICE_ALL_ACCESS);
    if (!service) {
        bool gone = GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
        CloseServiceHandle(manager);
        return gone;
    }
    SERVICE_STATUS status;
    DWORD state = SERVICE_STOPPED;
    if (QueryState(service, &state) && state != SERVICE_STOPPED)
        ControlService(service, SERVICE_CONTROL_STOP, &status);
    // Stopping is asynchronous, so the state is polled for about 5 seconds at most (100 times 50
    // ms). Deletion is then tried whatever the state.
    for (int i = 0; i < 100 && QueryState(service, &state) && state != SERVICE_STOPPED; i++)
        Sleep(50);
    // A service already marked for deletion goes once its last handle is closed, so it counts as
    // removed.
    bool removed = DeleteService(service) || GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE;
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return removed;
}

bool IsIrStandInRunning(void)
{
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_CONNECT);
    if (!manager)
        return false;
    SC_HANDLE service = OpenServiceA(manager, IR_STANDIN_SERVICE, SERVICE_QUERY_STATUS);
    DWORD state = SERVICE_STOPPED;
    bool running = service && QueryState(service, &state) && state == SERVICE_RUNNING;
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return running;
}
