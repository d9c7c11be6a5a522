// Posing a page model: evaluating its animation keys at a time and combining the frame matrices.
#pragma once
#include "PageModel.h"

// Sets the target frame's local matrix from the record's keys at time t.
void EvaluatePageAnimation(PageFrame* animation, float t);
// combined = local x parent's combined, from the root down.
void CombinePageFrames(PageFrame* frame, const D3DXMATRIX& parent);
// Poses the scene at percent (0..100; above 100 counts as 100): time = percent / 100 x 60.
void PosePageScene(PageScene* scene, float percent);
