// The log tz608-sim writes with --log: one line per transfer, "<ms> FEATURE|INPUT <hex bytes>".
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SimTransfer {
    double ms = 0;    // since the sim started
    std::string kind; // FEATURE (received) or INPUT (sent)
    std::string hex;  // "07 10 01 ..."
};

inline std::vector<SimTransfer> ReadSimLog(const std::string& path)
{
    std::vector<SimTransfer> transfers;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SimTransfer t;
        if (fields >> t.ms >> t.kind) {
            std::getline(fields >> std::ws, t.hex);
            transfers.push_back(t);
        }
    }
    return transfers;
}

// The hex bytes of the feature reports among the transfers, in order.
inline std::vector<std::string> Features(const std::vector<SimTransfer>& transfers)
{
    std::vector<std::string> hex;
    for (const SimTransfer& t : transfers)
        if (t.kind == "FEATURE")
            hex.push_back(t.hex);
    return hex;
}

// The feature reports of a virtual mouse's log file.
inline std::vector<std::string> Features(const std::string& logPath)
{
    return Features(ReadSimLog(logPath));
}
