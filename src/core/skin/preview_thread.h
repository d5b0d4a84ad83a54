// The LED preview of the colour page: a thread that walks the preview through the colours and
// dark phases the mouse's LED shows in the mode last sent, and asks for a repaint at each phase.
// It only changes the preview state; the painter reads it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Preview colours, in the order of the DPI levels whose colour they show.
constexpr int32_t PREVIEW_BLUE = 0;
constexpr int32_t PREVIEW_PINK = 1;
constexpr int32_t PREVIEW_RED = 2;
constexpr int32_t PREVIEW_PURPLE = 3;

// LED modes (g_ledStatusSent) with a preview of their own; the others cycle the colours.
constexpr int LED_MODE_FAST_CYCLE = 1;
constexpr int LED_MODE_STEADY = 2;
constexpr int LED_MODE_OFF = 3;

constexpr int PREVIEW_FAST_PHASE_MS = 800;
constexpr int PREVIEW_PHASE_MS = 1200;
constexpr int PREVIEW_LEVEL_HOLD_MS = 2000; // a new DPI level's colour shows this long first

extern std::atomic<int32_t> g_previewColour;        // PREVIEW_BLUE..PREVIEW_PURPLE
extern std::atomic<uint8_t> g_previewDark;          // 1 while the LED is dark
extern std::atomic<uint8_t> g_previewThreadRunning; // 1 from the start request to the thread's end

// One phase of the preview, decided from the LED mode last sent and the current DPI level.
// lastLevel is the level the preview last followed; a changed level in a cycling mode shows the
// new level's colour and returns holdMs = PREVIEW_LEVEL_HOLD_MS (to be waited, with a repaint
// before it, ahead of the phase). phaseMs is the wait after the phase's repaint.
struct PreviewPhase {
    int holdMs = 0;
    int phaseMs = 0;
};
PreviewPhase NextPreviewPhase(int32_t& lastLevel);

// The thread body: runs phases while the colour page is shown and no stop was asked for, then
// clears g_previewThreadRunning. repaint asks the window for a repaint and must not block.
void PreviewThread(const std::function<void()>& repaint);

// Starts the thread when none runs (g_previewThreadRunning is 0); returns whether it started.
bool StartPreviewThread(std::function<void()> repaint);

// Ends a running thread at once and waits for it: after the return no repaint is asked for, so
// the window may be destroyed. Called when the colour page is left and before the window goes.
void StopPreviewThread();
