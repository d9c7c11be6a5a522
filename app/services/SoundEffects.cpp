// Short sound effects: one at a time, played asynchronously from the SNDEFCT folder.
#include "SoundEffects.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <mmsystem.h>

SoundEffectBackendRecord SoundEffectBackend = { PlaySoundA, sndPlaySoundA };

int SoundEffectsInhibited(void)
{
    return ProgramOptions.InhSnd != 0;
}

void StopSoundEffect(void)
{
    // A null sound name makes sndPlaySoundA end the sound in progress instead of starting one.
    if (ProgramState.SoundAvailable)
        SoundEffectBackend.stop(nullptr, SND_SYNC);
}

void PlaySoundEffect(const char* name)
{
    // These tests come before the stop, so a null or empty name, or inhibited effects, leaves a
    // sound that is already playing alone.
    if (!ProgramState.SoundAvailable || SoundEffectsInhibited() || !name || !name[0])
        return;
    StopSoundEffect();
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    CatPath(path, "SNDEFCT");
    CatPath(path, name);
    SoundEffectBackend.play(path, nullptr, SND_FILENAME | SND_ASYNC);
}
