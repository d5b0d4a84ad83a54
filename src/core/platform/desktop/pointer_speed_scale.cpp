/*
 * Converts between the utility's levels and a desktop's stored numbers, and between those numbers
 * and their text. Both level conversions pass through libinput's -1 to 1 range, and the
 * DesktopSpeedScale argument supplies the desktop's own ends. Text goes through std::from_chars
 * and std::to_chars, which ignore the locale.
 */
#include "core/platform/desktop/pointer_speed_scale.h"

#include "core/platform/files/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Around a number the desktop's tools print only spaces, tabs and line ends; anything else (a
// vertical tab, a form feed) means the value is not a plain number.
constexpr std::string_view NUMBER_BLANKS = " \t\r\n";

} // namespace

double DesktopSpeedFromLevel(int level, const DesktopSpeedScale& scale)
{
    const int clamped = std::clamp(level, SLOWEST_SPEED_LEVEL, FASTEST_SPEED_LEVEL);
    const double libinput = (clamped - NEUTRAL_SPEED_LEVEL) / 10.0;
    // Level 14 is 0.4 for libinput; on a scale of 0 to 10 that gives 1.4 / 2 * 10 = 7.
    return scale.slowest + (libinput + 1.0) / 2.0 * (scale.fastest - scale.slowest);
}

int LevelFromDesktopSpeed(double value, const DesktopSpeedScale& scale)
{
    // The unset value has to be caught before the arithmetic: MATE's -1 would otherwise come out
    // as the slowest level instead of the neutral one.
    if (!std::isfinite(value) || (scale.unset && value == *scale.unset))
        return NEUTRAL_SPEED_LEVEL;
    const double libinput = (value - scale.slowest) / (scale.fastest - scale.slowest) * 2.0 - 1.0;
    // Rounding absorbs small floating-point errors, so 7 on the 0 to 10 scale gives 0.4 and level
    // 14 again.
    const double level = std::round(libinput * 10.0) + NEUTRAL_SPEED_LEVEL;
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    return static_cast<int>(
        std::clamp(level, double(SLOWEST_SPEED_LEVEL), double(FASTEST_SPEED_LEVEL)));
}

std::optional<double> ParseDesktopNumber(std::string_view text)
{
    std::string number(Trim(text, NUMBER_BLANKS));
    std::replace(number.begin(), number.end(), ',', '.');
    // std::from_chars does not accept a leading '+'.
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    double value = 0;
    const char* end = number.data() + number.size();
    auto [stop, error] = std::from_chars(number.data(), end, value);
    // Text left over after the number fails the whole parse, so "1,234.5", by now "1.234.5", is
    // refused. The finite test is needed because from_chars also reads "inf" and "nan".
    if (number.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ParseDesktopInt(std::string_view text)
{
    text = Trim(text, NUMBER_BLANKS);
    int value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string FormatDesktopNumber(double value)
{
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.0"
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // A whole number prints without a point, so 1 becomes "1.0"; text with an exponent is left
    // alone, since ".0" after it would not be a number.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}
