// GNOME, Cinnamon and MATE keep the mouse speed in their own gsettings schema, which the
// desktop applies at once and keeps. None of them has a wheel-lines setting.
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_speed_scale.h"
#include "core/platform/os/run_program.h"

namespace {

// Where one desktop keeps its speed, and the scale that turns the stored number into a level and
// back.
struct SpeedKey {
    const char* desktop;
    const char* schema;
    const char* key;
    DesktopSpeedScale scale;
};

// The entries are static, so the references handed out stay valid for the rest of the program;
// GsettingsBackend relies on that.
const SpeedKey& KeyOf(GsettingsDesktop desktop)
{
    static const SpeedKey GNOME{"GNOME", "org.gnome.desktop.peripherals.mouse", "speed",
                                LIBINPUT_SPEED_SCALE};
    static const SpeedKey CINNAMON{"Cinnamon", "org.cinnamon.desktop.peripherals.mouse", "speed",
                                   LIBINPUT_SPEED_SCALE};
    static const SpeedKey MATE{"MATE", "org.mate.peripherals-mouse", "motion-acceleration",
                               MATE_SPEED_SCALE};
    switch (desktop) {
    case GsettingsDesktop::Cinnamon:
        return CINNAMON;
    case GsettingsDesktop::Mate:
        return MATE;
    case GsettingsDesktop::Gnome:
        // Leaves the switch for the return below, so a value outside the enum also gets the GNOME
        // entry.
        break;
    }
    return GNOME;
}

class GsettingsBackend : public PointerSettingsBackend {
public:
    explicit GsettingsBackend(const SpeedKey& key) : m_key(key) {}

    std::string Name() const override { return m_key.desktop; }

    std::optional<int> GetSpeed() override
    {
        auto output = RunProgram({"gsettings", "get", m_key.schema, m_key.key});
        // No output and output that is not a number end the same way: the speed is unknown.
        auto value = output ? ParseDesktopNumber(*output) : std::nullopt;
        if (!value)
            return std::nullopt;
        return LevelFromDesktopSpeed(*value, m_key.scale);
    }

    bool SetSpeed(int level) override
    {
        // Uses the same scale as GetSpeed, so that a level written here is read back on the same
        // terms.
        const std::string value = FormatDesktopNumber(DesktopSpeedFromLevel(level, m_key.scale));
        return RunProgram({"gsettings", "set", m_key.schema, m_key.key, value}).has_value();
    }

private:
    // A reference, not a copy: the key has to outlive the backend, as the statics of KeyOf do.
    const SpeedKey& m_key;
};

} // namespace

std::unique_ptr<PointerSettingsBackend> MakeGsettingsBackend(GsettingsDesktop desktop)
{
    return std::make_unique<GsettingsBackend>(KeyOf(desktop));
}
