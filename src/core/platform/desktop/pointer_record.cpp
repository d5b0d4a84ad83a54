/*
 * Changes the desktop's pointer settings and later puts the earlier ones back. SetDesktopPointer
 * reads the current values, notes them in a file when there is no note yet, and only then writes
 * its own; RestoreDesktopPointer applies the note and deletes it. That file is the only state the
 * two share, and its presence alone means that the current values may no longer be the desktop's
 * own.
 */
#include "core/platform/desktop/pointer_record.h"

#include "core/platform/desktop/pointer_settings.h"
#include "core/platform/diag/trace.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/files/text_lines.h"
#include "core/platform/os/instance_socket.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The note is two short lines; a longer file is not ours and is not read.
constexpr size_t RECORD_MAX_BYTES = 64;
// The most wheel lines any desktop offers.
constexpr int MAX_WHEEL_LINES = 100;

// `exists` is independent of the values: a note can be there with neither line usable.
struct PointerRecord {
    bool exists = false;
    std::optional<int> speed;
    std::optional<int> wheel;
};

// The value of a "name=N" line with N in min..max.
std::optional<int> RecordValue(std::string_view line, std::string_view name, int min, int max)
{
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != '=')
        return std::nullopt;
    // The whole rest of the line has to be a number in range: "speed=12" gives 12, while
    // "speed=12x" and, with a maximum of 20, "speed=25" give nothing.
    const std::string_view digits = Trim(line.substr(name.size() + 1));
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

PointerRecord ReadRecord()
{
    const FileBytes file = ReadFileBytes(PointerRecordPath(), RECORD_MAX_BYTES);
    PointerRecord record;
    // A note that cannot be read still counts as there, so SetDesktopPointer does not replace it
    // with values the utility itself may have set.
    record.exists = file.exists || file.error != 0;
    for (const std::string_view line : SplitLines(file.bytes)) {
        if (auto speed = RecordValue(line, "speed", 1, 20))
            record.speed = speed;
        if (auto wheel = RecordValue(line, "wheel", 1, MAX_WHEEL_LINES))
            record.wheel = wheel;
    }
    return record;
}

void NoteWhatTheDesktopHas(std::optional<int> speed, std::optional<int> wheel)
{
    std::string note;
    if (speed)
        note += "speed=" + std::to_string(*speed) + "\n";
    if (wheel)
        note += "wheel=" + std::to_string(*wheel) + "\n";
    // With neither setting known no file is made, and the next SetDesktopPointer looks again.
    if (note.empty())
        return;
    if (!MakePrivateInstanceFolder(InstanceFolderPath()) ||
        !ReplaceFile(PointerRecordPath(), note, 0600)) {
        std::fprintf(stderr, "tz608: could not note the desktop's pointer settings in %s: %s\n",
                     PointerRecordPath().c_str(), std::strerror(errno));
        return;
    }
    TraceLine("pointer settings before the first change noted in " + PointerRecordPath());
}

} // namespace

std::string PointerRecordPath()
{
    return InstanceFolderPath() + "/pointer-before";
}

void SetDesktopPointer(int speed, int wheelLines)
{
    // Both are read before anything is written, as the old values could not be had afterwards.
    const std::optional<int> oldSpeed = GetPointerSpeed();
    const std::optional<int> oldWheel = GetWheelScrollLines();
    if (!ReadRecord().exists)
        NoteWhatTheDesktopHas(oldSpeed, oldWheel);
    if (oldSpeed)
        SetPointerSpeed(speed);
    if (oldWheel)
        SetWheelScrollLines(wheelLines);
}

void RestoreDesktopPointer(int unnotedSpeed)
{
    const PointerRecord record = ReadRecord();
    // A note without a usable speed is treated like no note: unnotedSpeed is set, but only where
    // the desktop reports a speed.
    if (record.speed)
        SetPointerSpeed(*record.speed);
    else if (GetPointerSpeed())
        SetPointerSpeed(unnotedSpeed);
    if (record.wheel)
        SetWheelScrollLines(*record.wheel);
    // Removed last, so being stopped before this point leaves the note for another try.
    if (record.exists)
        std::remove(PointerRecordPath().c_str());
}
