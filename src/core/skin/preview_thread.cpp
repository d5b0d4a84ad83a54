/*
 * Animates the LED preview on a thread of its own. PreviewThread loops over NextPreviewPhase,
 * which turns the LED mode and DPI level into the colour and dark atomics the painter reads, then
 * asks for a repaint and waits. A stop reaches the loop through g_stopRequested, and g_stopSignal
 * cuts its wait short. Starting and stopping both handle g_previewThread without a lock, so the
 * two must not overlap.
 */
#include "core/skin/preview_thread.h"

#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

std::atomic<int32_t> g_previewColour{PREVIEW_BLUE};
std::atomic<uint8_t> g_previewDark{0};
std::atomic<uint8_t> g_previewThreadRunning{0};

namespace {

std::mutex g_stopMutex;
std::condition_variable g_stopSignal;
bool g_stopRequested = false; // guarded by g_stopMutex
std::thread g_previewThread;

// Asks for a repaint unless a stop was asked for; the lock makes a stop final.
void Repaint(const std::function<void()>& repaint)
{
    // Held during the call too, so repaint must not call StopPreviewThread, which takes the same
    // mutex.
    std::lock_guard lock(g_stopMutex);
    if (!g_stopRequested)
        repaint();
}

// Waits ms milliseconds; false when a stop ended the wait.
bool Wait(int ms)
{
    std::unique_lock lock(g_stopMutex);
    // The predicate is tested before sleeping, so a stop raised between two waits is not missed.
    return !g_stopSignal.wait_for(lock, std::chrono::milliseconds(ms),
                                  [] { return g_stopRequested; });
}

bool StopRequested()
{
    std::lock_guard lock(g_stopMutex);
    return g_stopRequested;
}

int32_t NextColour(int32_t colour)
{
    return colour >= PREVIEW_BLUE && colour < PREVIEW_PURPLE ? colour + 1 : PREVIEW_BLUE;
}

// Joins the thread when the program ends with the colour page still shown.
struct PreviewThreadReaper {
    // g_reaper is declared after the mutex, signal and thread, so it is destroyed before them;
    // destroying a thread still joinable would terminate the program.
    ~PreviewThreadReaper() { StopPreviewThread(); }
} g_reaper;

} // namespace

PreviewPhase NextPreviewPhase(int32_t& lastLevel)
{
    const int mode = g_ledStatusSent;
    const int32_t level = g_dpiLevel;
    PreviewPhase phase;
    if (mode == LED_MODE_OFF) {
        g_previewDark = 1;
        g_previewColour = level;
    } else if (mode == LED_MODE_STEADY) {
        g_previewDark = 0;
        g_previewColour = level;
    } else if (level != lastLevel) {
        g_previewColour = level;
        g_previewDark = 0;
        phase.holdMs = PREVIEW_LEVEL_HOLD_MS;
        lastLevel = level;
    } else if (g_previewDark == 1) {
        g_previewDark = 0;
    } else {
        g_previewDark = 1;
        // The colour advances as the LED goes dark, so the next lit phase shows it: lit 2, dark,
        // lit 3, dark, lit 0.
        g_previewColour = NextColour(g_previewColour);
    }
    phase.phaseMs = mode == LED_MODE_FAST_CYCLE ? PREVIEW_FAST_PHASE_MS : PREVIEW_PHASE_MS;
    return phase;
}

void PreviewThread(const std::function<void()>& repaint)
{
    int32_t lastLevel = g_dpiLevel;
    g_previewColour = lastLevel;
    while (g_currentPage == PAGE_COLOUR && !StopRequested()) {
        const PreviewPhase phase = NextPreviewPhase(lastLevel);
        if (phase.holdMs > 0) {
            Repaint(repaint);
            if (!Wait(phase.holdMs))
                break;
        }
        Repaint(repaint);
        if (!Wait(phase.phaseMs))
            break;
    }
    g_previewThreadRunning = 0;
}

bool StartPreviewThread(std::function<void()> repaint)
{
    if (g_previewThreadRunning != 0)
        return false;
    // A thread that ended by itself still has to be joined.
    if (g_previewThread.joinable())
        g_previewThread.join();
    {
        std::lock_guard lock(g_stopMutex);
        g_stopRequested = false;
    }
    // Set before the thread exists; set afterwards, it could overwrite the 0 of a thread that had
    // already ended.
    g_previewThreadRunning = 1;
    g_previewThread = std::thread([repaint = std::move(repaint)] { PreviewThread(repaint); });
    return true;
}

void StopPreviewThread()
{
    {
        std::lock_guard lock(g_stopMutex);
        g_stopRequested = true;
    }
    g_stopSignal.notify_all();
    if (g_previewThread.joinable())
        g_previewThread.join();
}
