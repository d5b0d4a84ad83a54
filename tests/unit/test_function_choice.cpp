// Storing a chosen function: some button always keeps the primary click.
#include "core/model/function_choice.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Buttons = std::array<int32_t, BUTTON_COUNT>;

Buttons Choose(const Buttons& before, int32_t item, int32_t code)
{
    for (int b = 0; b < BUTTON_COUNT; ++b)
        g_buttonFunction[b] = before[b];
    g_editedButtonItem = item;
    ChooseFunction(code);
    Buttons after{};
    for (int b = 0; b < BUTTON_COUNT; ++b)
        after[b] = g_buttonFunction[b];
    return after;
}

TEST(ChooseFunction, KeepsThePrimaryClickOnSomeButton)
{
    const struct {
        Buttons before;
        int32_t item;
        int32_t code;
        Buttons after;
    } cases[] = {
        // The only primary click moves on to the next button.
        {{1, 2, 3, 5, 4, 6, 13}, 25, 2, {2, 1, 3, 5, 4, 6, 13}},
        {{2, 3, 1, 5, 4, 6, 13}, 27, 44, {2, 3, 44, 1, 4, 6, 13}},
        // The seventh button has no next one: it keeps the primary click.
        {{2, 3, 4, 5, 6, 13, 1}, 31, 24, {2, 3, 4, 5, 6, 13, 1}},
        // Another button still has it: only the edited button changes.
        {{1, 2, 3, 5, 4, 6, 1}, 25, 3, {3, 2, 3, 5, 4, 6, 1}},
        {{1, 2, 3, 5, 4, 6, 13}, 26, 1, {1, 1, 3, 5, 4, 6, 13}},
        // Choosing the primary click itself.
        {{2, 2, 3, 5, 4, 6, 13}, 28, 1, {2, 2, 3, 1, 4, 6, 13}},
        // A box number that names no button changes nothing.
        {{1, 2, 3, 5, 4, 6, 13}, 24, 2, {1, 2, 3, 5, 4, 6, 13}},
        {{1, 2, 3, 5, 4, 6, 13}, 32, 2, {1, 2, 3, 5, 4, 6, 13}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Choose(c.before, c.item, c.code), c.after) << c.item << " <- " << c.code;
}

TEST(FunctionMenuRows, GroupsGiveTheirCodesAndSizes)
{
    const struct {
        int group;
        int macros;
        int rows;
        int32_t firstCode;
    } cases[] = {{7, 0, 6, 11},  {8, 0, 10, 21}, {9, 3, 3, 41}, {9, 40, 12, 41},
                 {9, -2, 0, 41}, {10, 0, 8, 31}, {6, 5, 0, 0},  {11, 5, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SubMenuRowCount(c.group, c.macros), c.rows) << c.group;
        EXPECT_EQ(SubMenuCode(c.group, 1), c.firstCode) << c.group;
    }
}

} // namespace
