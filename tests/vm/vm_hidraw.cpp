// The device link against a real kernel: runs inside the test VM (tests/vm/run), where
// tz608-sim --uhid makes the kernel itself present a TZ-608. For each layout (one hidraw node
// carrying every collection; the vendor collections split over two nodes) it checks, through
// the hidraw backend: the arrival announced by the monitor, the report lengths against the
// kernel's own parse of the descriptor, discovery without and with access rights, both channels,
// an input report read as the kernel delivers it (and no standard mouse report ever delivered),
// SendAllSettings byte for byte at the device, a DPI press and a multimedia press handled by the
// device threads, stopping them while a read blocks, and the unplug seen as a removal. Prints
// "PASS <check>" or "FAIL <check>: <why>" per check.
#include "core/device/device_link.h"
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/model/settings_model.h"
#include "core/platform/diag/hex_text.h"
#include "core/platform/hid/hid.h"
#include "core/session/hot_plug.h"
#include "core/session/send_all.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string g_layout;
int g_failures = 0;

void Check(const std::string& name, bool ok, const std::string& why = "")
{
    if (ok) {
        std::printf("PASS %s: %s\n", g_layout.c_str(), name.c_str());
    } else {
        std::printf("FAIL %s: %s: %s\n", g_layout.c_str(), name.c_str(), why.c_str());
        ++g_failures;
    }
    std::fflush(stdout);
}

// Polls until the condition holds or the time is up (the VM is emulated and slow).
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The virtual mouse as a child process: commands go to its standard input; its transfer log
// is a file.
class Sim {
public:
    bool Start(bool split, const std::string& logPath)
    {
        m_logPath = logPath;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
            const char* argv[] = {
                "tz608-sim", "--uhid", "--log", logPath.c_str(), split ? "--split" : nullptr,
                nullptr};
            execv("/bin/tz608-sim", const_cast<char**>(argv));
            std::perror("tz608-sim");
            _exit(127);
        }
        close(fds[0]);
        m_stdin = fds[1];
        return m_pid > 0;
    }

    void Command(const std::string& line)
    {
        std::string text = line + "\n";
        ssize_t written = write(m_stdin, text.data(), text.size());
        (void)written;
    }

    // The bytes of every FEATURE line of the log so far, as hex text.
    std::vector<std::string> Features() const
    {
        std::vector<std::string> features;
        for (const std::string& line : Lines(ReadFile(m_logPath))) {
            size_t at = line.find(" FEATURE ");
            if (at != std::string::npos)
                features.push_back(line.substr(at + 9));
        }
        return features;
    }

    // Ends the process (end of input makes it unplug and exit); true when it exited cleanly.
    bool Stop()
    {
        if (m_stdin >= 0)
            close(m_stdin);
        m_stdin = -1;
        int status = 0;
        bool exited = WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 5000);
        if (!exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    std::string m_logPath;
};

std::string NodeOf(const std::string& path)
{
    return path.substr(0, path.find('#'));
}

// The hidraw interfaces of the mouse, with their capabilities.
std::map<std::string, HidCaps> MouseInterfaces()
{
    std::map<std::string, HidCaps> found;
    for (const std::string& path : HidEnumerateInterfaces()) {
        if (path.rfind("hidraw:", 0) != 0)
            continue;
        HidHandle probe = HidOpen(path, HidAccess::Probe);
        HidAttributes attributes;
        HidCaps caps;
        if (HidGetAttributes(probe, &attributes) && attributes.vendorId == DEVICE_VENDOR_ID &&
            attributes.productId == DEVICE_PRODUCT_ID && HidGetCaps(probe, &caps))
            found[path] = caps;
        HidClose(probe);
    }
    return found;
}

// The kernel's parse of a hidraw node's descriptor, from debugfs: for each application
// collection (page << 16 | usage), the longest input, output and feature report in bytes, with
// the report ID byte.
struct KernelLengths {
    uint16_t input = 0, output = 0, feature = 0;
};

