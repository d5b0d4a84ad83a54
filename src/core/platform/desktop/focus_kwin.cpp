/*
 * Learns the active window from KWin by having KWin run a generated script that calls back into
 * this process. OpenKWinFocus connects to the bus, finds KWin's unique name, writes the script,
 * exports the callback object and then starts the script. From then on each activation arrives as
 * a bus message, which Read dispatches to Activated; that leaves its result in m_pending for Read
 * to hand out. The source owns the bus connection, the loaded script and the script file, and its
 * destructor gives up all three.
 */
#include "core/platform/desktop/focus_kwin.h"

#include "core/platform/files/atomic_file.h"

#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <unistd.h>

namespace {

constexpr const char* KWIN_SERVICE = "org.kde.KWin";
constexpr uint64_t CALL_TIMEOUT_USEC = 2000000;

// Releases its message on every way out of a scope; the unref accepts null, so a call that failed
// early needs no special case.
struct BusMessage {
    sd_bus_message* m = nullptr;
    ~BusMessage() { sd_bus_message_unref(m); }
};
struct BusError {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~BusError() { sd_bus_error_free(&e); }
};

// A call to KWin that answers with nothing or what `read` takes from the reply.
template <typename... Args>
bool CallKWin(sd_bus* bus, const char* path, const char* interface, const char* method,
              BusMessage& reply, const char* types, Args... args)
{
    BusMessage call;
    BusError error;
    // The chain stops at the first failure. The call blocks for at most CALL_TIMEOUT_USEC, two
    // seconds; other messages that arrive meanwhile stay queued in the connection until Read
    // processes them.
    return sd_bus_message_new_method_call(bus, &call.m, KWIN_SERVICE, path, interface, method) >=
               0 &&
           sd_bus_message_append(call.m, types, args...) >= 0 &&
           sd_bus_call(bus, call.m, CALL_TIMEOUT_USEC, &error.e, &reply.m) >= 0;
}

class KWinFocus : public FocusSource {
public:
    KWinFocus(sd_bus* bus, std::string kwinPeer, std::string script, std::string plugin)
        : m_bus(bus), m_kwin(std::move(kwinPeer)), m_script(std::move(script)),
          m_plugin(std::move(plugin))
    {
    }

    // The order matters: unloading needs the open connection, and the slot is released before the
    // bus it belongs to. A failed unload is ignored, and the error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~KWinFocus() override
    {
        BusMessage reply;
        CallKWin(m_bus, "/Scripting", "org.kde.kwin.Scripting", "unloadScript", reply, "s",
                 m_plugin.c_str());
        sd_bus_slot_unref(m_slot);
        sd_bus_flush_close_unref(m_bus);
        std::error_code error;
        std::filesystem::remove(m_script, error);
    }

    // Has to succeed before Run, because the script reports the active window as soon as it
    // starts. The object registers its own address as the callback's user data, so it must not
    // move while m_slot lives.
    bool Listen()
    {
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Activated", "ssss", "", &KWinFocus::Activated,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        return sd_bus_add_object_vtable(m_bus, &m_slot, KWIN_FOCUS_PATH, KWIN_FOCUS_INTERFACE,
                                        vtable, this) >= 0;
    }

    // Loads the script and runs it: /Scripting/ScriptN (Plasma 6) or /N (Plasma 5).
    bool Run()
    {
        BusMessage loaded;
        // A negative id counts as a refusal, even when the call itself succeeded.
        int32_t id = -1;
        if (!CallKWin(m_bus, "/Scripting", "org.kde.kwin.Scripting", "loadScript", loaded, "ss",
                      m_script.c_str(), m_plugin.c_str()) ||
            sd_bus_message_read(loaded.m, "i", &id) < 0 || id < 0)
            return false;
        // The id alone does not tell which path this KWin uses, so both are tried: id 3 gives
        // /Scripting/Script3, then /3.
        for (const std::string& path :
             {"/Scripting/Script" + std::to_string(id), "/" + std::to_string(id)}) {
            BusMessage ran;
            if (CallKWin(m_bus, path.c_str(), "org.kde.kwin.Script", "run", ran, ""))
                return true;
        }
        return false;
    }

    // After a loss there is no descriptor left to poll, so this turns to -1.
    int Fd() const override { return m_lost ? -1 : sd_bus_get_fd(m_bus); }
    bool Lost() const override { return m_lost; }
    const char* Name() const override { return "kwin"; }

