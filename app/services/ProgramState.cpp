// The program-wide state record; start-up fills it.
#include "ProgramState.h"

ProgramStateRecord ProgramState;
