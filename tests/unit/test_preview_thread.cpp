// The LED preview: its phases for each LED mode, and starting and stopping its thread.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/preview_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The preview state lives in globals shared by the whole test program, so it is zeroed both before
// and after each test.
class PreviewPhases : public testing::Test {
protected:
    void SetUp() override
    {
        g_previewColour = 0;
        g_previewDark = 0;
        g_dpiLevel = 0;
        g_ledStatusSent = 0;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(PreviewPhases, SteadyAndOffModesShowTheCurrentLevelsColour)
{
    for (int level = 0; level < 4; ++level) {
        g_dpiLevel = level;
        // With last equal to the level, no call takes the new-level branch with its hold. The
        // repeated passes show that a steady colour does not drift.
        int32_t last = level;
        g_ledStatusSent = 2; // steady
        for (int pass = 0; pass < 3; ++pass) {
            const PreviewPhase phase = NextPreviewPhase(last);
            EXPECT_EQ(g_previewColour, level);
            EXPECT_EQ(g_previewDark, 0);
            EXPECT_EQ(phase.holdMs, 0);
            EXPECT_EQ(phase.phaseMs, 1200);
        }
        g_ledStatusSent = 3; // off
        NextPreviewPhase(last);
        EXPECT_EQ(g_previewColour, level);
        EXPECT_EQ(g_previewDark, 1);
    }
}

TEST_F(PreviewPhases, CyclingModesAlternateDarkAndTheNextColour)
{
    struct Step {
        int32_t colour;
        uint8_t dark;
    };
    // From level 2: dark with the next colour, light, dark with the next, ... wrapping 3 to 0.
    const std::vector<Step> expected = {{3, 1}, {3, 0}, {0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}};
    // Mode 0 breathes and mode 1 cycles fast; modes the mouse does not know cycle like mode 0.
    for (int mode : {0, 1, 4, 255}) {
        // Each mode has to restart from the same light state: the previous round ended dark on
        // colour 2, from which the first step would be light with 2 instead of dark with 3.
        g_dpiLevel = 2;
        g_previewColour = 2;
        g_previewDark = 0;
        g_ledStatusSent = mode;
        int32_t last = 2;
        for (size_t i = 0; i < expected.size(); ++i) {
            const PreviewPhase phase = NextPreviewPhase(last);
            EXPECT_EQ(g_previewColour, expected[i].colour) << "mode " << mode << " step " << i;
            EXPECT_EQ(g_previewDark, expected[i].dark) << "mode " << mode << " step " << i;
            EXPECT_EQ(phase.holdMs, 0);
            EXPECT_EQ(phase.phaseMs, mode == 1 ? 800 : 1200);
        }
    }
}

TEST_F(PreviewPhases, ANewLevelShowsItsColourFirstThenCyclesOnFromIt)
{
    // last differs from the level, which is what marks the level as new. The call stores 3 in
    // last, so the second call finds no change and cycles on, wrapping from 3 to 0.
    int32_t last = 0;
    g_previewColour = 1;
    g_previewDark = 1;
    g_dpiLevel = 3;
    PreviewPhase phase = NextPreviewPhase(last);
    EXPECT_EQ(phase.holdMs, 2000);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(g_previewColour, 3);
    EXPECT_EQ(g_previewDark, 0);
    phase = NextPreviewPhase(last);
    EXPECT_EQ(phase.holdMs, 0);
    EXPECT_EQ(g_previewColour, 0);
    EXPECT_EQ(g_previewDark, 1);
}

TEST_F(PreviewPhases, OddColourOrLevelStillCyclesThroughTheFourColours)
{
    g_previewColour = 9;
    g_dpiLevel = 0;
    int32_t last = 0;
    NextPreviewPhase(last);
    EXPECT_EQ(g_previewColour, 0) << "blue";
    g_previewColour = -2;
    // The first call left the preview dark, and a dark phase is followed by a light one with the
    // same colour. Clearing the flag makes this call advance from -2, where plain counting would
    // give -1.
    g_previewDark = 0;
    NextPreviewPhase(last);
    EXPECT_EQ(g_previewColour, 0) << "blue";
}

class PreviewThreadRun : public testing::Test {
protected:
    void SetUp() override
    {
        g_ledStatusSent = 0;
        g_previewDark = 0;
        g_dpiLevel = 1;
        g_currentPage = PAGE_COLOUR;
    }
    // The thread is stopped before the page and level are put back, so it is not running while
    // they change. The stop also has to work when the thread has already ended by itself, as in
    // the later tests.
    void TearDown() override
    {
        StopPreviewThread();
        g_currentPage = PAGE_MAIN;
        g_dpiLevel = 0;
    }

    // Polls every 10 ms for about five seconds, longer than a preview phase, and returns as soon
    // as the condition holds. The last check gives the result after a timeout.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    }
};

TEST_F(PreviewThreadRun, RunsOnceAtATimeAndStopsAtOnceWithNoRepaintAfterwards)
{
    std::atomic<int> repaints{0};
    ASSERT_TRUE(StartPreviewThread([&] { ++repaints; }));
    EXPECT_EQ(g_previewThreadRunning, 1);
    // A second start while the thread runs is refused, and the running preview carries on.
    EXPECT_FALSE(StartPreviewThread([&] { ++repaints; }));
    EXPECT_TRUE(WaitFor([&] { return repaints > 0; }));
    // Starting from the light level colour, the first phase is dark with the next colour.
    EXPECT_EQ(g_previewColour, 2);
    EXPECT_EQ(g_previewDark, 1);

    StopPreviewThread();
    EXPECT_EQ(g_previewThreadRunning, 0);
    // Read only after the stop has returned, so a later increase would mean the old callback ran
    // again.
    const int seen = repaints;

    // A stopped preview can be started again. Its first repaint is the barrier: the stopped
    // thread's callback has not run since the stop.
    std::atomic<int> restarted{0};
    ASSERT_TRUE(StartPreviewThread([&] { ++restarted; }));
    EXPECT_TRUE(WaitFor([&] { return restarted > 0; }));
    EXPECT_EQ(repaints, seen);
}

TEST_F(PreviewThreadRun, EndsByItselfWhenThePageIsLeft)
{
    std::atomic<int> repaints{0};
    ASSERT_TRUE(StartPreviewThread([&] { ++repaints; }));
    EXPECT_TRUE(WaitFor([&] { return repaints > 0; }));
    // Nobody calls stop here: the thread has to notice the page change itself and clear the
    // running flag.
    g_currentPage = PAGE_MAIN;
    EXPECT_TRUE(WaitFor([] { return g_previewThreadRunning == 0; }));
}

TEST_F(PreviewThreadRun, DoesNotRunWhenTheColourPageIsNotShown)
{
    g_currentPage = PAGE_ADVANCED;
    std::atomic<int> repaints{0};
    // Starting succeeds even on another page; the thread then ends before its first phase, without
    // a repaint.
    ASSERT_TRUE(StartPreviewThread([&] { ++repaints; }));
    EXPECT_TRUE(WaitFor([] { return g_previewThreadRunning == 0; }));
    EXPECT_EQ(repaints, 0);
    // The fixture does not set this colour, so the 1 comes from the start taking over the current
    // level. A first phase would have moved it on to 2.
    EXPECT_EQ(g_previewColour, 1);
}

} // namespace
