// Sine and cosine by reduction to [-pi/4, pi/4] and their Taylor series there (error below 1e-16).
#include "TransitionMath.h"

static const double kHalfPi = 1.57079632679489661923;

static double SineNear(double x)
{
    const double x2 = x * x;
    double term = x, sum = x;
    for (int k = 1; k <= 11; k++) {
        term *= -x2 / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

static double CosineNear(double x)
{
    const double x2 = x * x;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 11; k++) {
        term *= -x2 / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

// x = q * pi/2 + r with |r| <= pi/4; the quadrant q mod 4 picks the series and its sign.
static double Turned(double x, int cosine)
{
    double qf = x / kHalfPi;
    long long q = (long long)(qf < 0 ? qf - 0.5 : qf + 0.5);
    // pi/2 in two parts, so the reduction keeps its precision
    const double r = (x - (double)q * 1.57079632673412561417) - (double)q * 6.07710050650619224932e-11;
    int quadrant = (int)(((q % 4) + 4) % 4);
    if (cosine)
        quadrant = (quadrant + 1) % 4;
    switch (quadrant) {
    case 0: return SineNear(r);
    case 1: return CosineNear(r);
    case 2: return -SineNear(r);
    default: return -CosineNear(r);
    }
}

double TransitionSine(double x)
{
    return Turned(x, 0);
}

double TransitionCosine(double x)
{
    return Turned(x, 1);
}
