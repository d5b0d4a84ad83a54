/*
 * Works out from the environment which desktop is running and hands each get or set of the pointer
 * settings to the matching backend. The four public functions take the same path: Backend captures
 * a DesktopSession, ChoosePointerSettingsBackend picks from it, and the result of the call is
 * traced. No backend is kept between calls, so a choice never outlives the environment it was made
 * from. Without a backend the getters return nothing and the setters false.
 */
#include "core/platform/desktop/pointer_settings.h"

#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/diag/trace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// An unset variable and an empty one come out alike, so the choice below needs only empty().
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Lowercase(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

enum class Desktop { None, Gnome, Kde, Cinnamon, Mate, Xfce };

// One name of XDG_CURRENT_DESKTOP or DESKTOP_SESSION; derivatives that run GNOME's settings
// daemon name GNOME among their desktops ("ubuntu:GNOME", "Budgie:GNOME").
Desktop DesktopNamed(const std::string& name)
{
    // Whole names are compared, whatever their case: "X-Cinnamon" matches, while a name that
    // merely begins with "gnome" does not.
    const std::string lower = Lowercase(name);
    if (lower == "gnome" || lower == "gnome-xorg" || lower == "gnome-classic")
        return Desktop::Gnome;
    if (lower == "kde" || lower == "plasma" || lower == "plasmawayland")
        return Desktop::Kde;
    if (lower == "x-cinnamon" || lower == "cinnamon")
        return Desktop::Cinnamon;
    if (lower == "mate")
        return Desktop::Mate;
    if (lower == "xfce" || lower == "xfce4" || lower == "xubuntu")
        return Desktop::Xfce;
    return Desktop::None;
}

// The first known desktop of a colon-separated list.
Desktop FirstKnownDesktop(const std::string& list)
{
    size_t start = 0;
    // In "ubuntu:GNOME" the piece 0..6 is unknown, start becomes 7 and "GNOME" decides. The <=
    // lets an empty last piece through; after the last one start is size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (Desktop desktop = DesktopNamed(list.substr(start, end - start));
            desktop != Desktop::None)
            return desktop;
        start = end + 1;
    }
    return Desktop::None;
}

// A session type of "wayland" or "x11" settles it; any other value, or none, leaves it to
// WAYLAND_DISPLAY.
bool IsWayland(const DesktopSession& session)
{
    if (session.sessionType == "wayland")
        return true;
    if (session.sessionType == "x11")
        return false;
    return !session.waylandDisplay.empty();
}

bool IsX11(const DesktopSession& session)
{
    if (session.sessionType == "x11")
        return true;
    // DISPLAY alone proves little, since XWayland sets it inside Wayland sessions too; Wayland has
    // to be ruled out first.
    return !IsWayland(session) && !session.display.empty();
}

// Chooses and traces the backend for one call.
std::unique_ptr<PointerSettingsBackend> Backend(const char* what)
{
    const DesktopSession session = DesktopSession::FromEnvironment();
    auto backend = ChoosePointerSettingsBackend(session);
    if (!backend)
        TraceLine(std::string("pointer settings: ") + what +
                  ": no backend for this session (XDG_CURRENT_DESKTOP=" + session.currentDesktop +
                  ", XDG_SESSION_TYPE=" + session.sessionType + "), nothing read or written");
    return backend;
}

void TraceResult(const PointerSettingsBackend& backend, const std::string& what,
                 const std::string& result)
{
    TraceLine("pointer settings (" + backend.Name() + "): " + what + ": " + result);
}

std::string Outcome(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : "unknown";
}

std::string Outcome(bool written)
{
    return written ? "written" : "not written";
}

} // namespace

DesktopSession DesktopSession::FromEnvironment()
{
    // The values fill the struct by position, so this order must follow its members; two swapped
    // strings would still compile.
    return {Variable("TZ608_POINTER_SETTINGS_FILE"),
            Variable("XDG_CURRENT_DESKTOP"),
            Variable("DESKTOP_SESSION"),
            Variable("XDG_SESSION_TYPE"),
            Variable("DISPLAY"),
            Variable("WAYLAND_DISPLAY"),
            Variable("KDE_SESSION_VERSION")};
}

std::unique_ptr<PointerSettingsBackend> ChoosePointerSettingsBackend(const DesktopSession& session)
{
    if (!session.settingsFile.empty())
        return MakeFileBackend(session.settingsFile);
    Desktop desktop = FirstKnownDesktop(session.currentDesktop);
    // DESKTOP_SESSION is asked only when XDG_CURRENT_DESKTOP is empty. A desktop that is named but
    // unknown there stays unknown.
    if (desktop == Desktop::None && session.currentDesktop.empty())
        desktop = FirstKnownDesktop(session.desktopSession);
    switch (desktop) {
    case Desktop::Gnome:
        return MakeGsettingsBackend(GsettingsDesktop::Gnome);
    case Desktop::Cinnamon:
        return MakeGsettingsBackend(GsettingsDesktop::Cinnamon);
    case Desktop::Mate:
        return MakeGsettingsBackend(GsettingsDesktop::Mate);
    case Desktop::Kde:
        // Any version but "6", an unset one included, means the tools of version 5.
        return MakeKdeBackend(IsWayland(session), session.kdeSessionVersion == "6" ? 6 : 5);
    case Desktop::Xfce:
        return MakeXfceBackend();
    case Desktop::None:
        break;
    }
    // Reached only for an unknown desktop: on X11 the server's own devices can still be set, on
    // Wayland there is nothing to fall back on.
    if (IsX11(session))
        return MakeXInputBackend();
    return nullptr;
}

// Nothing can mean no backend or a backend that could not read the speed; the trace tells the two
// apart.
std::optional<int> GetPointerSpeed()
{
    auto backend = Backend("get speed");
    if (!backend)
        return std::nullopt;
    auto speed = backend->GetSpeed();
    TraceResult(*backend, "get speed", Outcome(speed));
    return speed;
}

// The level goes to the backend as given, with no range check here.
bool SetPointerSpeed(int speed)
{
    auto backend = Backend("set speed");
    if (!backend)
        return false;
    const bool written = backend->SetSpeed(speed);
    TraceResult(*backend, "set speed " + std::to_string(speed), Outcome(written));
    return written;
}

std::optional<int> GetWheelScrollLines()
{
    auto backend = Backend("get wheel lines");
    if (!backend)
        return std::nullopt;
    auto lines = backend->GetWheelLines();
    // "Left alone" is up to the caller: SetDesktopPointer writes the wheel lines only when this
    // returned a value.
    TraceResult(*backend, "get wheel lines", lines ? Outcome(lines) : "unknown, left alone");
    return lines;
}

bool SetWheelScrollLines(int lines)
{
    auto backend = Backend("set wheel lines");
    if (!backend)
        return false;
    // A backend that keeps the base class's SetWheelLines returns false, which is traced as "not
    // written".
    const bool written = backend->SetWheelLines(lines);
    TraceResult(*backend, "set wheel lines " + std::to_string(lines), Outcome(written));
    return written;
}
