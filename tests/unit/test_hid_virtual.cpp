// The HID layer against real tz608-sim processes in a private announcement folder.
#include "core/platform/hid/hid.h"
#include "core/platform/hid/hid_virtual.h"

#include "../e2e/sim_process.h"
#include "scoped_env.h"
#include "silent_listener.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Shortens how long the driver waits for a virtual mouse, for tests of the timeout path.
class ShortReplyTimeout {
public:
    // The setter returns the former value, which the destructor puts back so that later tests in
    // this process wait as usual.
    ShortReplyTimeout() : m_old(SetVirtualReplyTimeout(100)) {}
    ~ShortReplyTimeout() { SetVirtualReplyTimeout(m_old); }

private:
    int m_old;
};

class HidVirtualTest : public ::testing::Test {
protected:
    void SetUp() override { m_log = m_dir.File("sim.log"); }

    // The enumeration may also list real devices of the machine, so only paths with the virtual
    // prefix are kept and the counts do not depend on what is plugged in.
    std::vector<std::string> VirtualInterfaces() const
    {
        std::vector<std::string> paths;
        for (const auto& path : HidEnumerateInterfaces())
            if (path.rfind("virtual:", 0) == 0)
                paths.push_back(path);
        return paths;
    }

    // Collections count from 1, and the fixed zero suits one digit only: 4 gives #col04.
    static std::string Interface(const SimProcess& sim, int collection)
    {
        return "virtual:" + sim.SocketPath() + "#col0" + std::to_string(collection);
    }

    // Has to stand before m_virtualDir, whose initializer uses its path. Members are destroyed in
    // reverse, so the environment is restored before the folder goes.
    TempDir m_dir;
    ScopedEnv m_virtualDir{"TZ608_VIRTUAL_DIR", m_dir.Path().string()};
    std::string m_log;
};

// Collects what a monitor reports.
struct ChangeLog {
    std::mutex mutex;
    std::vector<std::pair<HidChange, std::string>> changes;

    // The callback keeps a pointer to this log, so the log has to outlive the monitor that holds
    // the callback. It takes the mutex because the reports may come while the test's thread is
    // counting.
    HidChangeCallback Callback()
    {
        return [this](HidChange change, const std::string& path) {
            std::lock_guard lock(mutex);
            changes.emplace_back(change, path);
        };
    }
    size_t Count(HidChange change)
    {
        std::lock_guard lock(mutex);
        return std::count_if(changes.begin(), changes.end(),
                             [change](const auto& c) { return c.first == change; });
    }
};

constexpr uint8_t FEATURE_ID = 7;

// True while the thread sleeps in poll(): what the kernel says it waits in.
bool IsBlockedInPoll(pid_t tid)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const std::string stat = ReadWholeFile(task + "/stat");
    // The command name stands in parentheses and may itself contain a closing one, so the last ")
    // " is searched. In "12 (a) b) S 1" this finds the one before S, the state letter for an
    // interruptible sleep.
    const size_t state = stat.rfind(") ");
    return state != std::string::npos && stat.compare(state + 2, 1, "S") == 0 &&
           ReadWholeFile(task + "/wchan").find("poll") != std::string::npos;
}

} // namespace

TEST_F(HidVirtualTest, EnumeratesEveryCollectionWithItsIdsAndCaps)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    ASSERT_FALSE(sim.SocketPath().empty());
    std::vector<std::string> expected;
    for (int i = 1; i <= 4; ++i)
        expected.push_back(Interface(sim, i));
    // Compares the order as well as the paths: the collections have to come as 1 to 4.
    EXPECT_EQ(VirtualInterfaces(), expected);

    struct Want {
        uint16_t usagePage, usage, input, feature;
    };
    // The lengths include the report ID byte, so 8 data bytes appear as 9. A 0 means that the
    // collection has no report of that kind.
    const Want want[] = {
        {0x01, 0x02, 7, 0}, {0x01, 0x06, 9, 0}, {0xFF00, 1, 9, 0}, {0xFF01, 1, 0, 9}};
    for (int i = 0; i < 4; ++i) {
        // Starts at -1 so that the check for 0 proves that a successful open writes the error too.
        int error = -1;
        HidHandle probe = HidOpen(expected[i], HidAccess::Probe, &error);
        ASSERT_NE(probe, HID_HANDLE_FAILED) << expected[i];
        EXPECT_EQ(error, 0);
        HidAttributes attributes;
        HidCaps caps;
        ASSERT_TRUE(HidGetAttributes(probe, &attributes));
        ASSERT_TRUE(HidGetCaps(probe, &caps));
        EXPECT_EQ(attributes.vendorId, DEVICE_VENDOR_ID);
        EXPECT_EQ(attributes.productId, DEVICE_PRODUCT_ID);
        EXPECT_EQ(caps.usagePage, want[i].usagePage);
        EXPECT_EQ(caps.usage, want[i].usage);
        EXPECT_EQ(caps.inputReportByteLength, want[i].input);
        EXPECT_EQ(caps.featureReportByteLength, want[i].feature);
        HidClose(probe);
    }
}

