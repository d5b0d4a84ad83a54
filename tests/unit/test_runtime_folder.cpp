#include "core/platform/hid/wire/virtual_dir.h"
#include "core/platform/os/instance_socket.h"
#include "core/platform/os/runtime_folder.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

// The instance socket's folder and the virtual mice's folder follow one rule: a runtime folder
// that is not an absolute path is ignored, as the XDG base directory rules say.
TEST(RuntimeFolder, AnAbsoluteRuntimeDirIsUsedAndAnythingElseFallsBackToTmp)
{
    const std::string uid = std::to_string(getuid());
    struct Case {
        std::optional<std::string> runtimeDir; // nullopt: unset
        std::string instanceFolder;
        std::string virtualFolder;
    };
    const Case cases[] = {
        {"/run/user/1000", "/run/user/1000/tz608", "/run/user/1000/tz608-virtual"},
        {std::nullopt, "/tmp/tz608-" + uid, "/tmp/tz608-virtual-" + uid},
        {"", "/tmp/tz608-" + uid, "/tmp/tz608-virtual-" + uid},
        {"run/user/1000", "/tmp/tz608-" + uid, "/tmp/tz608-virtual-" + uid},
        {"~/run", "/tmp/tz608-" + uid, "/tmp/tz608-virtual-" + uid},
    };
    // Unset (empty), so that the virtual mice's folder comes from the runtime folder.
    ScopedEnv noVirtualDir("TZ608_VIRTUAL_DIR", "");
    for (const Case& c : cases) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtimeDir.value_or(""));
        if (!c.runtimeDir)
            unsetenv("XDG_RUNTIME_DIR");
        SCOPED_TRACE(c.runtimeDir.value_or("(unset)"));
        EXPECT_EQ(RuntimeFolderPath("tz608"), c.instanceFolder);
        EXPECT_EQ(InstanceFolderPath(), c.instanceFolder);
        EXPECT_EQ(HidVirtualDir(), c.virtualFolder);
    }
}
