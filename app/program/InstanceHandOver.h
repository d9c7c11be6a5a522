// A second start hands its job to the running instance's main window and ends.
#pragma once

// 0 when the job was handed over (or there was none), negative when the command line was refused.
int ForwardToRunningInstance(const char* commandLine);
