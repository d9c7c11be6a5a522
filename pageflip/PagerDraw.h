// Drawing one frame of the turn.
#pragma once

// The small horizontal shift of the view at position p (percent, unclamped).
float PagerViewShift(float percent, bool forward);
