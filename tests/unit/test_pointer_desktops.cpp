// Each desktop backend against its real tool where Debian has one (gsettings with its keyfile
// backend, kreadconfig5/kwriteconfig5, xfconf-query on a private session bus), and against a
// fake tool on PATH that records its arguments where it has not (xinput without an X server,
// KWin's bus interface). Every setting lands in the test's own folders.
#include "core/platform/desktop/pointer_settings.h"
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_settings_tool_output.h"
#include "core/platform/os/run_program.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class PointerDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directory(m_bin);
        setenv("PATH", (m_bin + ":" + m_savedPath).c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        setenv("HOME", m_dir.File("home").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        for (const char* name : {"TZ608_POINTER_SETTINGS_FILE", "DBUS_SESSION_BUS_ADDRESS",
                                 "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
                                 "DESKTOP_SESSION", "XDG_SESSION_TYPE", "KDE_SESSION_VERSION"})
            unsetenv(name);
    }

    void TearDown() override { setenv("PATH", m_savedPath.c_str(), 1); }

    // A fake program that appends its arguments, each in brackets, as one line to calls.log
    // and then runs body.
    void FakeTool(const std::string& name, const std::string& body)
    {
        const std::string path = m_bin + "/" + name;
        WriteWholeFile(path, "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" +
                                 m_dir.File("calls.log") + "'\necho >> '" +
                                 m_dir.File("calls.log") + "'\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::string Calls() const { return ReadWholeFile(m_dir.File("calls.log")); }

    static std::string Gsettings(const char* schema, const char* key)
    {
        return RunProgram({"gsettings", "get", schema, key}).value_or("(failed)");
    }

    TempDir m_dir;
    std::string m_bin = m_dir.File("bin");
    std::string m_savedPath;
};

// xinput as an X server with a keyboard, the XTEST pointer (no libinput driver) and two mice
// would answer it; mouse 9's name holds what a device could call itself.
constexpr const char* FAKE_XINPUT = R"(case "$1 $2" in
"list --short")
  printf '%s\n' '⎡ Virtual core pointer                    	id=2	[master pointer  (3)]' \
    '⎜   ↳ Virtual core XTEST pointer              	id=4	[slave  pointer  (2)]' \
    '⎜   ↳ Evil	id=1	[slave  pointer	id=9	[slave  pointer  (2)]' \
    '⎜   ↳ Logitech USB Receiver                   	id=11	[slave  pointer  (2)]' \
    '⎣ Virtual core keyboard                   	id=3	[master keyboard (2)]' \
    '    ↳ AT keyboard                             	id=12	[slave  keyboard (3)]' ;;
"list-props 9"|"list-props 11")
  printf '%s\n' "Device '$2':" '	Device Enabled (181):	1' \
    '	libinput Accel Speed (316):	0.400000' '	libinput Accel Speed Default (317):	0.000000' ;;
"list-props 4")
  printf '%s\n' "Device 'Virtual core XTEST pointer':" '	Device Enabled (181):	1' ;;
"list --name-only")
  case "$3" in 4) echo 'Virtual core XTEST pointer';; 9) echo 'Evil/../x"$(reboot) mouse';;
  11) echo 'Logitech USB Receiver';; esac ;;
esac
)";

} // namespace

TEST_F(PointerDesktop, GnomeCinnamonAndMateKeepTheSpeedInTheirSchemas)
{
    struct Case {
        GsettingsDesktop desktop;
        const char* schema;
        const char* key;
        const char* unset;   // the value before anything is written
        const char* level14; // what level 14 is written as
    };
    const Case cases[] = {
        {GsettingsDesktop::Gnome, "org.gnome.desktop.peripherals.mouse", "speed", "0.0\n",
         "0.40000000000000002\n"},
        {GsettingsDesktop::Cinnamon, "org.cinnamon.desktop.peripherals.mouse", "speed", "0.0\n",
         "0.40000000000000002\n"},
        {GsettingsDesktop::Mate, "org.mate.peripherals-mouse", "motion-acceleration", "-1.0\n",
         "7.2999999999999998\n"},
    };
    for (const Case& c : cases) {
        auto backend = MakeGsettingsBackend(c.desktop);
        EXPECT_EQ(Gsettings(c.schema, c.key), c.unset) << c.schema;
        EXPECT_EQ(backend->GetSpeed(), 10) << c.schema;
        EXPECT_TRUE(backend->SetSpeed(14)) << c.schema;
        EXPECT_EQ(Gsettings(c.schema, c.key), c.level14) << c.schema;
        EXPECT_EQ(backend->GetSpeed(), 14) << c.schema;
        EXPECT_TRUE(backend->SetSpeed(1)) << c.schema;
        EXPECT_EQ(backend->GetSpeed(), 1) << c.schema;
        EXPECT_FALSE(backend->GetWheelLines()) << c.schema;
        EXPECT_FALSE(backend->SetWheelLines(3)) << c.schema;
    }
}

