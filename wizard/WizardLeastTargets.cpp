// Stand-ins for what other parts of the program bring; each goes when the real one lands.
#include "WizardNeighbours.h"

int SelectTwainDevice(HWND)
{
    return 0;
}
int AcquireFromTwainDevice(HWND, TwainPictureCallback, void*)
{
    return 0;
}
int SaveImageFromTwain(TwainAcquireRecord*)
{
    return 0;
}

