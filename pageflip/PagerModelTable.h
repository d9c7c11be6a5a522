// Page-model pairs: model id -> the XFILE resources of the backward and the forward turn.
#pragma once

struct PagerModelPair {
    int backward;
    int forward;
};

// Ids above 3 are taken as 3.
PagerModelPair PagerModelsOf(unsigned id);
