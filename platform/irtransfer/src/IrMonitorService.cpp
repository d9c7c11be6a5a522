// IrMonitorService.cpp - IRMON.EXE, the stand-in service "Irmon": it starts, runs until it is
// stopped (or for at most a quarter of an hour, so a forgotten test service ends) and stops.
#include <windows.h>

// Runs as a Windows service that does no work besides reporting its state and waiting. main hands
// control to the dispatcher, which calls IrMonitorMain; that waits on s_stopEvent, which
// OnServiceControl sets when a stop or shutdown arrives.
static SERVICE_STATUS_HANDLE s_statusHandle;
static HANDLE s_stopEvent;
static const DWORD kLongestRun = 15 * 60 * 1000;

static void ReportState(DWORD state, DWORD checkPoint, DWORD waitHint)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    // Stop requests are accepted only while running, and the event is created before that state is
    // reported, so the handler finds it in place.
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = NO_ERROR;
    status.dwCheckPoint = checkPoint;
    status.dwWaitHint = waitHint;
    SetServiceStatus(s_statusHandle, &status);
}

static DWORD WINAPI OnServiceControl(DWORD control, DWORD, void*, void*)
{
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        ReportState(SERVICE_STOP_PENDING, 1, 1000);
        SetEvent(s_stopEvent);
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
    default: return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

static void WINAPI IrMonitorMain(DWORD, char**)
{
    s_statusHandle = RegisterServiceCtrlHandlerExA("Irmon", OnServiceControl, NULL);
    if (!s_statusHandle)
        return;
    s_stopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    ReportState(SERVICE_START_PENDING, 1, 500);
    ReportState(SERVICE_RUNNING, 0, 0);
    // Ends on the event or on the time limit; both lead to the stopped state.
    WaitForSingleObject(s_stopEvent, kLongestRun);
    ReportState(SERVICE_STOPPED, 0, 0);
}

int main()
{
    SERVICE_TABLE_ENTRYA services[] = { { (char*)"Irmon", IrMonitorMain }, { NULL, NULL } };
    // Blocks until the service has stopped. Started from a console it fails, and the exit code is
    // 1.
    return StartServiceCtrlDispatcherA(services) ? 0 : 1;
}
