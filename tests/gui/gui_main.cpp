// Entry point of the gui tests: one QApplication on the offscreen platform for all of them.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep the tests off the desktop and away from whatever else runs: virtual mice are looked
    // for in a folder of this run only (a test starts its own), and the pointer speed goes to a
    // file of this run instead of the desktop's settings.
    QTemporaryDir scratch;
    qputenv("TZ608_VIRTUAL_DIR", scratch.filePath("virtual").toLocal8Bit());
    qputenv("TZ608_POINTER_SETTINGS_FILE", scratch.filePath("pointer").toLocal8Bit());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
