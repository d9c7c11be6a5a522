// Names of the mutexes other programs look for while a job runs; each is also made as "Global\<name>".
// The instance mutex is named after the install folder (MakeInstanceName).
#pragma once

#define MUTEX_CARD_JOB         "DCF_VestorinIsWorkingNow"
#define MUTEX_COMMAND_FILE_JOB "VestorinIsWorkingNow"
