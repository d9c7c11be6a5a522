// WinsockStartup.h - Windows Sockets 1.1 start-up for the life of the library.
#pragma once

// Starts Windows Sockets; keeps and returns the error (0 when usable).
int WinsockStartup(void);
// The error kept by WinsockStartup, or of the last clean-up.
int GetWinsockStartupError(void);
// Stops Windows Sockets when start-up had succeeded.
void WinsockCleanup(void);
