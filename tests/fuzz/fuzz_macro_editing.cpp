// Macro editing takes outside input from every side: records read from any macro file, keys
// from the keyboard grab, and the texts typed into the name, repeat and delay boxes. Any such
// input, in any order of commands, must edit without a crash, without a write outside the
// tables, with record 12 left blank and with a list that matches its macro.
#include "core/macro/event_counts.h"
#include "core/macro/event_edit.h"
#include "core/macro/event_list.h"
#include "core/macro/event_rows.h"
#include "core/macro/macro_panel.h"
#include "core/macro/recorder.h"
#include "core/macro/x_keycodes.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int Small() { return int(int8_t(Byte())); } // -128..127: rows and indexes, some negative
    std::string Text()
    {
        std::string text;
        for (int n = Byte() % 12; n > 0 && !Empty(); --n)
            text += char(Byte());
        return text;
    }
    std::u16string Name()
    {
        std::u16string name;
        for (int n = Byte() % 24; n > 0 && !Empty(); --n)
            name += char16_t(Byte() | Byte() << 8);
        return name;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void Check()
{
    const MacroRecord blank{};
    if (g_macroCount < 0 || g_macroCount > MAX_USER_MACROS ||
        std::memcmp(&g_macros[BLANK_MACRO_INDEX], &blank, sizeof blank) != 0)
        std::abort();
    const int shown = ShownEventRow();
    if (shown < -1 || shown >= int(g_eventRows.size()))
        std::abort();
    const int macro = SelectedMacro();
    if (g_recording == 0 && macro >= 0 &&
        int(g_eventRows.size()) != EventRowCount(g_macros[macro].eventCount))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    g_recording = 0;
    g_macros = {};
    g_macroCount = int16_t(in.Byte() % (MAX_USER_MACROS + 1));
    // The records come as raw bytes, as a damaged file could leave them.
    for (int m = 0; m < g_macroCount; ++m) {
        auto* bytes = reinterpret_cast<uint8_t*>(&g_macros[m]);
        for (size_t i = 0; i < sizeof(MacroRecord); i += 1 + in.Byte() % 64)
            bytes[i] = in.Byte();
    }
    g_currentMacro = in.Small();
    g_eventRow = in.Small();
    RefillMacroList();
    int64_t time = 0;

    while (!in.Empty()) {
        switch (in.Byte() % 15) {
        case 0: {
            const int row = in.Small();
            OpenEventMenu(row, int(g_eventRows.size()));
            CloseEventMenu(ShownEventRow(), in.Small());
            break;
        }
        case 1:
            OnInsertEventBefore(in.Byte(), in.Byte());
            break;
        case 2:
            OnInsertEventAfter(in.Byte(), in.Byte());
            break;
        case 3:
            OnDeleteEvent();
            break;
        case 4:
            if (const auto target = OnModifyDelay())
                OnEditDone(*target, in.Text());
            break;
        case 5:
            OnEditDone({in.Small(), in.Small()}, in.Text());
            break;
        case 6:
            ToggleRecording(in.Small());
            break;
        case 7: {
            const uint8_t flags = in.Byte();
            time += in.Byte() * 300 - 1000;
            RecordKeyMessage({VirtualKeyFromXKeycode(in.Byte()), (flags & 1) != 0, (flags & 2) != 0,
                              (flags & 4) != 0, time});
            break;
        }
        case 8:
            AddMacro(in.Name());
            break;
        case 9:
            SelectMacro(in.Small());
            break;
        case 10:
            DeleteMacro(in.Small());
            break;
        case 11:
            RefillMacroList();
            break;
        case 12:
            ToggleRepeatMode();
            break;
        case 13:
            ToggleHoldRepeat();
            break;
        case 14:
            RebuildEventList(SelectedMacro());
            break;
        }
        Check();
    }
    StopRecording();
    Check();
    return 0;
}
