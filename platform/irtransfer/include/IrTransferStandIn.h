// IrTransferStandIn.h - the infrared file-transfer service of these machines: our IRMON.EXE
// installed as the service "Irmon", and delivery of a received file into its receive folder.
#pragma once
#include <windows.h>
#include <stddef.h>

#define IR_STANDIN_SERVICE "Irmon"
#define IR_STANDIN_PROGRAM "IRMON.EXE"

// Installs the program as the service (demand start); true when it is installed.
bool InstallIrStandIn(const char* programPath);
// Stops the service when it runs and removes it; true when no such service is left.
bool RemoveIrStandIn(void);
bool IsIrStandInRunning(void);

#define IR_DELIVERED         0
#define IR_REFUSED_STOPPED   1 // the service does not run
#define IR_REFUSED_NOT_ALLOW 2 // "AllowSend" is not 1
#define IR_REFUSED_NO_FOLDER 3 // no "RecvdFilesLocation"
#define IR_WRITE_FAILED      4
// Stores a file received from a phone as the service does: into the folder of
// "RecvdFilesLocation", only while the service runs and accepts files. The path written goes to
// storedPath (MAX_PATH) when not null.
int DeliverIrFile(const char* name, const void* data, size_t size, char* storedPath);
