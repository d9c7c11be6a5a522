// FlashCheck.h - whether a Flash player of version 5 or later is installed.
#pragma once

// COM must be initialised on the calling thread.
bool IsFlashInstalled();
