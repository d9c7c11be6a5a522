// Short sound effects from the SNDEFCT folder of the install folder.
#pragma once
#include <windows.h>

void PlaySoundEffect(const char* name); // "pushbtn.wav", "drag.wav", "drop.wav", "dame.wav", "paging.wav"
void StopSoundEffect(void);
int SoundEffectsInhibited(void); // the program option InhSnd

// The two system calls behind the effects; tests put recorders here.
struct SoundEffectBackendRecord {
    BOOL(WINAPI* play)(LPCSTR sound, HMODULE module, DWORD flags);
    BOOL(WINAPI* stop)(LPCSTR sound, UINT flags);
};
extern SoundEffectBackendRecord SoundEffectBackend;
