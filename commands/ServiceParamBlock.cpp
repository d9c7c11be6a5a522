// The parameter block handed to the online service client. Nothing fills it yet.
#include "Commands.h"

void InitServiceParamBlock(void) {}
