// Key evaluation and D3DPagerFrameMove.
#include "PageAnimation.h"
#include <cmath>
#include <cstring>
#include "PagerState.h"

namespace {

// Turns a percentage of the page turn into a pose of the model's frame tree. PagerFrameMove checks
// that there is something to pose, PosePageScene converts the percentage to a time,
// EvaluatePageAnimation writes the local matrices of the target frames, and CombinePageFrames then
// multiplies them down the tree. That order matters, because the combined matrices are built from
// the locals just written. Key lookup is shared by all key kinds through FindKeys.
struct KeySpan {
    size_t previous, next;
    float fraction;
};

// Keys run modulo the last key's time.
template <typename K>
KeySpan FindKeys(const std::vector<K>& keys, float t)
{
    // Needs at least one key and ascending times. With keys at 0, 20 and 60, t = 30 gives keys 1
    // and 2 and fraction 10 / 40 = 0.25, while t = 60 wraps to 0 and gives the first key.
    KeySpan span = { 0, 0, 0.0f };
    float last = (float)keys.back().time;
    float local = last > 0.0f ? fmodf(t, last) : 0.0f;
    for (size_t i = 0; i < keys.size(); i++)
        if ((float)keys[i].time > local) {
            span.next = i;
            span.previous = i ? i - 1 : i;
            break;
        }
    float t0 = (float)keys[span.previous].time, t1 = (float)keys[span.next].time;
    // Equal times occur when one key serves as both ends, such as before the first key; the test
    // avoids dividing by zero.
    span.fraction = t1 != t0 ? (local - t0) / (t1 - t0) : 0.0f;
    return span;
}

D3DXQUATERNION QuaternionOf(const RotationKey& k)
{
    D3DXQUATERNION q = { k.x, k.y, k.z, k.w };
    return q;
}

} // namespace

void EvaluatePageAnimation(PageFrame* a, float t)
{
    if (!a->target)
        return;
    if (!a->matrices.empty()) {
        KeySpan s = FindKeys(a->matrices, t);
        // Matrix keys override the other kinds and are not blended: the nearer key is taken whole,
        // the earlier one at exactly 0.5.
        const MatrixKey& key = a->matrices[s.fraction > 0.5f ? s.next : s.previous];
        memcpy(&a->target->local._11, key.m, sizeof(key.m));
        return;
    }
    D3DXMATRIX m, step;
    D3DXMatrixIdentity(&m);
    bool applied = false;
    if (!a->scales.empty()) {
        KeySpan s = FindKeys(a->scales, t);
        const VectorKey &p = a->scales[s.previous], &n = a->scales[s.next];
        float f = s.fraction;
        D3DXMatrixScaling(&step, p.x + (n.x - p.x) * f, p.y + (n.y - p.y) * f, p.z + (n.z - p.z) * f);
        D3DXMatrixMultiply(&m, &m, &step);
        applied = true;
    }
    if (!a->rotations.empty()) {
        KeySpan s = FindKeys(a->rotations, t);
        size_t count = a->rotations.size();
        // The spline needs a key on either side of the span, and these wrap around: with 4 keys,
        // previous = 0 takes key 3 as its neighbour, and next = 3 takes key 0.
        size_t before = s.previous ? s.previous - 1 : count - 1;
        size_t after = s.next + 1 < count ? s.next + 1 : 0;
        D3DXQUATERNION q0 = QuaternionOf(a->rotations[before]), q1 = QuaternionOf(a->rotations[s.previous]);
        D3DXQUATERNION q2 = QuaternionOf(a->rotations[s.next]), q3 = QuaternionOf(a->rotations[after]);
        D3DXQUATERNION qa, qb, qc, q;
        D3DXQuaternionSquadSetup(&qa, &qb, &qc, &q0, &q1, &q2, &q3);
        D3DXQuaternionSquad(&q, &q1, &qa, &qb, &qc, s.fraction);
        // Negating w alone gives the inverse rotation for a unit quaternion.
        q.w = -q.w; // the keys turn the other way round
        D3DXMatrixRotationQuaternion(&step, &q);
        D3DXMatrixMultiply(&m, &m, &step);
        applied = true;
    }
    if (!a->positions.empty()) {
        KeySpan s = FindKeys(a->positions, t);
        const VectorKey &p = a->positions[s.previous], &n = a->positions[s.next];
        float f = s.fraction;
        D3DXMatrixTranslation(&step, p.x + (n.x - p.x) * f, p.y + (n.y - p.y) * f, p.z + (n.z - p.z) * f);
        D3DXMatrixMultiply(&m, &m, &step);
        a->target->local = m;
        return;
    }
    // Without position keys the frame keeps its rest translation. If no scale or rotation was
    // applied either, local stays untouched.
    const D3DXMATRIX& rest = a->target->rest;
    D3DXMatrixTranslation(&step, rest._41, rest._42, rest._43);
    D3DXMatrixMultiply(&m, &m, &step);
    if (applied)
        a->target->local = m;
}

void CombinePageFrames(PageFrame* frame, const D3DXMATRIX& parent)
{
    for (; frame; frame = frame->sibling) {
        D3DXMatrixMultiply(&frame->combined, &frame->local, &parent);
        // Children need this frame's finished matrix, so the recursion follows the multiply.
        // Siblings share the parent and are handled by the loop, which keeps the recursion as deep
        // as the tree.
        CombinePageFrames(frame->child, frame->combined);
    }
}

void PosePageScene(PageScene* scene, float percent)
{
    float a = percent > 100.0f ? 100.0f : percent;
    float f = a / 100.0f;
    if (f > 1.0f)
        f = 1.0f;
    // 50 percent becomes time 30; a negative percentage ends at 0 through the test below.
    float time = f * 60.0f;
    if (time < 0.0f)
        time = 0.0f;
    if (time > 60.0f)
        time = 60.0f;
    scene->time = time;
    for (PageFrame* anim = scene->animations; anim; anim = anim->nextAnimation)
        EvaluatePageAnimation(anim, time);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CombinePageFrames(scene->root, identity);
}

int PagerFrameMove(float percent)
{
    // Stored before the checks, so the position is remembered even when nothing can be posed now.
    g_pager.lastPercent = percent;
    if (!g_pager.window || !g_pager.device)
        return PAGER_NOT_CREATED;
    if (PagerWindowMinimised())
        return PAGER_MINIMISED;
    PageModel* model = PagerTurnModel();
    // A missing or unloaded model is not an error here; the call just leaves nothing posed.
    if (!model || !model->loaded || !model->scene || !model->scene->root)
        return PAGER_OK;
    PosePageScene(model->scene, percent);
    return PAGER_OK;
}
