// HidMonitor: hidraw nodes through a udev monitor, virtual mice through inotify on their folder
// plus one idle connection to each, whose end means the mouse is gone.
#include "core/platform/files/private_folder.h"
#include "core/platform/hid/hid.h"
#include "core/platform/hid/wire/virtual_dir.h"
#include "core/platform/hid/hid_channel.h"
#include "core/platform/hid/hid_hidraw.h"
#include "core/platform/hid/hid_virtual.h"
#include "core/platform/hid/udev_handles.h"
#include "core/platform/os/unique_fd.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

// The maps are filled by the constructor before the thread starts and belong to that thread
// afterwards, which is why they have no lock. An entry exists exactly while its device counts as
// present, and that keeps arrivals and removals paired.
struct HidMonitor::State {
    HidChangeCallback callback;
    UniqueFd stopFd;
    UdevContext udevContext;
    UdevMonitor udevMonitor;
    UniqueFd inotifyFd;
    std::string virtualDir;
    // What each present device was announced with, so its removal names the same paths.
    std::map<std::string, std::vector<std::string>> hidrawPaths; // by node
    struct VirtualMouse {
        UniqueFd fd; // idle connection
        std::vector<std::string> paths;
    };
    std::map<std::string, VirtualMouse> virtualMice; // by socket path
    std::thread thread;

    // Runs on the monitor thread. The callback must not destroy the monitor, because the
    // destructor joins this very thread.
    void Announce(HidChange change, const std::vector<std::string>& paths)
    {
        for (const auto& path : paths)
            callback(change, path);
    }

    void StartHidraw()
    {
        udevContext.reset(udev_new());
        if (!udevContext)
            return;
        // Without a udev daemon (a bare VM) the kernel's own events are the only ones.
        const char* source = access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
        udevMonitor.reset(udev_monitor_new_from_netlink(udevContext.get(), source));
        if (!udevMonitor ||
            udev_monitor_filter_add_match_subsystem_devtype(udevMonitor.get(), "hidraw", nullptr) <
                0 ||
            udev_monitor_enable_receiving(udevMonitor.get()) < 0) {
            // An empty udevMonitor marks this source as off for Run and IsWatching.
            udevMonitor.reset();
            return;
        }
        // Listed after receiving is enabled, so a node that appears in between is not missed. If
        // it shows up both here and as an event, OnUdevEvent finds it in the map and ignores the
        // event. Nodes present at the start are recorded without an announcement.
        for (const HidrawNode& node : ListHidrawNodes())
            hidrawPaths[node.devnode] = HidrawInterfacePaths(node);
    }

    void OnUdevEvent()
    {
        // Takes one event per call; if more are queued, the descriptor stays readable and the next
        // poll returns at once.
        UdevDevice device(udev_monitor_receive_device(udevMonitor.get()));
        if (!device)
            return;
        const char* action = udev_device_get_action(device.get());
        const char* devnode = udev_device_get_devnode(device.get());
        if (action != nullptr && devnode != nullptr) {
            std::string node = devnode;
            std::string what = action;
            if (what == "add" && hidrawPaths.count(node) == 0) {
                // A node that cannot be read is not recorded, so its later removal stays silent as
                // well.
                if (auto info = ReadHidrawNode(udev_device_get_syspath(device.get()), node)) {
                    hidrawPaths[node] = HidrawInterfacePaths(*info);
                    Announce(HidChange::Arrival, hidrawPaths[node]);
                }
            } else if (what == "remove") {
                auto it = hidrawPaths.find(node);
                if (it != hidrawPaths.end()) {
                    // Moved out before the erase destroys them; the map is already up to date when
                    // the callback runs.
                    auto paths = std::move(it->second);
                    hidrawPaths.erase(it);
                    Announce(HidChange::Removal, paths);
                }
            }
        }
    }