bool ParseApplication(const std::string& text, uint32_t* application)
{
    static const std::map<std::string, uint32_t> named = {
        {"GenericDesktop.Mouse", 0x00010002},
        {"GenericDesktop.Keyboard", 0x00010006},
    };
    if (auto it = named.find(text); it != named.end()) {
        *application = it->second;
        return true;
    }
    unsigned page = 0, usage = 0;
    if (std::sscanf(text.c_str(), "%4x.%4x", &page, &usage) != 2)
        return false;
    *application = page << 16 | usage;
    return true;
}

std::map<uint32_t, KernelLengths> KernelReportLengths(const std::string& node, std::string* error)
{
    // /dev/hidrawN -> /sys/class/hidraw/hidrawN/device -> .../0003:VVVV:PPPP.NNNN
    std::string name = node.substr(node.rfind('/') + 1);
    char target[512] = {};
    std::string link = "/sys/class/hidraw/" + name + "/device";
    if (readlink(link.c_str(), target, sizeof target - 1) <= 0) {
        *error = "no " + link;
        return {};
    }
    std::string device = target;
    device = device.substr(device.rfind('/') + 1);
    std::string text = ReadFile("/sys/kernel/debug/hid/" + device + "/rdesc");
    if (text.empty()) {
        *error = "no /sys/kernel/debug/hid/" + device + "/rdesc";
        return {};
    }

    // "INPUT(6)[INPUT]" starts a report; each of its fields names its application and gives
    // "Report Size(n)", "Report Count(n)", "Report Offset(n)" in bits.
    std::map<uint32_t, KernelLengths> lengths;
    std::string type;
    int reportId = 0;
    uint32_t application = 0;
    unsigned size = 0, count = 0, offset = 0;
    for (std::string line : Lines(text)) {
        line.erase(0, line.find_first_not_of(" \t"));
        char kind[16] = {};
        int id = 0;
        char inner[128] = {};
        if (std::sscanf(line.c_str(), "%15[A-Z](%d)[", kind, &id) == 2) {
            type = kind;
            reportId = id;
        } else if (std::sscanf(line.c_str(), "Application(%127[^)])", inner) == 1) {
            if (!ParseApplication(inner, &application)) {
                *error = std::string("unknown application ") + inner;
                return {};
            }
        } else if (std::sscanf(line.c_str(), "Report Size(%u)", &size) == 1) {
        } else if (std::sscanf(line.c_str(), "Report Count(%u)", &count) == 1) {
        } else if (std::sscanf(line.c_str(), "Report Offset(%u)", &offset) == 1) {
            // The offset comes last: the field is complete.
            unsigned bits = offset + size * count;
            auto bytes = static_cast<uint16_t>((bits + 7) / 8 + (reportId != 0 ? 1 : 0));
            KernelLengths& entry = lengths[application];
            uint16_t* slot = type == "INPUT"    ? &entry.input
                             : type == "OUTPUT" ? &entry.output
                                                : &entry.feature;
            if (bytes > *slot)
                *slot = bytes;
        }
    }
    if (lengths.empty())
        *error = "no reports in the kernel's parse";
    return lengths;
}

std::string Describe(const HidCaps& caps)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04X:%04X in %u out %u feature %u", caps.usagePage,
                  caps.usage, caps.inputReportByteLength, caps.outputReportByteLength,
                  caps.featureReportByteLength);
    return text;
}

void CheckReportLengths(const std::map<std::string, HidCaps>& interfaces)
{
    std::set<std::string> nodes;
    for (const auto& [path, caps] : interfaces)
        nodes.insert(NodeOf(path));
    for (const std::string& node : nodes) {
        std::string error;
        auto kernel = KernelReportLengths(node.substr(std::strlen("hidraw:")), &error);
        std::string mismatches = error;
        size_t collections = 0;
        for (const auto& [path, caps] : interfaces) {
            if (NodeOf(path) != node)
                continue;
            ++collections;
            const KernelLengths& k = kernel[uint32_t(caps.usagePage) << 16 | caps.usage];
            if (k.input != caps.inputReportByteLength || k.output != caps.outputReportByteLength ||
                k.feature != caps.featureReportByteLength)
                mismatches += " ours " + Describe(caps) + " kernel in " + std::to_string(k.input) +
                              " out " + std::to_string(k.output) + " feature " +
                              std::to_string(k.feature) + ";";
        }
        if (collections != kernel.size())
            mismatches += " we see " + std::to_string(collections) + " collections, the kernel " +
                          std::to_string(kernel.size());
        Check("report lengths of " + node + " equal the kernel's", mismatches.empty(), mismatches);
    }
}