    std::optional<FocusedApp> Read() override
    {
        for (;;) {
            // Handles at most one message per call, hence the loop: a positive result means there
            // may be more, zero that nothing is left, and a negative one that the connection has
            // failed.
            const int r = sd_bus_process(m_bus, nullptr);
            if (r < 0)
                m_lost = true;
            if (r <= 0)
                break;
        }
        // Takes the report out, so each is returned once and a call without a new one gives
        // nullopt. If several activations were queued, only the last survives.
        return std::exchange(m_pending, std::nullopt);
    }

private:
    // Runs inside sd_bus_process, on the thread that calls Read, so m_pending needs no lock.
    static int Activated(sd_bus_message* message, void* self, sd_bus_error* error)
    {
        auto* source = static_cast<KWinFocus*>(self);
        const char* sender = sd_bus_message_get_sender(message);
        // The vtable entry is open to unprivileged callers, so this comparison is what limits the
        // method to KWin. m_kwin holds a unique name, the form in which the bus gives the sender.
        if (!sender || source->m_kwin != sender)
            return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "only KWin tells");
        const char* fields[4] = {};
        const int r =
            sd_bus_message_read(message, "ssss", &fields[0], &fields[1], &fields[2], &fields[3]);
        if (r < 0)
            return r;
        FocusedApp app;
        // The app id goes first, then the class and the name, with empty ones dropped. With no
        // active window all four strings are empty, which leaves no names and pid 0: nothing has
        // the focus.
        for (const char* name : {fields[2], fields[0], fields[1]})
            if (*name)
                app.names.emplace_back(name);
        const long pid = std::strtol(fields[3], nullptr, 10);
        // An empty or non-numeric string parses as 0, which ExecutableName answers with an empty
        // name.
        app.pid = pid > 0 && pid < 1 << 30 ? static_cast<pid_t>(pid) : 0;
        if (std::string exe = ExecutableName(app.pid); !exe.empty())
            app.names.push_back(std::move(exe));
        source->m_pending = std::move(app);
        return sd_bus_reply_method_return(message, "");
    }

    sd_bus* m_bus;
    sd_bus_slot* m_slot = nullptr;
    std::string m_kwin;
    std::string m_script;
    std::string m_plugin;
    std::optional<FocusedApp> m_pending;
    bool m_lost = false;
};

// The unique name of the peer that owns KWin's name, or "".
std::string KWinPeer(sd_bus* bus)
{
    BusMessage reply;
    BusError error;
    const char* owner = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error.e, &reply.m, "s",
                           KWIN_SERVICE) < 0 ||
        sd_bus_message_read(reply.m, "s", &owner) < 0)
        return "";
    // The text belongs to the reply; the returned string copies it before the reply is released.
    return owner;
}

} // namespace

// Connects to windowActivated where the workspace has it, else to clientActivated. The last line
// reports the window already active, so the first answer needs no focus change. Missing properties
// are sent as empty strings, as Activated expects four strings.
std::string KWinFocusScript(const std::string& busName)
{
    return "// Written by tz608: tells it which window is active.\n"
           "function report(w) {\n"
           "    var s = function (v) { return v === undefined || v === null ? \"\" : String(v); "
           "};\n"
           "    callDBus(\"" +
           busName + "\", \"" + KWIN_FOCUS_PATH + "\", \"" + KWIN_FOCUS_INTERFACE +
           "\", \"Activated\",\n"
           "             w ? s(w.resourceClass) : \"\", w ? s(w.resourceName) : \"\",\n"
           "             w ? s(w.desktopFileName) : \"\", w ? s(w.pid) : \"\");\n"
           "}\n"
           "if (workspace.windowActivated)\n"
           "    workspace.windowActivated.connect(report);\n"
           "else\n"
           "    workspace.clientActivated.connect(report);\n"
           "report(workspace.activeWindow || workspace.activeClient);\n";
}

std::unique_ptr<FocusSource> OpenKWinFocus(const std::string& scriptFolder)
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0)
        return nullptr;
    const char* unique = nullptr;
    const std::string kwin = KWinPeer(bus);
    if (kwin.empty() || sd_bus_get_unique_name(bus, &unique) < 0) {
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    // The process id keeps the plugin and file names of two running copies apart.
    const std::string plugin = "tz608-focus-" + std::to_string(getpid());
    const std::string script = scriptFolder + "/" + plugin + ".js";
    // From here the source owns the bus, so a failure below cleans up through its destructor;
    // before this point the bus is closed by hand.
    auto source = std::make_unique<KWinFocus>(bus, kwin, script, plugin);
    if (!ReplaceFile(script, KWinFocusScript(unique)) || !source->Listen() || !source->Run())
        return nullptr;
    return source;
}
