// MELT: columns (or rows) slide away at random speeds while the new picture slides in behind them.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionRandom.h"

// Pushes the old content out of the work area line by line in random steps. PlayTransition picks
// table entries at random and has MeltStep shift that line and fill the gap from the composed new
// frame. The first d entries are the ones still in play; finished lines drop out of that range
// until it is empty or the run is aborted.
static const RadioGroupLayout kDirectionRadio = { 0, { 1003, 1004 }, 2, 1, kCheckLast, kNoneLast };
const TransitionInfo kTransitionInfo = { "\x97\x6e\x82\xaf\x82\xe9", // 溶ける
                                         30,
                                         true,
                                         {},
                                         0,
                                         { 1001, false, kNoEdits, 0, 0, &kDirectionRadio, false } };

struct MeltLine {
    int32_t line, progress;
};

// Moves line x on by o from progress v and brings in the new frame's matching end.
static void MeltStep(const TransitionRun& run, HDC frame, bool rows, int len, int x, int v, int o)
{
    const int L = run.area.left, T = run.area.top;
    if (!rows) {
        // The old part moves before the new part covers its start. With len 100, v 10 and o 5,
        // rows 10 to 94 go to 15 to 99, then rows 0 to 15 take the frame's rows 84 to 99.
        BitBlt(run.dc, L + x, T + v + o, 1, len - o - v, run.dc, L + x, T + v, SRCCOPY);
        BitBlt(run.dc, L + x, T, 1, v + o + 1, frame, x, len - v - o - 1, SRCCOPY);
    } else {
        BitBlt(run.dc, L + v + o, T + x, len - o - v, 1, run.dc, L + v, T + x, SRCCOPY);
        BitBlt(run.dc, L, T + x, v + o + 1, 1, frame, len - v - o - 1, x, SRCCOPY);
    }
}

int PlayTransition(TransitionRun& run)
{
    const bool rows = run.effect[0] != 0;
    const int lines = rows ? run.h : run.w, len = rows ? run.w : run.h;
    // The wait sets the step size here: 0 gives 21, 100 gives 2, and the floor of 1 keeps lines
    // moving.
    int u = 21 - run.wait * 20 / 101;
    if (u < 1)
        u = 1;
    MemoryBitmap frame;
    MeltLine* table = (MeltLine*)AllocBlock((size_t)lines * sizeof(MeltLine));
    if (!table || !ComposeNewFrame(run, run.w, run.h, frame)) {
        FreeBlock(&table);
        return 0;
    }
    for (int i = 0; i < lines; i++)
        table[i].line = i;
    int d = lines, result = 1;
    while (d > 0 && result) {
        SeedTransitionRandom(GetTickCount());
        for (int i = 0; i < d; i++) {
            const int j = (int)((int64_t)d * TransitionRandom() / 32768);
            const int v = table[j].progress;
            if (v < len - 1) {
                int o = u * (TransitionRandom() & 15);
                if (v + o > len - 1)
                    o = len - 1 - v;
                MeltStep(run, frame.dc, rows, len, table[j].line, v, o);
                table[j].progress += o;
            } else {
                // Entry j is finished, so it trades places with the last unfinished entry k.
                // Whether or not a swap was needed, entry d - 1 is then a finished one and can be
                // dropped.
                int k = d - 1;
                while (k >= 0 && table[k].progress >= len - 1)
                    k--;
                if (k >= 0) {
                    if (j < k) {
                        MeltLine t = table[j];
                        table[j] = table[k];
                        table[k] = t;
                    }
                    d--;
                } else {
                    d = 0;
                }
            }
            if (TransitionAborted(run)) {
                result = 0;
                break;
            }
        }
    }
    FreeBlock(&table);
    return result;
}