// Reads one report on a second read handle of the read collection, as the kernel delivers it.
// Also checks that the virtual mouse keeps a standard mouse report away from the kernel, which
// would present it to the desktop: a raw reader of the node sees the vendor report first.
void CheckInputDelivery(Sim& sim, const std::string& readPath, const HidCaps& readCaps)
{
    std::string node = NodeOf(readPath).substr(std::strlen("hidraw:"));
    int raw = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    HidHandle reader = HidOpen(readPath, HidAccess::Read);
    std::vector<uint8_t> report(64, 0xEE);
    std::atomic<int> got{-2};
    std::thread thread([&] { got = HidRead(reader, report.data(), report.size()); });
    sim.Command("input 01 01 00 00 00 00 00"); // left button down
    // A report event code 240 is no button event: the device threads would ignore it.
    sim.Command("input 06 F0 01 02 03 04 05 06 07");
    bool arrived = WaitFor([&] { return got != -2; }, 5000);
    if (!arrived)
        HidClose(reader); // wakes the read
    thread.join();
    if (arrived)
        HidClose(reader);
    std::string bytes = got > 0 ? FormatHex(report.data(), static_cast<size_t>(got)) : "";
    Check("an input report arrives whole, report ID first", bytes == "06 F0 01 02 03 04 05 06 07",
          "read " + std::to_string(got.load()) + " bytes: " + bytes);
    Check("the read length is the read collection's input length",
          got == readCaps.inputReportByteLength,
          std::to_string(got.load()) + " vs " + std::to_string(readCaps.inputReportByteLength));

    uint8_t first[64] = {};
    pollfd ready{raw, POLLIN, 0};
    ssize_t n = raw >= 0 && poll(&ready, 1, 2000) > 0 ? read(raw, first, sizeof first) : -1;
    Check("a standard mouse report never reaches the kernel", n > 0 && first[0] == 0x06,
          n > 0 ? "the node delivered " + FormatHex(first, static_cast<size_t>(n))
                : "nothing to read on " + node);
    if (raw >= 0)
        close(raw);
}

// What the mouse must receive from SendAllSettings with the reset profile, one button set to
// the multimedia function "AL Calculator" and rapid fire 50 ms. Bytes a report does not write
// keep what the report before left.
const std::vector<std::string> EXPECTED_SETTINGS = {
    "07 10 01 01 00 00 00 00 00", "07 10 02 02 00 00 00 00 00", "07 10 03 03 00 00 00 00 00",
    "07 10 05 05 00 00 00 00 00", "07 10 04 04 00 00 00 00 00", "07 10 06 06 00 00 00 00 00",
    "07 10 09 00 00 00 00 00 00", "07 11 00 00 00 00 00 00 00", "07 09 40 48 0F 00 00 00 00",
    "07 09 40 79 0F 00 00 00 00", "07 09 40 BA 0F 00 00 00 00", "07 09 40 EB 0F 00 00 00 00",
    "07 13 7F 10 0F 00 00 00 00", "07 12 00 06 00 00 00 00 00",
};
constexpr int CALCULATOR_FUNCTION = 30;
constexpr int DPI_DEVICE_BUTTON = 6;
constexpr int CALCULATOR_DEVICE_BUTTON = 9;

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n    " + line;
    return text;
}

// Runs checks in a forked child (the discovery of another process); a child that does not
// end normally fails the step named what.
void CheckInChild(const char* what, const std::function<void()>& checks)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        checks();
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Check(what, false, "status " + std::to_string(status));
}

std::string DescribeChannels(bool present)
{
    return "present " + std::to_string(present) + " read " + std::to_string(g_hReadChannel) +
           " write " + std::to_string(g_hWriteChannel);
}

