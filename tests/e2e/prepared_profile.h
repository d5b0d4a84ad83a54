// A profile section for prepared config.ini files, and the feature reports it becomes on the
// mouse when it is sent.
#pragma once

#include <string>
#include <vector>

inline const std::string PREPARED_PROFILE_2 =
    "[Config2]\r\nK0=1\r\nK1=2\r\nK2=3\r\nK3=14\r\nK4=41\r\nK5=6\r\nK6=28\r\n"
    "DPI_LEVEL=1\r\nWHEEL_STATUS=1\r\nMACRO_MODE2=0\r\n"
    "DPI_SET0=0\r\nDPI_SET1=5\r\nDPI_SET2=9\r\nDPI_SET3=11\r\n"
    "DPI_SET_EN0=1\r\nDPI_SET_EN1=1\r\nDPI_SET_EN2=0\r\nDPI_SET_EN3=1\r\n"
    "LED_STATUS=1\r\nDPI_SPEED=7\r\nWHEEL_SPEED=4\r\nUSB_SPEED=2\r\nFIRE_TIME=100\r\n";

inline const std::vector<std::string> PREPARED_PROFILE_2_REPORTS = {
    "07 10 01 01 00 00 00 00 00", "07 10 02 02 00 00 00 00 00", "07 10 03 03 00 00 00 00 00",
    "07 10 05 0A 00 00 00 00 00", "07 10 04 00 00 00 00 00 00", "07 10 06 06 00 00 00 00 00",
    "07 10 09 00 00 00 00 00 00", "07 11 01 00 00 00 00 00 00", "07 09 41 18 0B 00 00 00 00",
    "07 09 41 69 0B 00 00 00 00", "07 09 41 DA 0B 00 00 00 00", "07 09 41 FB 0B 00 00 00 00",
    "07 13 7F 13 0B 00 00 00 00", "07 12 00 0C 00 00 00 00 00",
};
