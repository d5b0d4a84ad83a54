// Recording a macro from the keyboard: while a recording runs, the main window holds the
// keyboard grab, so every key goes to the recorder and no other program sees it.
#include "gui/main_window/main_dialog.h"

#include "core/macro/recorder.h"
#include "core/macro/x_keycodes.h"
#include "core/model/macro_model.h"
#include "core/platform/diag/trace.h"
#include "gui/widgets/advanced_controls.h"
#include "gui/widgets/event_list_box.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>

namespace {

// Key times in milliseconds that never go back. The window system stamps key events with the
// time it saw them, which does not depend on how busy this process is; the stamp is a 32-bit
// count that wraps after 49 days. Events without a stamp take the time they arrive.
int64_t KeyTimeMs(const QKeyEvent* event)
{
    static uint64_t lastStamp = 0;
    static int64_t wraps = 0;
    const uint64_t stamp = event->timestamp();
    if (stamp == 0) {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    }
    if (stamp < lastStamp && lastStamp - stamp > 0x80000000u)
        ++wraps;
    lastStamp = stamp;
    return wraps * (int64_t(1) << 32) + int64_t(stamp);
}

} // namespace

void CKPL_DUruvaDlg::ToggleMacroRecording()
{
    g_eventList->setFocus(Qt::OtherFocusReason);
    switch (ToggleRecording(g_macroList->currentRow())) {
    case RecordingToggle::Ignored:
        return;
    case RecordingToggle::Started:
        grabKeyboard();
        TraceLine("macro recording started");
        break;
    case RecordingToggle::Stopped:
        releaseKeyboard();
        TraceLine("macro recording stopped");
        break;
    }
    ShowMacroPanel(true);
}

void CKPL_DUruvaDlg::StopMacroRecording()
{
    if (!StopRecording())
        return;
    releaseKeyboard();
    TraceLine("macro recording stopped");
    ShowMacroPanel(true);
}

bool CKPL_DUruvaDlg::RecordKeyEvent(const QKeyEvent* event)
{
    if (g_recording == 0)
        return false;
    const KeyInput key{
        .virtualKey = VirtualKeyFromXKeycode(event->nativeScanCode()),
        .down = event->type() == QEvent::KeyPress,
        .systemKey = (event->modifiers() & Qt::AltModifier) != 0,
        .autoRepeat = event->isAutoRepeat(),
        .timeMs = KeyTimeMs(event),
    };
    if (RecordKeyMessage(key))
        ShowEventRows();
    // Taken either way: while recording no key does anything else.
    return true;
}
