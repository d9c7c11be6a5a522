// Rectangles of four int16 in thousandths of the spread.
#include "Common.h"

COMMON_API int IsSrectEmpty(const Srect* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

COMMON_API void SetSrect(Srect* rect, int left, int top, int right, int bottom)
{
    rect->left = (int16_t)left;
    rect->top = (int16_t)top;
    rect->right = (int16_t)right;
    rect->bottom = (int16_t)bottom;
}

COMMON_API void SetSrectEmpty(Srect* rect)
{
    SetSrect(rect, 0, 0, 0, 0);
}
