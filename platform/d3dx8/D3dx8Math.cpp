// Matrix and quaternion maths.
#include "D3dx8Math.h"
#include <cmath>
#include <cstring>

// Builds row-vector transform matrices and interpolates rotations held as quaternions. The
// translation, scaling and rotation builders start from the identity and overwrite the cells they
// need. For a smooth path through four keys, D3DXQuaternionSquadSetup derives control points
// through Log and Exp, and D3DXQuaternionSquad then blends them with three slerps. No state is
// kept between calls, and the out pointer comes back as the return value so that calls can be
// nested.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    memset(out, 0, sizeof(*out));
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

// Under row vectors the product applies a first and b second. The sums go into a local, since
// writing straight to out would spoil an operand that is still being read.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_11 = x;
    out->_22 = y;
    out->_33 = z;
    return out;
}

// q has to be of unit length, or the matrix is no pure rotation. A quarter turn about z has z = w
// = 0.7071, which gives _12 = 1 and _21 = -1, so (1, 0, 0) goes to (0, 1, 0).
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    float x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (y * y + z * z);
    out->_12 = 2.0f * (x * y + z * w);
    out->_13 = 2.0f * (x * z - y * w);
    out->_21 = 2.0f * (x * y - z * w);
    out->_22 = 1.0f - 2.0f * (x * x + z * z);
    out->_23 = 2.0f * (y * z + x * w);
    out->_31 = 2.0f * (x * z + y * w);
    out->_32 = 2.0f * (y * z - x * w);
    out->_33 = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    float yScale = 1.0f / tanf(fovy / 2.0f);
    memset(out, 0, sizeof(*out));
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    // With _34 = -1 the divisor w is -z, as a right-handed view looks down -z. A point at z = -zn
    // gets depth 0, and one at z = -zf gets zf / zf = 1. zn and zf must differ.
    out->_33 = zf / (zn - zf);
    out->_34 = -1.0f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

static float Dot(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

static D3DXQUATERNION Mul(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    // D3DX order: the rotation a followed by b
    D3DXQUATERNION r;
    r.w = b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z;
    r.x = b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y;
    r.y = b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x;
    r.z = b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w;
    return r;
}

static D3DXQUATERNION Inverse(const D3DXQUATERNION& q)
{
    float n = Dot(q, q);
    // A zero quaternion has no inverse; it comes back unchanged instead of dividing by 0.
    if (n == 0.0f)
        return q;
    D3DXQUATERNION r = { -q.x / n, -q.y / n, -q.z / n, q.w / n };
    return r;
}

// The rotation axis times half the angle, with w 0. The length of q cancels out in atan2f. A
// quarter turn about z gives (0, 0, 0.785, 0).
static D3DXQUATERNION Log(const D3DXQUATERNION& q)
{
    float v = sqrtf(q.x * q.x + q.y * q.y + q.z * q.z);
    D3DXQUATERNION r = { 0, 0, 0, 0 };
    if (v > 1e-6f) {
        float t = atan2f(v, q.w) / v;
        r.x = q.x * t;
        r.y = q.y * t;
        r.z = q.z * t;
    }
    return r;
}

// Undoes Log: the vector part is axis times half angle, and q.w is not read. Below 1e-6 the vector
// stays 0, which avoids 0 / 0.
static D3DXQUATERNION Exp(const D3DXQUATERNION& q)
{
    float a = sqrtf(q.x * q.x + q.y * q.y + q.z * q.z);
    D3DXQUATERNION r = { 0, 0, 0, cosf(a) };
    if (a > 1e-6f) {
        float s = sinf(a) / a;
        r.x = q.x * s;
        r.y = q.y * s;
        r.z = q.z * s;
    }
    return r;
}

static D3DXQUATERNION Negated(const D3DXQUATERNION& q)
{
    D3DXQUATERNION r = { -q.x, -q.y, -q.z, -q.w };
    return r;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    float n = sqrtf(Dot(*q, *q));
    D3DXQUATERNION r = *q;
    if (n > 0.0f) {
        r.x /= n;
        r.y /= n;
        r.z /= n;
        r.w /= n;
    }
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t)
{
    float d = Dot(*a, *b);
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product means that b's negation is nearer;
    // flipping its weight takes the shorter way round.
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    float wa = 1.0f - t, wb = t;
    // For almost equal rotations s is close to 0, so the linear weights stay. Otherwise, d = 0 and
    // t = 0.5 give both weights 0.7071.
    if (d < 0.9999f) {
        float angle = acosf(d);
        float s = sinf(angle);
        wa = sinf((1.0f - t) * angle) / s;
        wb = sinf(t * angle) / s;
    }
    wb *= sign;
    D3DXQUATERNION r = { wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z,
                         wa * a->w + wb * b->w };
    *out = r;
    return out;
}

// Control point of qi between its neighbours: qi exp(-(log(qi^-1 q(i+1)) + log(qi^-1 q(i-1))) / 4)
static D3DXQUATERNION Control(const D3DXQUATERNION& before, const D3DXQUATERNION& at,
                              const D3DXQUATERNION& after)
{
    // Mul takes its operands in reverse of the written product, so Mul(after, inv) is the
    // formula's qi^-1 q(i+1).
    D3DXQUATERNION inv = Inverse(at);
    D3DXQUATERNION l1 = Log(Mul(after, inv)), l2 = Log(Mul(before, inv));
    D3DXQUATERNION sum = { -(l1.x + l2.x) / 4, -(l1.y + l2.y) / 4, -(l1.z + l2.z) / 4, 0 };
    return Mul(Exp(sum), at);
}

void D3DXQuaternionSquadSetup(D3DXQUATERNION* a, D3DXQUATERNION* b, D3DXQUATERNION* c,
                              const D3DXQUATERNION* q0, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                              const D3DXQUATERNION* q3)
{
    // Take each neighbour on the same hemisphere as the key before it
    D3DXQUATERNION p0 = Dot(*q0, *q1) < 0 ? Negated(*q0) : *q0;
    D3DXQUATERNION p2 = Dot(*q1, *q2) < 0 ? Negated(*q2) : *q2;
    // Compared with p2, not *q2, so that a flip of the key before it carries on to this one.
    D3DXQUATERNION p3 = Dot(p2, *q3) < 0 ? Negated(*q3) : *q3;
    *a = Control(p0, *q1, p2);
    *b = Control(*q1, p2, p3);
    *c = p2;
}

// At t = 0 the result is q1 and at t = 1 it is c, as the last weight is 0 at both ends. It peaks
// at 0.5 for t = 0.5, where the control points pull most.
D3DXQUATERNION* D3DXQuaternionSquad(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, const D3DXQUATERNION* c, float t)
{
    D3DXQUATERNION s1, s2;
    D3DXQuaternionSlerp(&s1, q1, c, t);
    D3DXQuaternionSlerp(&s2, a, b, t);
    return D3DXQuaternionSlerp(out, &s1, &s2, 2.0f * t * (1.0f - t));
}

// Takes w as 1 and ignores the fourth column, so it suits affine matrices, not a projection.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 r;
    r.x = v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41;
    r.y = v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42;
    r.z = v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43;
    return r;
}

// The result is not normalised: a scale in m also scales the direction.
D3DXVECTOR3 TransformNormal(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 r;
    r.x = v.x * m._11 + v.y * m._21 + v.z * m._31;
    r.y = v.x * m._12 + v.y * m._22 + v.z * m._32;
    r.z = v.x * m._13 + v.y * m._23 + v.z * m._33;
    return r;
}