// A user without rights on the nodes (they belong to root, mode 0600): the mouse counts as
// present, both channels fail, and the node is named for the access message.
void CheckWithoutAccessRights(const std::string& node)
{
    CheckInChild("the unprivileged discovery runs", [&] {
        constexpr uid_t NOBODY = 65534;
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
            _exit(2);
        bool present = FindMouse();
        std::string denied = DeniedMouseNode();
        Check("without access rights the mouse is found but its channels fail",
              present && g_hReadChannel == HID_HANDLE_FAILED &&
                  g_hWriteChannel == HID_HANDLE_FAILED,
              DescribeChannels(present));
        Check("the denied node is named as the system names it", denied == node,
              "DeniedMouseNode() = \"" + denied + "\"");
    });
}

// A second process finds the mouse but is refused its channels while this one drives it.
void CheckSecondOwnerRefused()
{
    CheckInChild("the second process's discovery runs", [] {
        // Forget this copy's channels without closing them: a close wakes the reads of the
        // channel through its wake-up descriptor, which the parent shares after the fork. Then
        // drop this copy's claims only: the parent's lock stays.
        g_hReadChannel = HID_HANDLE_UNSET;
        g_hWriteChannel = HID_HANDLE_UNSET;
        CloseMouseChannels();
        bool present = FindMouse();
        std::string busy = BusyMouseNode();
        Check("a second process is refused the mouse another one drives",
              present && !busy.empty() && g_hReadChannel == HID_HANDLE_FAILED &&
                  g_hWriteChannel == HID_HANDLE_FAILED,
              DescribeChannels(present) + " busy \"" + busy + "\"");
    });
}