TEST_F(PointerDesktop, WithoutItsToolADesktopIsUnknownAndNothingIsWritten)
{
    setenv("PATH", m_bin.c_str(), 1); // none of the desktops' tools
    for (auto& backend : {MakeGsettingsBackend(GsettingsDesktop::Gnome), MakeKdeBackend(false, 5),
                          MakeKdeBackend(true, 5), MakeXfceBackend(), MakeXInputBackend()}) {
        EXPECT_FALSE(backend->GetSpeed()) << backend->Name();
        EXPECT_FALSE(backend->SetSpeed(14)) << backend->Name();
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("config")));
}

TEST_F(PointerDesktop, KdeOnX11KeepsWheelLinesAndSpeedInItsConfigAndSetsTheSessionToo)
{
    FakeTool("xinput", FAKE_XINPUT);
    auto backend = MakeKdeBackend(false, 5);
    EXPECT_EQ(backend->GetWheelLines(), 3); // KDE's default
    EXPECT_EQ(backend->GetSpeed(), 10);

    EXPECT_TRUE(backend->SetWheelLines(7));
    EXPECT_TRUE(backend->SetSpeed(5));
    EXPECT_EQ(backend->GetWheelLines(), 7);
    EXPECT_EQ(backend->GetSpeed(), 5);
    EXPECT_EQ(ReadWholeFile(m_dir.File("config/kdeglobals")), "[KDE]\nWheelScrollLines=7\n");
    EXPECT_EQ(ReadWholeFile(m_dir.File("config/kcminputrc")),
              "[Mouse]\nXLbInptPointerAcceleration=-0.5\n");
    const std::string calls = Calls();
    EXPECT_NE(calls.find("[set-prop][9][libinput Accel Speed][-0.5]"), std::string::npos) << calls;
    EXPECT_NE(calls.find("[set-prop][11][libinput Accel Speed][-0.5]"), std::string::npos);
    EXPECT_EQ(calls.find("[set-prop][4]"), std::string::npos);
    // Hand-edited values that are no level or line count are unknown, not guessed at.
    WriteWholeFile(m_dir.File("config/kdeglobals"), "[KDE]\nWheelScrollLines=1e300\n");
    WriteWholeFile(m_dir.File("config/kcminputrc"), "[Mouse]\nXLbInptPointerAcceleration=fast\n");
    EXPECT_FALSE(backend->GetWheelLines());
    EXPECT_FALSE(backend->GetSpeed());
}

TEST_F(PointerDesktop, KdeOnWaylandSetsEveryMouseThroughKWin)
{
    // KWin with a mouse, a touchpad, a keyboard and a device whose name is no path element.
    FakeTool("dbus-send", R"(case "$4 $6 $7" in
"/org/kde/KWin/InputDevice string:org.kde.KWin.InputDeviceManager string:devicesSysNames")
  printf '%s\n' 'method return time=1.0 sender=:1.5 -> destination=:1.9 serial=4 reply_serial=2' \
    '   variant       array [' '         string "event3"' '         string "event5"' \
    '         string "event7"' '         string "../../x"' '      ]' ;;
"/org/kde/KWin/InputDevice/event3 string:org.kde.KWin.InputDevice string:pointer"|\
"/org/kde/KWin/InputDevice/event5 string:org.kde.KWin.InputDevice string:pointer"|\
"/org/kde/KWin/InputDevice/event5 string:org.kde.KWin.InputDevice string:touchpad")
  echo 'method return'; echo '   variant       boolean true' ;;
"/org/kde/KWin/InputDevice/event"*" string:org.kde.KWin.InputDevice string:pointerAcceleration")
  echo 'method return'; echo '   variant       double 0.3' ;;
*" string:pointer"|*" string:touchpad")
  echo 'method return'; echo '   variant       boolean false' ;;
