// The utility's pointer speed levels and the numbers desktops store for them.
//
// A level runs from 1 (slowest) to 20 (fastest) with 10 as the neutral middle. Every Linux
// desktop ends up setting libinput's acceleration speed, -1 to 1, with 0 as its default; a
// level is one tenth of that range (level 10 is 0, level 20 is 1, level 1 is -0.9). Desktops
// that count differently map their range linearly onto libinput's, and so onto the levels.
// Reading back what a level was written as gives the same level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr int SLOWEST_SPEED_LEVEL = 1;
inline constexpr int FASTEST_SPEED_LEVEL = 20;
inline constexpr int NEUTRAL_SPEED_LEVEL = 10;

// A desktop's pointer-speed range: the values that stand for libinput's -1 and 1, and the
// value, if any, that means "never set" (the desktop's default, the neutral level).
struct DesktopSpeedScale {
    double slowest;
    double fastest;
    std::optional<double> unset;
};

// GNOME, Cinnamon, KDE Plasma and the X server's libinput driver store libinput's own number.
inline constexpr DesktopSpeedScale LIBINPUT_SPEED_SCALE{-1.0, 1.0, std::nullopt};
// MATE's "motion-acceleration": 1 to 10, -1 while unset.
inline constexpr DesktopSpeedScale MATE_SPEED_SCALE{1.0, 10.0, -1.0};
// XFCE's per-device "Acceleration": 0 to 10.
inline constexpr DesktopSpeedScale XFCE_SPEED_SCALE{0.0, 10.0, std::nullopt};

// Levels outside 1..20 count as the nearest end.
double DesktopSpeedFromLevel(int level, const DesktopSpeedScale& scale);
// The nearest level; values beyond the range give its end, the unset value and a value that
// is not a number give the neutral level.
int LevelFromDesktopSpeed(double value, const DesktopSpeedScale& scale);

// Numbers as desktop tools print and take them, whatever the locale: a decimal point (a
// comma is read as one too), surrounding white space allowed.
std::optional<double> ParseDesktopNumber(std::string_view text);
std::optional<int> ParseDesktopInt(std::string_view text);
// Shortest form with a decimal point and at most four decimals ("0.4", "-1.0", "5.95").
std::string FormatDesktopNumber(double value);