TEST_F(HidVirtualTest, FeatureReportReachesTheMouse)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    HidHandle write = HidOpen(Interface(sim, 4), HidAccess::Write);
    ASSERT_NE(write, HID_HANDLE_FAILED);
    // The report ID comes first, followed by 8 data bytes, and the return value counts all 9.
    const uint8_t report[9] = {FEATURE_ID, 0x10, 0x06, 0x06, 0, 0, 0, 0, 0};
    ASSERT_EQ(HidSetFeature(write, report, sizeof report), 9);
    // The mouse acknowledges after it logged and kept the report.
    EXPECT_NE(ReadWholeFile(m_log).find(" FEATURE 07 10 06 06 00 00 00 00 00\n"),
              std::string::npos);
    EXPECT_EQ(sim.State()["button.6"], "6");
    HidClose(write);
}

TEST_F(HidVirtualTest, ReadDeliversOnlyReportsOfItsOwnCollection)
{
    // The input reports come from collection 3 and the settings go to collection 4, so the test
    // needs a handle for each.
    SimProcess sim(m_dir.Path().string(), m_log);
    HidHandle read = HidOpen(Interface(sim, 3), HidAccess::Read);
    HidHandle write = HidOpen(Interface(sim, 4), HidAccess::Write);
    ASSERT_NE(read, HID_HANDLE_FAILED);
    // Button 6 becomes a DPI button with levels 0, 1 and 3 enabled, level 1 in use.
    const uint8_t button[9] = {FEATURE_ID, 0x10, 0x06, 0x06};
    const uint8_t dpi[9] = {FEATURE_ID, 0x09, 0x41, 0x79, 0x0B};
    ASSERT_EQ(HidSetFeature(write, button, sizeof button), 9);
    ASSERT_EQ(HidSetFeature(write, dpi, sizeof dpi), 9);

    sim.Send("input 01 01 00 00 00 00 00"); // a report of the mouse collection: skipped
    sim.Send("input 06 F1");                // a short vendor report: padded to 9 bytes
    sim.Send("press 6");                    // level 1 -> 3, since 2 is off
    sim.Send("release 6");

    uint8_t buffer[64];
    std::vector<std::vector<uint8_t>> reports;
    // Three reads serve four reports. Had the mouse collection's report not been skipped, it would
    // be reports[0] and the first comparison would fail.
    for (int i = 0; i < 3; ++i) {
        int n = HidRead(read, buffer, sizeof buffer);
        ASSERT_EQ(n, 9);
        reports.emplace_back(buffer, buffer + n);
    }
    EXPECT_EQ(reports[0], (std::vector<uint8_t>{0x06, 0xF1, 0, 0, 0, 0, 0, 0, 0}));
    // Level 3 follows level 1 because the mask 0x0B is binary 1011, with bit 2 clear. The release
    // arrives as a report of its own.
    EXPECT_EQ(reports[1], (std::vector<uint8_t>{0x06, 0xF6, 0x03, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(reports[2], (std::vector<uint8_t>{0x06, 0xF6, 0x80, 0, 0, 0, 0, 0, 0}));

    // A buffer shorter than the report gets what fits.
    sim.Send("press 1");
    // The return value is the number of bytes copied, here 2 of 9, and not an error. The buffer
    // still held F6 from the last read, so F1 in its second byte shows that the new report was
    // written.
    EXPECT_EQ(HidRead(read, buffer, 2), 2);
    EXPECT_EQ(buffer[1], 0xF1);
    HidClose(read);
    HidClose(write);
}

TEST_F(HidVirtualTest, EveryWayTheMouseGoesEndsReadsAndIsAnnounced)
{
    struct Case {
        const char* name;
        std::function<void(SimProcess&)> unplug;
        // Whether the socket file is gone once the process has ended.
        bool socketRemoved;
    };
    const std::vector<Case> cases = {
        {"unplug command", [](SimProcess& sim) { sim.Send("unplug"); }, true},
        {"end of input", [](SimProcess& sim) { sim.CloseStdin(); }, true},
        {"SIGTERM", [](SimProcess& sim) { sim.Signal(SIGTERM); }, true},
        // A mouse that dies leaves its socket behind; its connection still ends.
        {"SIGKILL", [](SimProcess& sim) { sim.Signal(SIGKILL); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeLog log;
        // Watches before the mouse starts, so that all four collections are reported as arrivals.
        // It is declared after the log, which its callback writes to, and is therefore destroyed
        // first.
        HidMonitor monitor(log.Callback());
        ASSERT_TRUE(monitor.IsWatching());
        SimProcess sim(m_dir.Path().string(), m_log);
        // One arrival for each collection. Waiting for all four keeps the removals from mixing
        // with them, which the order check below relies on.
        ASSERT_TRUE(WaitUntil([&] { return log.Count(HidChange::Arrival) == 4; }));

        HidHandle read = HidOpen(Interface(sim, 3), HidAccess::Read);
        ASSERT_NE(read, HID_HANDLE_FAILED);
        std::atomic<int> result{0};
        // Nothing makes sure that the read already waits when the mouse goes. Both orders are
        // allowed, and either way the result has to be -ENODEV.
        std::thread reader([&] {
            uint8_t buffer[16];
            result = HidRead(read, buffer, sizeof buffer);
        });
        c.unplug(sim);
        reader.join();
        EXPECT_EQ(result, -ENODEV);
        EXPECT_TRUE(WaitUntil([&] { return log.Count(HidChange::Removal) == 4; }));
        // The process has to be over before its socket is looked for, since a mouse that ends in
        // good order removes the file itself.
        sim.Wait();
        EXPECT_EQ(access(sim.SocketPath().c_str(), F_OK) != 0, c.socketRemoved);
        // Arrivals and removals name the same interfaces, in the same order.
        std::lock_guard lock(log.mutex);
        // Four arrivals and four removals, so a change that was announced twice fails here.
        ASSERT_EQ(log.changes.size(), 8u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(log.changes[i].second, Interface(sim, i + 1));
            EXPECT_EQ(log.changes[4 + i].second, Interface(sim, i + 1));
        }
        HidClose(read);
        // Clears away the socket of the killed mouse; in the other cases the file is already gone
        // and the call just fails.
        unlink(sim.SocketPath().c_str());
    }
}

TEST_F(HidVirtualTest, SendsAfterTheMouseIsGoneFail)
{
    auto sim = std::make_unique<SimProcess>(m_dir.Path().string(), m_log);
    HidHandle write = HidOpen(Interface(*sim, 4), HidAccess::Write);
    ASSERT_NE(write, HID_HANDLE_FAILED);
    sim->Send("unplug");
    // Once the process has ended, its side of the connection is closed, so the send below cannot
    // still reach a living mouse.
    ASSERT_EQ(sim->Wait(), 0);
    const uint8_t report[9] = {FEATURE_ID, 0x20};
    EXPECT_EQ(HidSetFeature(write, report, sizeof report), -ENODEV);
    HidClose(write);
}

TEST_F(HidVirtualTest, CloseWakesABlockedRead)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    HidHandle read = HidOpen(Interface(sim, 3), HidAccess::Read);
    ASSERT_NE(read, HID_HANDLE_FAILED);
    std::atomic<int> result{0};
    // The kernel's thread ID, which /proc needs; 0 means that the reader has not started yet.
    std::atomic<pid_t> readerTid{0};
    std::thread reader([&] {
        readerTid = gettid();
        uint8_t buffer[16];
        result = HidRead(read, buffer, sizeof buffer);
    });
    // The close has to find the read already waiting on the device, not before it.
    ASSERT_TRUE(WaitUntil([&] { return readerTid != 0 && IsBlockedInPoll(readerTid); }));
    HidClose(read);
    reader.join();
    // A read ended by its own close gives -ECANCELED, so a caller can tell it from -ENODEV, a
    // mouse that went away.
    EXPECT_EQ(result, -ECANCELED);
}

// Out of descriptors, an open fails with the reason rather than giving a channel whose read
// could never be woken.
TEST_F(HidVirtualTest, AnOpenWithoutDescriptorsLeftFails)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    const std::string path = Interface(sim, 3);
    // The limit is lowered in a child, so the test process keeps its own descriptors. The child
    // leaves through _exit and thus runs neither the destructors nor the rest of the tests.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // dup returns the lowest free number, and closing it frees that number again. If it is 5,
        // the limit becomes 6: number 5 can still be given out, but nothing above it.
        const int lowest = dup(STDIN_FILENO);
        close(lowest);
        // Room for one descriptor: the connection or the wake-up, never both.
        const rlim_t room = static_cast<rlim_t>(lowest) + 1;
        const rlimit limit = {room, room};
        // Exit status 2 means that the limit could not be set, 1 that the open did not fail as
        // expected.
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            _exit(2);
        int error = 0;
        const HidHandle read = HidOpen(path, HidAccess::Read, &error);
        _exit(read == HID_HANDLE_FAILED && error == EMFILE ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HidVirtualTest, HandlesThatAreNotOpenOrOfTheWrongKindFail)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    HidHandle probe = HidOpen(Interface(sim, 4), HidAccess::Probe);
    HidHandle read = HidOpen(Interface(sim, 3), HidAccess::Read);
    // Opened for writing and then closed, so it differs from a valid handle only in being closed.
    HidHandle closed = HidOpen(Interface(sim, 4), HidAccess::Write);
    HidClose(closed);
    const uint8_t report[9] = {FEATURE_ID, 0x11};
    uint8_t buffer[16];
    HidCaps caps;
    for (HidHandle handle : {HID_HANDLE_UNSET, HID_HANDLE_FAILED, closed, probe, read})
        EXPECT_EQ(HidSetFeature(handle, report, sizeof report), -EBADF) << handle;
    // The read handle is left out here, as reading from it would wait for a report. The
    // capabilities below can be asked of a probe handle too, so that list is shorter still.
    for (HidHandle handle : {HID_HANDLE_UNSET, HID_HANDLE_FAILED, closed, probe})
        EXPECT_EQ(HidRead(handle, buffer, sizeof buffer), -EBADF) << handle;
    for (HidHandle handle : {HID_HANDLE_UNSET, HID_HANDLE_FAILED, closed})
        EXPECT_FALSE(HidGetCaps(handle, &caps)) << handle;
    // Nothing reached the mouse.
    EXPECT_EQ(ReadWholeFile(m_log).find("FEATURE"), std::string::npos);
    HidClose(probe);
    HidClose(read);
}

TEST_F(HidVirtualTest, OpenFailsWithTheReason)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    struct Case {
        std::string path;
        int error;
    };
    // The first and last cases name a mouse that is running, so only the collection part can be
    // the reason there.
    const std::vector<Case> cases = {
        {Interface(sim, 5), ENOENT},                               // no such collection
        {"virtual:" + m_dir.File("gone.sock") + "#col01", ENOENT}, // no such mouse
        {"usb:whatever#col01", ENOENT},                            // no such backend
        {"virtual:" + sim.SocketPath(), ENOENT},                   // no collection named
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(HidOpen(c.path, HidAccess::Probe, &error), HID_HANDLE_FAILED) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(HidVirtualTest, OnlySocketsOfThisUserAreMice)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    // A link to a real mouse and a file that is no socket are not announcements.
    ASSERT_EQ(symlink(sim.SocketPath().c_str(), m_dir.File("link.sock").c_str()), 0);
    WriteWholeFile(m_dir.File("file.sock"), "not a socket");
    int error = 0;
    EXPECT_EQ(HidOpen("virtual:" + m_dir.File("link.sock") + "#col01", HidAccess::Probe, &error),
              HID_HANDLE_FAILED);
    EXPECT_EQ(error, EACCES);
    // Still the four collections of the one real mouse: neither the link nor the plain file adds
    // any.
    EXPECT_EQ(VirtualInterfaces().size(), 4u);

    if (geteuid() != 0)
        GTEST_SKIP() << "a mouse of another user needs root to set up";
    // A socket file of ours whose listener runs as another user is refused on connect.
    std::string path = m_dir.File("foreign.sock");
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    pid_t child = fork();
    if (child == 0) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        // The order matters. The socket is bound as root, so the file is ours, but it listens only
        // after the change of user, because the kernel records a listener's credentials at listen.
        // The group goes first, since after setuid the process may no longer change it.
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 1) != 0)
            _exit(1);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(1);
        // Keeps the listener alive until the parent kills it.
        pause();
        _exit(0);
    }
    // With this end still open in the parent, a child that failed would not end the pipe, and the
    // wait below would run its full time.
    close(ready[1]);
    // The child says when it listens (or ends the pipe when it failed to).
    pollfd listening = {ready[0], POLLIN, 0};
    char byte = 0;
    // Waits for 10 seconds at most. If the child failed, poll reports the end of the pipe, read
    // returns 0 and the result is false.
    const bool childListens = poll(&listening, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    ASSERT_TRUE(childListens);
    EXPECT_EQ(HidOpen("virtual:" + path + "#col01", HidAccess::Probe, &error), HID_HANDLE_FAILED);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(VirtualInterfaces().size(), 4u);
    kill(child, SIGKILL);
    // Collects the killed child, which would otherwise remain as a zombie.
    waitpid(child, nullptr, 0);
}

TEST(HidPath, ComparesWithoutRegardToCase)
{
    EXPECT_TRUE(HidSamePath("hidraw:/dev/hidraw3#col02", "HIDRAW:/DEV/HIDRAW3#COL02"));
    EXPECT_FALSE(HidSamePath("hidraw:/dev/hidraw3#col02", "hidraw:/dev/hidraw3#col03"));
    // The shorter path is a mere beginning of the other, which is not enough to be the same.
    EXPECT_FALSE(HidSamePath("hidraw:/dev/hidraw3#col02", "hidraw:/dev/hidraw3#col0"));
}

TEST(HidPath, LocationIsTheNodeOrSocketOfAWellFormedPath)
{
    // The last #col separates the collection, so a folder named a#col1 stays part of the location.
    // Numbers start at 1 and consist of digits alone, which rules out 00 and 1x. A malformed path
    // gives an empty location.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"hidraw:/dev/hidraw3#col02", "/dev/hidraw3"},
        {"virtual:/run/user/1000/a#col1/tz608-sim-7.sock#col04",
         "/run/user/1000/a#col1/tz608-sim-7.sock"},
        {"hidraw:/dev/hidraw3", ""},
        {"hidraw:/dev/hidraw3#col", ""},
        {"hidraw:/dev/hidraw3#col00", ""},
        {"hidraw:/dev/hidraw3#col1x", ""},
        {"hidraw:#col01", ""},
        {"/dev/hidraw3#col01", ""},
    };
    for (const auto& [path, location] : cases)
        EXPECT_EQ(HidInterfaceLocation(path), location) << path;
}