esac
)");
    auto backend = MakeKdeBackend(true, 5);
    EXPECT_EQ(backend->GetSpeed(), 13);
    EXPECT_TRUE(backend->SetSpeed(18));
    const std::string calls = Calls();
    EXPECT_NE(calls.find("[--session][--print-reply][--dest=org.kde.KWin][/org/kde/KWin/"
                         "InputDevice/event3][org.freedesktop.DBus.Properties.Set][string:org.kde."
                         "KWin.InputDevice][string:pointerAcceleration][variant:double:0.8]"),
              std::string::npos)
        << calls;
    EXPECT_EQ(calls.find("event5][org.freedesktop.DBus.Properties.Set"), std::string::npos);
    EXPECT_EQ(calls.find("event7][org.freedesktop.DBus.Properties.Set"), std::string::npos);
    EXPECT_EQ(calls.find("../../x"), std::string::npos);
    // Wheel lines stay in kdeglobals on Wayland too.
    EXPECT_TRUE(backend->SetWheelLines(4));
    EXPECT_EQ(backend->GetWheelLines(), 4);
}

TEST_F(PointerDesktop, AnX11SessionSetsEveryLibinputPointer)
{
    FakeTool("xinput", FAKE_XINPUT);
    auto backend = MakeXInputBackend();
    EXPECT_EQ(backend->GetSpeed(), 14);
    EXPECT_TRUE(backend->SetSpeed(2));
    const std::string calls = Calls();
    EXPECT_NE(calls.find("[set-prop][9][libinput Accel Speed][-0.8]\n"), std::string::npos)
        << calls;
    EXPECT_NE(calls.find("[set-prop][11][libinput Accel Speed][-0.8]\n"), std::string::npos);
    EXPECT_EQ(calls.find("[set-prop][4]"), std::string::npos);
    EXPECT_EQ(calls.find("[set-prop][12]"), std::string::npos);
    EXPECT_FALSE(backend->GetWheelLines());
}

// xfconf-query talks to xfconfd, which the bus starts on demand: a private session bus, with
// this test's folders in its environment, stands in for the desktop's.
class PointerXfce : public PointerDesktop {
protected:
    void SetUp() override
    {
        PointerDesktop::SetUp();
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        const int spawned = posix_spawnp(&m_bus, "dbus-daemon", &actions, nullptr,
                                         const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        ASSERT_EQ(spawned, 0);
        std::string address;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(out[0]);
        ASSERT_FALSE(address.empty());
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }

    void TearDown() override
    {
        if (m_bus > 0) {
            kill(m_bus, SIGTERM);
            waitpid(m_bus, nullptr, 0);
        }
        PointerDesktop::TearDown();
    }

    static std::string Xfconf(const std::string& property)
    {
        return RunProgram({"xfconf-query", "-c", "pointers", "-p", property}).value_or("(none)");
    }

    pid_t m_bus = -1;
};

TEST_F(PointerXfce, EveryPointerGetsItsAccelerationUnderASafeName)
{
    FakeTool("xinput", FAKE_XINPUT);
    // A device set earlier and no longer attached keeps getting the speed too.
    ASSERT_TRUE(RunProgram({"xfconf-query", "-c", "pointers", "-p", "/Old_Mouse/Acceleration", "-n",
                            "-t", "double", "-s", "2.5"}));
    auto backend = MakeXfceBackend();
    EXPECT_EQ(backend->GetSpeed(), 5);

    EXPECT_TRUE(backend->SetSpeed(15));
    for (const char* device :
         {"Old_Mouse", "Logitech_USB_Receiver", "Virtual_core_XTEST_pointer", "Evilxreboot_mouse"})
        EXPECT_EQ(Xfconf(std::string("/") + device + "/Acceleration"), "7.500000\n") << device;
    EXPECT_EQ(backend->GetSpeed(), 15);
    EXPECT_FALSE(backend->GetWheelLines());
}

TEST_F(PointerXfce, WithNoDeviceSetYetTheSpeedIsTheNeutralLevel)
{
    FakeTool("xinput", FAKE_XINPUT);
    EXPECT_EQ(MakeXfceBackend()->GetSpeed(), 10);
}

TEST(PointerToolOutput, DeviceNamesNeverReachAPathUnchecked)
{
    EXPECT_EQ(XfconfDeviceName("Logitech USB Receiver"), "Logitech_USB_Receiver");
    EXPECT_EQ(XfconfDeviceName("TPPS/2 IBM TrackPoint"), "TPPS2_IBM_TrackPoint");
    EXPECT_EQ(XfconfDeviceName("../\"$x\"\n"), "x");
    EXPECT_EQ(ParseXfconfAccelerationDevices("/A/Acceleration\n/B/Threshold\n/C/D/Acceleration\n"
                                             "//Acceleration\n/E-1/Acceleration\r\n"),
              (std::vector<std::string>{"A", "E-1"}));
    EXPECT_TRUE(IsDbusPathElement("event12"));
    for (const char* name : {"", "a/b", "..", "event 1", "ev-1"})
        EXPECT_FALSE(IsDbusPathElement(name)) << name;
}
