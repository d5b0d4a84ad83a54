// page-shots APP_FOLDER OUT_FOLDER: draws the main, advanced and colour pages in English and
// Chinese with the painter of the main window, from APP_FOLDER's skins and config.ini (profile 1),
// and writes them as OUT_FOLDER/page-<main|advanced|colour>-<en|cn>.png, transparent outside the
// window's outline. Needs no mouse; runs on the offscreen platform.
#include "core/config/profile_store.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/preview_thread.h"
#include "core/skin/skin_layout.h"
#include "gui/app/gui_state.h"
#include "gui/render/advanced_controls.h"
#include "gui/render/page_painter.h"
#include "gui/render/window_shape.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

class PageWindow : public QWidget, public SkinLayouts {
protected:
    void paintEvent(QPaintEvent*) override { OnPaint(this, *this); }
};

struct Page {
    uint8_t number;
    const char* name;
};

// The window's picture with everything outside its outline transparent.
QImage Shot(QWidget& window)
{
    const QImage picture = window.grab().toImage();
    QImage shot(picture.size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    painter.setClipRegion(window.mask());
    painter.drawImage(0, 0, picture);
    return shot;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: page-shots APP_FOLDER OUT_FOLDER\n");
        return 2;
    }
    g_exeDir = argv[1];
    g_skinDir = g_exeDir + "/skins";
    g_configPath = g_exeDir + "/config.ini";
    const std::string out = argv[2];
    CreateLanguageFonts();

    for (const int english : {1, 0}) {
        g_englishUi = english;
        g_curConfig = 1;
        LoadProfile(g_configPath, 1, false);
        for (int level = 0; level < DPI_LEVEL_COUNT; ++level)
            g_dpiDeviceCode[level] = DpiStepCode(g_dpiSet[level]);

        PageWindow window;
        if (!LoadMainLayout(window) || !LoadColourLayout(window) || !LoadAdvancedLayout(window))
            return 1;
        OnEraseBkgnd(&window);
        ShapeMainWindow(&window);

        for (const Page page : {Page{PAGE_MAIN, "main"}, Page{PAGE_ADVANCED, "advanced"},
                                Page{PAGE_COLOUR, "colour"}}) {
            g_currentPage = page.number;
            if (page.number == PAGE_ADVANCED)
                CreateAdvancedControls(&window);
            else
                DestroyAdvancedControls();
            g_previewColour = g_dpiLevel.load();
            g_previewDark = 0;
            const std::string file =
                out + "/page-" + page.name + (english ? "-en" : "-cn") + ".png";
            if (!Shot(window).save(QString::fromStdString(file))) {
                std::fprintf(stderr, "page-shots: cannot write %s\n", file.c_str());
                return 1;
            }
            std::printf("%s\n", file.c_str());
        }
    }
    return 0;
}
