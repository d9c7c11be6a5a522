// Texts of the album animation.
#pragma once
#define IDS_ANIMATION_NEEDS_TWO 1654
