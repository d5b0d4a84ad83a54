// Reading what the desktop tools print. Device names come from the devices themselves, so
// every name that goes back into a command line or a settings path is checked or rewritten
// to a safe form here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// `xinput list --short`: the ids of the slave pointer devices.
std::vector<int> ParseXInputPointerIds(std::string_view output);
// `xinput list-props ID`: the value of the named property ("libinput Accel Speed (283):\t0.5").
std::optional<double> ParseXInputProperty(std::string_view output, std::string_view property);

// `dbus-send --print-reply`: every `string "…"` of the reply, and the first double or boolean.
std::vector<std::string> ParseDbusStrings(std::string_view reply);
std::optional<double> ParseDbusDouble(std::string_view reply);
std::optional<bool> ParseDbusBoolean(std::string_view reply);
// A name that may stand as one element of a D-Bus object path: [A-Za-z0-9_], not empty.
bool IsDbusPathElement(std::string_view name);

// XFCE keeps a device's settings under its name with spaces turned into '_' and every
// character other than A-Z, a-z, 0-9, '_' and '-' left out.
std::string XfconfDeviceName(std::string_view deviceName);
// `xfconf-query -c pointers -l`: the devices that have an Acceleration property.
std::vector<std::string> ParseXfconfAccelerationDevices(std::string_view output);
