// The model table and D3DPagerSetModelID.
#include "PagerModelTable.h"
#include <new>
#include "PagerState.h"

// Turns a model id into two resource ids and loads them into the page models of g_pager, which
// also keeps the id, so asking for the loaded pair again costs nothing.
static const PagerModelPair PagerModelTable[4] = { { 105, 104 }, { 107, 109 }, { 106, 108 }, { 112, 113 } };

PagerModelPair PagerModelsOf(unsigned id)
{
    return PagerModelTable[id > 3 ? 3 : id];
}

int PagerSetModelID(unsigned id)
{
    if (!PagerCreated() || !g_pager.device)
        return PAGER_NOT_CREATED;
    if (g_pager.drawing)
        return PAGER_BUSY;
    // Clamped before the comparison below: ids 3 and 7 both become 3, so switching between them
    // loads nothing.
    if (id > 3)
        id = 3;
    if ((int)id == g_pager.modelId)
        return PAGER_OK;
    PageModel** slots[2] = { &g_pager.backward, &g_pager.forward };
    // Models made by an earlier call are reused; a slot gets a new one only while it is null.
    for (PageModel** slot : slots)
        if (!*slot && !(*slot = new (std::nothrow) PageModel()))
            return PAGER_NO_MEMORY;
    PagerModelPair pair = PagerModelsOf(id);
    if (LoadPageModel(g_pager.backward, g_pager.module, pair.backward, g_pager.device) &&
        LoadPageModel(g_pager.forward, g_pager.module, pair.forward, g_pager.device)) {
        // Set only after both loads succeed, so an id that failed to load is tried again when it
        // is next asked for.
        g_pager.modelId = (int)id;
        return PAGER_OK;
    }
    return PAGER_MODEL_FAILED;
}
