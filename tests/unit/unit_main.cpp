// Entry point of the unit tests. Before any test runs, the utility's outside places point into
// a temporary folder of this run: the pointer-speed file (missing, so nothing is set unless a
// test writes it), the virtual-mouse folder and the runtime folder. No test can then change the
// real desktop's pointer speed, find a virtual mouse of another run or meet a running utility.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "tz608-unit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path scratch = pattern;
    std::filesystem::create_directories(scratch / "virtual");
    std::filesystem::create_directories(scratch / "runtime");
    std::filesystem::permissions(scratch / "runtime", std::filesystem::perms::owner_all);
    setenv("TZ608_POINTER_SETTINGS_FILE", (scratch / "pointer").c_str(), 1);
    setenv("TZ608_VIRTUAL_DIR", (scratch / "virtual").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);

    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
