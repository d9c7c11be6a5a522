// Sine and cosine for turning pictures, without the C runtime's mathematics.
#pragma once

double TransitionSine(double x);
double TransitionCosine(double x);
inline double TransitionAbs(double x)
{
    return x < 0 ? -x : x;
}
