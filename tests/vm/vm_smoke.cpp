/*
 * Prints PASS if /dev/uhid exists, else FAIL; exits 0 either way.
 */
#include <cstdio>
#include <sys/stat.h>

int main()
{
    struct stat st {};
    std::printf("%s /dev/uhid\n", stat("/dev/uhid", &st) == 0 ? "PASS" : "FAIL");
    return 0;
}