void RunLayout(bool split)
{
    const std::string dir = "/tmp/" + g_layout;
    mkdir(dir.c_str(), 0700);
    mkdir((dir + "/virtual").c_str(), 0700);
    setenv("TZ608_VIRTUAL_DIR", (dir + "/virtual").c_str(), 1); // no socket mice here
    const std::string pointerFile = dir + "/pointer";
    std::ofstream(pointerFile) << "speed=10\nwheel=3\n";
    setenv("TZ608_POINTER_SETTINGS_FILE", pointerFile.c_str(), 1);
    g_exeDir = dir;
    g_configPath = dir + "/config.ini";
    g_curConfig = 1;
    ApplyDefaultSettings();
    g_buttonFunction[6] = CALCULATOR_FUNCTION;

    std::atomic<bool> windowDestroyed{false};
    DeviceWindowCallbacks callbacks;
    callbacks.destroyWindow = [&] { windowDestroyed = true; };
    SetDeviceWindowCallbacks(callbacks);

    std::mutex arrivalsMutex;
    std::set<std::string> arrivals;
    auto monitor = std::make_unique<HidMonitor>([&](HidChange change, const std::string& path) {
        std::lock_guard lock(arrivalsMutex);
        if (change == HidChange::Arrival)
            arrivals.insert(path);
    });

    Sim sim;
    const size_t expectedNodes = split ? 2 : 1;
    Check("tz608-sim starts", sim.Start(split, dir + "/sim.log"));
    std::map<std::string, HidCaps> interfaces;
    bool appeared = WaitFor([&] {
        interfaces = MouseInterfaces();
        return interfaces.size() == 4;
    });
    std::set<std::string> nodes;
    for (const auto& [path, caps] : interfaces)
        nodes.insert(NodeOf(path));
    Check("the mouse's four collections appear on " + std::to_string(expectedNodes) +
              " hidraw node(s)",
          appeared && nodes.size() == expectedNodes,
          std::to_string(interfaces.size()) + " collections on " + std::to_string(nodes.size()) +
              " nodes");
    if (!appeared) {
        sim.Stop();
        return;
    }
    Check("the monitor announces every collection's arrival", WaitFor([&] {
              std::lock_guard lock(arrivalsMutex);
              for (const auto& [path, caps] : interfaces)
                  if (arrivals.count(path) == 0)
                      return false;
              return true;
          }));
    monitor.reset(); // no threads of ours before the fork below

    CheckReportLengths(interfaces);
    if (!split)
        CheckWithoutAccessRights(NodeOf(interfaces.begin()->first).substr(std::strlen("hidraw:")));

    Check("FindMouse finds the mouse", FindMouse());
    Check("both channels open", g_hReadChannel > 0 && g_hWriteChannel > 0,
          "read " + std::to_string(g_hReadChannel) + " write " + std::to_string(g_hWriteChannel));
    std::string readPath, writePath;
    for (const auto& [path, caps] : interfaces) {
        if (caps.usagePage == READ_USAGE_PAGE)
            readPath = path;
        if (caps.usagePage == WRITE_USAGE_PAGE)
            writePath = path;
    }
    Check("the channels' lengths come from their collections",
          g_readCaps.inputReportByteLength == interfaces[readPath].inputReportByteLength &&
              g_writeCaps.featureReportByteLength == interfaces[writePath].featureReportByteLength,
          Describe(g_readCaps) + " / " + Describe(g_writeCaps));
    CheckSecondOwnerRefused();
    CheckInputDelivery(sim, readPath, interfaces[readPath]);

    SendAllSettings();
    std::vector<std::string> features = sim.Features();
    Check("SendAllSettings delivers the exact configuration reports", features == EXPECTED_SETTINGS,
          "the device got:" + Join(features) + "\n  expected:" + Join(EXPECTED_SETTINGS));

    StartWatchingDeviceChanges(OnDeviceChange); // as start-up does; the unplug below must be seen
    StartDeviceThreads();
    sim.Command("press " + std::to_string(DPI_DEVICE_BUTTON));
    sim.Command("release " + std::to_string(DPI_DEVICE_BUTTON));
    bool followed = WaitFor([] { return g_dpiLevel == 1; }, 5000);
    Check("a DPI press reaches the worker (level 0 -> 1)", followed,
          "g_dpiLevel " + std::to_string(g_dpiLevel));
    Check("the new level is saved in the current profile",
          WaitFor([&] { return ReadFile(g_configPath).find("DPI_LEVEL=1") != std::string::npos; },
                  5000));

    size_t before = sim.Features().size();
    sim.Command("press " + std::to_string(CALCULATOR_DEVICE_BUTTON));
    sim.Command("release " + std::to_string(CALCULATOR_DEVICE_BUTTON));
    std::string consumer;
    WaitFor([&] {
        auto now = sim.Features();
        if (now.size() > before)
            consumer = now[before];
        return !consumer.empty();
    });
    Check("a multimedia press makes the worker send the consumer report",
          consumer == "07 17 01 92 00 00 00 00 00", "the device got: " + consumer);

    // Stopping closes the read channel, which must wake the read blocked on the hidraw node.
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        StopDeviceThreads();
        stopped = true;
    });
    Check("stopping the device threads wakes the blocked read",
          WaitFor([&] { return stopped.load(); }, 5000));
    stopper.join(); // a read that never wakes ends in the alarm

    // A read channel of the test's own, to see what a read says once the node has gone.
    const HidHandle lateReader = HidOpen(readPath, HidAccess::Read);
    Check("a second read channel opens", HidIsOpen(lateReader));
    sim.Command("unplug");
    Check("the unplug is seen as a removal and ends the application",
          WaitFor([&] { return windowDestroyed.load(); }, 10000));
    uint8_t buffer[64] = {};
    const int read = HidRead(lateReader, buffer, sizeof buffer);
    Check("a read from the gone node fails with EIO", read == -EIO, std::to_string(read));
    HidClose(lateReader);
    buffer[0] = 7;
    const int sent = HidSetFeature(g_hWriteChannel, buffer, 9);
    Check("a feature report to the gone node fails with ENODEV", sent == -ENODEV,
          std::to_string(sent));
    Check("tz608-sim exits cleanly", sim.Stop());
}

int RunInChild(const std::string& layout, bool split)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        g_layout = layout;
        alarm(90); // a hang ends as a failure, not as a stuck VM
        RunLayout(split);
        std::fflush(stdout);
        std::_Exit(g_failures == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        std::printf("FAIL %s: ended by signal %d\n", layout.c_str(), WTERMSIG(status));
        return 1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

} // namespace

int main()
{
    // Each layout in a process of its own: the channels, once opened, stay open for the
    // process's life.
    int failed = RunInChild("single", false);
    failed += RunInChild("split", true);
    return failed == 0 ? 0 : 1;
}
