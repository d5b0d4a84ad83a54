// The utility on a private X server (with or without icewm), over a portable copy of the build
// with a config.ini of the test's, attached to a virtual mouse; driven with xdotool at the
// places of its layout items.
#pragma once

#include "child_process.h"
#include "portable_folder.h"
#include "sim_log.h"
#include "sim_process.h"
#include "skin_items.h"
#include "test_support.h"
#include "x_display.h"

#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/platform/ini/leading_int.h"
#include "core/platform/ini/profile_file.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/skin_layout.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

class UtilityOnX {
public:
    static constexpr const char* MAIN_LAYOUT = "skin_main_en.ini";
    static constexpr const char* ADVANCED_LAYOUT = "skin_advance_en.ini";

    // What this machine lacks to run the utility on X, or nothing.
    static std::optional<std::string> Missing()
    {
        namespace fs = std::filesystem;
        if (!fs::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            return "the utility is built only with Qt";
        for (const char* tool :
             {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/icewm", "/usr/bin/xauth"})
            if (!fs::exists(tool))
                return std::string(tool) + " is not installed (scripts/setup-deps)";
        return std::nullopt;
    }

    // Starts everything and waits for the window and for `startReports` feature reports at the
    // mouse; otherwise says what did not come up. managerArgs go to icewm.
    std::optional<std::string> StartUtility(bool withWindowManager, const std::string& config,
                                            size_t startReports,
                                            const std::vector<std::string>& managerArgs = {})
    {
        namespace fs = std::filesystem;
        const fs::path root = m_temp.Path();
        m_x = std::make_unique<XDisplay>(withWindowManager, (root / "xauthority").string(),
                                         managerArgs);
        if (!m_x->Ready())
            return std::string("no X server") + (withWindowManager ? " with icewm" : "") + ":\n" +
                   m_x->Diagnostics();

        PutShippedData(root / "app");
        const fs::path exe = PutExecutable(root / "app");
        m_config = (root / "app/config.ini").string();
        std::ofstream(m_config, std::ios::binary | std::ios::trunc) << config;
        fs::create_directories(root / "virtual");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        m_log = (root / "sim.log").string();
        m_sim = std::make_unique<SimProcess>((root / "virtual").string(), m_log);
        if (m_sim->SocketPath().empty())
            return "the virtual mouse did not start";

        ChildProcess::EnvChanges env = m_x->Env();
        env.merge(ChildProcess::EnvChanges{
            {"QT_QPA_PLATFORM", "xcb"},
            {"TZ608_NONINTERACTIVE", "1"},
            {"TZ608_TRACE", "1"},
            {"TZ608_VIRTUAL_DIR", (root / "virtual").string()},
            {"TZ608_POINTER_SETTINGS_FILE", (root / "pointer.txt").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()},
            {"HOME", root.string()},
            // The tray is the test display's (XEmbed), never a desktop's over D-Bus.
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
        });
        for (const auto& [name, value] : m_envOverrides)
            env.insert_or_assign(name, value);
        m_utility = std::make_unique<ChildProcess>(exe.string(), std::vector<std::string>{}, env);
        WaitUntil([&] { return !m_utility->Running() || !WindowId().empty(); });
        if (WindowId().empty())
            return "no window:\n" + m_utility->Output();
        if (!WaitUntil([&] { return Features(m_log).size() >= startReports; }))
            return "the start-up reports did not reach the mouse:\n" + m_utility->Output();
        return std::nullopt;
    }

    std::string AppDir() const { return std::filesystem::path(m_config).parent_path().string(); }

    std::string WindowId()
    {
        const auto ids = m_x->Windows({"--onlyvisible", "--name", "^TZ-608 GAMING MOUSE$"});
        return ids.empty() ? std::string() : ids.front();
    }

    ScreenPoint WindowPosition() { return PositionOf(WindowId()); }

    // A window's top-left corner on the screen.
    ScreenPoint PositionOf(const std::string& id)
    {
        const auto g = Geometry(id);
        return {g[0], g[1]};
    }

    // A window's position and size on the screen: x, y, width, height.
    std::array<int, 4> Geometry(const std::string& id)
    {
        return ParseWindowGeometry(m_x->Run("xdotool", {"getwindowgeometry", "--shell", id}));
    }

    // An item's x, y, width and height relative to the window, from a section of an English
    // layout file.
    std::array<int, 4> ItemRect(int item, const char* layout = MAIN_LAYOUT,
                                const char* section = "BUTTONPOS")
    {
        const std::string file = AppDir() + "/skins/INI_EN/" + layout;
        LayoutFields fields;
        SplitLayoutValue(GetProfileString(file, section, std::to_string(item), "", 260), fields);
        return {ParseLeadingInt(fields[1]), ParseLeadingInt(fields[2]), ParseLeadingInt(fields[3]),
                ParseLeadingInt(fields[4])};
    }

    // The middle of an item in screen coordinates.
    ScreenPoint ItemCentre(int item, const char* layout = MAIN_LAYOUT,
                           const char* section = "BUTTONPOS")
    {
        const auto [x, y, width, height] = ItemRect(item, layout, section);
        const ScreenPoint window = WindowPosition();
        return {window.x + x + width / 2, window.y + y + height / 2};
    }

    void Xdotool(std::vector<std::string> args) { m_x->Run("xdotool", args); }

    // Another X client (xmessage), whose WM_CLASS instance is `name`, running until the end; its
    // window once mapped, or "".
    std::string StartNamedWindow(const std::string& name)
    {
        m_clients.push_back(std::make_unique<ChildProcess>(
            "/usr/bin/xmessage", std::vector<std::string>{"-name", name, name}, m_x->Env()));
        std::string id;
        WaitUntil([&] {
            const auto ids = m_x->Windows({"--onlyvisible", "--classname", "^" + name + "$"});
            id = ids.empty() ? "" : ids.front();
            return !id.empty();
        });
        return id;
    }

    void ClickAt(ScreenPoint p)
    {
        Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    }

    void ClickItem(int item, const char* layout = MAIN_LAYOUT, const char* section = "BUTTONPOS")
    {
        ClickAt(ItemCentre(item, layout, section));
    }

    std::string PointerFile() const { return (m_temp.Path() / "pointer.txt").string(); }

    std::string CurConfig() { return GetProfileString(m_config, "Init", "CurConfig", "", 5); }

    // Whether the utility has printed `text` (a trace line), waiting a while for it.
    bool Said(const std::string& text)
    {
        return WaitUntil([&] { return m_utility->Output().find(text) != std::string::npos; });
    }

    // On the advanced page, types `name` into the name box, adds the macro and starts recording
    // into it; false when the recording did not start.
    bool StartRecordingMacro(const std::string& name)
    {
        constexpr int NAME_BOX = 4; // in the EDIT section
        ClickItem(MainItem::ADVANCED_TAB);
        ClickItem(NAME_BOX, ADVANCED_LAYOUT, "EDIT");
        Xdotool({"key", "--clearmodifiers", "ctrl+a"});
        Xdotool({"type", name});
        ClickItem(AdvancedItem::ADD_MACRO, ADVANCED_LAYOUT);
        ClickItem(AdvancedItem::RECORD, ADVANCED_LAYOUT);
        return Said("macro recording started");
    }

    // Stops the recording and saves the macros; false when the recording did not stop.
    bool StopRecordingAndSave()
    {
        // Away and back: xdotool waits for a move to where the pointer already is for ever.
        Xdotool({"mousemove", "--sync", "1", "1"});
        ClickItem(AdvancedItem::RECORD, ADVANCED_LAYOUT);
        if (!Said("macro recording stopped"))
            return false;
        ClickItem(AdvancedItem::SAVE_MACROS, ADVANCED_LAYOUT);
        return true;
    }

    // Waits for the user macro file to hold a macro named `name` with `events` events and reads
    // it into `table`; the macro's index, or -1 when none came.
    int SavedMacro(const std::u16string& name, int events, MacroTable& table)
    {
        int index = -1;
        WaitUntil([&] {
            std::atomic<int16_t> count = 0;
            ReadMacroFile(AppDir() + "/Macro_EN.dat", table, count, MAX_USER_MACROS);
            for (int i = 0; i < count && index < 0; ++i)
                if (MacroName(table[i]) == name && table[i].eventCount == events)
                    index = i;
            return index >= 0;
        });
        return index;
    }

    TempDir m_temp;
    // Changes to the utility's environment on top of the above (a test's own session bus, an
    // interactive run).
    ChildProcess::EnvChanges m_envOverrides;
    std::unique_ptr<XDisplay> m_x;
    std::string m_config;
    std::string m_log;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<ChildProcess> m_utility;
    std::vector<std::unique_ptr<ChildProcess>> m_clients;
};
