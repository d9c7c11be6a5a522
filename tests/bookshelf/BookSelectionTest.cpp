// Shift and Ctrl selection rules and the selected books in shelf order.
#include "BookSelection.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

std::vector<int> Items(const ShelfSelection& s)
{
    return std::vector<int>(s.items, s.items + s.count);
}

ShelfSelection Of(std::vector<int> items)
{
    ShelfSelection s = { nullptr, (int)items.size() };
    if (!items.empty()) {
        s.items = (int*)malloc(sizeof(int) * items.size());
        memcpy(s.items, items.data(), sizeof(int) * items.size());
    }
    return s;
}

TEST(BookSelection, ShiftAndCtrlRules)
{
    struct Case {
        std::vector<int> before;
        int focus, clicked, shift, ctrl;
        int changed;
        std::vector<int> after;
    } cases[] = {
        { {}, 5, 2, 1, 0, 1, { 2, 3, 4 } },       // Shift left of the focus: up to focus - 1
        { {}, 5, 8, 1, 0, 1, { 6, 7, 8 } },       // right of it: from focus + 1
        { { 1, 9 }, 5, 6, 1, 0, 1, { 6 } },       // Shift replaces the list
        { {}, 5, 8, 0, 1, 1, { 8 } },             // Ctrl adds
        { { 2, 9 }, 5, 4, 0, 1, 1, { 2, 4, 9 } }, // kept sorted
        { { 2, 4, 9 }, 5, 4, 0, 1, 1, { 2, 9 } }, // Ctrl on a selected book removes it
        { { 4 }, 5, 4, 0, 1, 1, {} },
        { { 2 }, 5, 5, 0, 1, 0, { 2 } }, // the focused book: nothing
        { { 2 }, 5, 7, 1, 1, 0, { 2 } }, // both keys: nothing
        { { 2 }, 5, 7, 0, 0, 0, { 2 } }, // neither: nothing
    };
    for (const Case& c : cases) {
        ShelfSelection s = Of(c.before);
        EXPECT_EQ(c.changed, ApplySelectionClick(&s, c.focus, c.clicked, c.shift, c.ctrl));
        EXPECT_EQ(c.after, Items(s)) << c.focus << " " << c.clicked << " " << c.shift << c.ctrl;
        EXPECT_FALSE(IsInSelection(&s, c.focus));
        FreeSelection(&s);
    }
}

TEST(BookSelection, SelectedBooksInShelfOrder)
{
    ShelfSelection s = Of({ 1, 7 });
    EXPECT_EQ(1, SelectedBookAt(&s, 4, 10, 0));
    EXPECT_EQ(4, SelectedBookAt(&s, 4, 10, 1)); // the focus stands between them
    EXPECT_EQ(7, SelectedBookAt(&s, 4, 10, 2));
    EXPECT_EQ(0, SelectedBookAt(&s, 4, 10, 3)); // out of range
    FreeSelection(&s);
    ShelfSelection none = { nullptr, 0 };
    EXPECT_EQ(3, SelectedBookAt(&none, 3, 10, 0));
}

} // namespace
