// Ids of the picture transforms' dialog and of the per-frame rotation commands.
#pragma once
// SIZEBATSETUPDIALOG: the box many pictures are resized to
#define IDC_RESIZE_WIDTH       10910
#define IDC_RESIZE_HEIGHT      10920
#define IDC_RESIZE_KEEP_ASPECT 10261
// the album window's rotation of the selected frames, saved at once: 90, 180, 270, the two mirrors