// Every wait on a virtual mouse is bounded: one that never accepts, never greets or never
// acknowledges makes the call fail instead of hanging the caller.
TEST_F(HidVirtualTest, AMouseThatNeverAnswersFailsTheCallInTime)
{
    const ShortReplyTimeout shortTimeout;
    const std::string path = m_dir.File("silent.sock");
    // It listens but does not accept. The kernel completes a connect as soon as the connection is
    // queued, so the first open gets through and then waits in vain for the greeting.
    SilentListener silent(path);
    ASSERT_TRUE(silent.Listening());
    int error = 0;
    EXPECT_EQ(HidOpen("virtual:" + path + "#col01", HidAccess::Probe, &error), HID_HANDLE_FAILED);
    EXPECT_EQ(error, EIO) << "accepted into the queue, never greeted";

    // With the queue full, a connect would wait for good.
    std::vector<UniqueFd> queued;
    // Fills the queue. A nonblocking connect fails at once when there is no room left, which ends
    // the loop; 64 is only an upper bound. The connections are kept open in queued until the test
    // ends.
    for (int i = 0; i < 64; ++i) {
        UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Leaves the last byte of the zeroed address alone, so the path stays terminated.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            break;
        queued.push_back(std::move(fd));
    }
    EXPECT_EQ(HidOpen("virtual:" + path + "#col01", HidAccess::Probe, &error), HID_HANDLE_FAILED);
    EXPECT_EQ(error, ETIMEDOUT) << "never accepted";
}

TEST_F(HidVirtualTest, AFeatureReportThatIsNeverAcknowledgedFails)
{
    SimProcess sim(m_dir.Path().string(), m_log);
    HidHandle write = HidOpen(Interface(sim, 4), HidAccess::Write);
    ASSERT_NE(write, HID_HANDLE_FAILED);
    // Set only after the open, so that connecting to the mouse still has the usual time.
    const ShortReplyTimeout shortTimeout;
    sim.Signal(SIGSTOP); // the mouse hangs with the connection open
    const uint8_t report[9] = {FEATURE_ID, 0x11, 1};
    EXPECT_EQ(HidSetFeature(write, report, sizeof report), -ETIMEDOUT);
    // Lets the stopped process run again before the handle is closed and sim is destroyed; while
    // stopped, it could not act on the end of its input or on a SIGTERM.
    sim.Signal(SIGCONT);
    HidClose(write);
}