    void StartVirtual()
    {
        virtualDir = HidVirtualDir();
        // The folder has to exist to be watched; a mouse started later creates it the same way.
        // Whose folder it is matters to each mouse found in it, not to the watch.
        MakePrivateFolder(virtualDir);
        // Non-blocking, because OnInotifyEvent reads until the queue is empty and would otherwise
        // hang on its last read.
        inotifyFd.Reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
        if (inotifyFd && inotify_add_watch(inotifyFd.Get(), virtualDir.c_str(),
                                           IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0)
            inotifyFd.Reset();
        // Scanned after the watch is set, so a mouse that appears in between is not lost;
        // AddVirtualMouse ignores the second sighting. Without a watch, the mice found here are
        // still followed through their connections.
        for (const std::string& socketPath : VirtualSocketPaths(virtualDir))
            AddVirtualMouse(socketPath, false);
    }

    void AddVirtualMouse(const std::string& socketPath, bool announce)
    {
        if (virtualMice.count(socketPath) != 0)
            return;
        int error = 0;
        // The hello is needed for the number of collections, and with it the paths to announce. A
        // socket that does not greet stays unknown, and its deletion is not announced.
        auto greeting = GreetVirtualMouse(socketPath, &error);
        if (!greeting)
            return;
        VirtualMouse& mouse = virtualMice[socketPath];
        mouse.fd = std::move(greeting->fd);
        mouse.paths = VirtualInterfacePaths(socketPath, greeting->descriptor.collections.size());
        if (announce)
            Announce(HidChange::Arrival, mouse.paths);
    }

    // Called both when the socket file goes and when the connection ends. Whichever comes first
    // announces the removal; the other finds no entry.
    void RemoveVirtualMouse(const std::string& socketPath)
    {
        auto it = virtualMice.find(socketPath);
        if (it == virtualMice.end())
            return;
        VirtualMouse mouse = std::move(it->second);
        virtualMice.erase(it);
        mouse.fd.Reset();
        Announce(HidChange::Removal, mouse.paths);
    }

    void OnInotifyEvent()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = read(inotifyFd.Get(), buffer, sizeof buffer);
            // Includes the EAGAIN of an empty queue, the usual way out.
            if (n <= 0)
                return;
            for (ssize_t pos = 0; pos + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                auto* event = reinterpret_cast<inotify_event*>(buffer + pos);
                // Events vary in length: a 16-byte header plus a padded name field, so a name
                // field of 16 bytes makes a step of 32. The position moves on before the checks,
                // so skipped events are passed over too.
                pos += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Events about the folder itself carry no name. The name check also drops lock
                // files such as "a.sock.lock".
                if (event->len == 0 || !IsVirtualSocketName(event->name))
                    continue;
                std::string socketPath = virtualDir + "/" + event->name;
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    AddVirtualMouse(socketPath, true);
                else
                    RemoveVirtualMouse(socketPath);
            }
        }
    }

    void Run()
    {
        for (;;) {
            // Rebuilt on each pass, since the set of mice changes. The order is fixed: stop, udev
            // if present, inotify if present, then the mice.
            std::vector<pollfd> fds = {{stopFd.Get(), POLLIN, 0}};
            if (udevMonitor)
                fds.push_back({udev_monitor_get_fd(udevMonitor.get()), POLLIN, 0});
            if (inotifyFd)
                fds.push_back({inotifyFd.Get(), POLLIN, 0});
            // Copies of the paths, parallel to the mice's entries in fds, because the handlers
            // below may change virtualMice before those entries are examined.
            std::vector<std::string> watched;
            for (const auto& [socketPath, mouse] : virtualMice) {
                fds.push_back({mouse.fd.Get(), POLLIN, 0});
                watched.push_back(socketPath);
            }
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents != 0)
                return;
            // Advances only past sources that are in fds: the mice start at 3 with both sources,
            // at 2 with one and at 1 with none.
            size_t index = 1;
            if (udevMonitor && fds[index++].revents != 0)
                OnUdevEvent();
            if (inotifyFd && fds[index++].revents != 0)
                OnInotifyEvent();
            for (size_t i = 0; i < watched.size(); ++i) {
                if (fds[index + i].revents == 0)
                    continue;
                // An idle connection only ever ends; anything sent on it is discarded.
                uint8_t scrap[256];
                // Looked up again because an inotify event in this same pass may already have
                // removed the mouse.
                auto it = virtualMice.find(watched[i]);
                if (it != virtualMice.end() && read(it->second.fd.Get(), scrap, sizeof scrap) <= 0)
                    RemoveVirtualMouse(watched[i]);
            }
        }
    }
};

HidMonitor::HidMonitor(HidChangeCallback callback) : m_state(std::make_unique<State>())
{
    m_state->callback = std::move(callback);
    // Without its stop descriptor the thread could never be ended: then nothing is watched.
    m_state->stopFd.Reset(eventfd(0, EFD_CLOEXEC));
    if (!m_state->stopFd)
        return;
    // Both sources are set up before the thread starts, so Run sees complete maps and never races
    // with the constructor.
    m_state->StartHidraw();
    m_state->StartVirtual();
    m_state->thread = std::thread([state = m_state.get()] { state->Run(); });
}

HidMonitor::~HidMonitor()
{
    if (!m_state->thread.joinable())
        return;
    uint64_t one = 1;
    // Makes stopFd readable, which ends Run at its next poll. The join then waits for a callback
    // still in progress, so none runs after the destructor.
    [[maybe_unused]] ssize_t written = write(m_state->stopFd.Get(), &one, sizeof one);
    m_state->thread.join();
}

bool HidMonitor::IsWatching() const
{
    // One working source is enough.
    return m_state->thread.joinable() && (m_state->udevMonitor || m_state->inotifyFd);
}
