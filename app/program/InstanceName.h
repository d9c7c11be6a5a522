// The instance's name: the short install path made into one word, which names the instance mutex
// and the window classes.
#pragma once

// ':' and '\\' become '0', ASCII letters upper case; double-byte characters stay as they are.
void MakeInstanceName(char* path);
// The instance name of the install folder into name (MAX_PATH), and the four window class names.
void SetInstanceNames(char* name);
