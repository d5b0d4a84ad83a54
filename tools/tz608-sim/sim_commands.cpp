/*
 * Turns one line of standard input into an outcome for the caller to carry out: an input report to
 * send, text to print, an error message or the end of the run. A press changes the device's
 * settings at once, but the report it yields still has to be sent.
 */
#include "sim_commands.h"

#include "core/platform/diag/hex_text.h"

#include <sstream>

SimCommandOutcome RunSimCommand(SimDevice& device, const std::string& line)
{
    SimCommandOutcome outcome;
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command.empty())
        return outcome;
    if (command == "press" || command == "release") {
        int button = 0;
        std::string extra;
        // A trailing word spoils the whole command, so "press 3 4" presses nothing. A button out
        // of range gives an empty report and ends in the same usage message.
        if (words >> button && !(words >> extra))
            outcome.input = command == "press" ? device.Press(button) : device.Release(button);
        if (outcome.input.empty())
            outcome.error = "usage: " + command + " N (device button 1..15)";
    } else if (command == "input") {
        std::string rest;
        std::getline(words, rest);
        auto bytes = ParseHex(rest);
        if (bytes && !bytes->empty() && bytes->size() <= 64)
            outcome.input = std::move(*bytes);
        else
            outcome.error = "usage: input HEX (1 to 64 bytes, e.g. 06 F6 02)";
    } else if (command == "state") {
        outcome.output = device.StateText();
    } else if (command == "unplug") {
        outcome.unplug = true;
    } else {
        outcome.error =
            "unknown command: " + command + " (press N, release N, input HEX, state, unplug)";
    }
    return outcome;
}
