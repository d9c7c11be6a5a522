// Whether the media player is new enough to play movies, MIDI and MP3.
#pragma once

void CheckMediaPlayerVersion(void);
