// IrEnvironment.h - whether the infrared file-transfer service is there and running.
#pragma once
#include <windows.h>

#define IR_MONITOR_SERVICE   "Irmon" // the service on 2000 and XP
#define IR_MONITOR_RUN_KEY   "Software\\Microsoft\\Windows\\CurrentVersion\\run"
#define IR_MONITOR_RUN_VALUE "IrMon" // the service's Run entry on 98 and ME

// Starts the service and waits while it starts; the last system error, 0 or 1056 meaning running.
DWORD StartIrmonService(void);
// Throws CQbException 1001 when no usable service is there.
void CheckIrEnvironment(void);
