// The virtual mouse's command language on standard input, apart from any transport:
//   press N, release N   device button N (1..15) goes down or up
//   input HEX            send a raw input report ("06 F6 02" or "06f602")
//   state                print the held settings as key=value lines
//   unplug               go away
#pragma once

#include "sim_device.h"

#include <string>
#include <vector>

struct SimCommandOutcome {
    bool unplug = false;
    std::vector<uint8_t> input; // input report to send, if any
    std::string output;         // text for standard output
    std::string error;          // text for standard error when the line was not understood
};

SimCommandOutcome RunSimCommand(SimDevice& device, const std::string& line);
