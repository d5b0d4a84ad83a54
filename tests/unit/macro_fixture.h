// A fresh user macro table and macro-panel state for each test, and short ways to fill records.
#pragma once

#include "core/macro/event_counts.h"
#include "core/macro/event_edit.h"
#include "core/macro/event_list.h"
#include "core/macro/recorder.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

struct TestEvent {
    uint8_t code;
    uint8_t action;
    uint16_t delay;
};

class MacroTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMacroState(); }
    void TearDown() override
    {
        StopRecording();
        ResetMacroState();
    }

    static void ResetMacroState()
    {
        g_recording = 0;
        g_macros = {};
        g_macroCount = 0;
        g_currentMacro = 0;
        g_macroMode2 = 0;
        g_eventRows.clear();
        g_eventRow = 0;
        g_downEventCount = 0;
        g_upEventCount = 0;
        g_menuRowCount = 0;
        g_menuRow = -1;
        g_menuMacro = -1;
        g_menuEvent = 0;
    }

    // Appends a user macro and returns its index.
    static int AddTestMacro(const std::u16string& name, std::initializer_list<TestEvent> events)
    {
        const int index = g_macroCount;
        MacroRecord& record = g_macros[index];
        record = MacroRecord{};
        SetMacroName(record, name);
        record.repeatCount = 1;
        int i = 0;
        for (const TestEvent& event : events) {
            record.events[i] = {event.code, event.action};
            record.delays[i] = event.delay;
            ++i;
        }
        record.eventCount = uint8_t(i);
        g_macroCount = int16_t(index + 1);
        return index;
    }

    // A right click on `row` of the listed macro `macro`, the menu closing with that row.
    static void ChooseRow(int macro, int row)
    {
        OpenEventMenu(row, static_cast<int>(g_eventRows.size()));
        CloseEventMenu(ShownEventRow(), macro);
    }
};
