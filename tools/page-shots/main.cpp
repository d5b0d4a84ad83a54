// page-shots APP_FOLDER OUT_FOLDER: draws the main, advanced and colour pages in English and
// Chinese with the painter of the main window, from APP_FOLDER's skins and config.ini (profile 1),
// and writes them as OUT_FOLDER/page-<main|advanced|colour>-<en|cn>.png, transparent outside the
// window's outline. Over the main page it also draws the function menu of the second button box
// with the multimedia group open (function-menu-<en|cn>.png) and the warning dialog below the
// first box (warning-<en|cn>.png). Needs no mouse; runs on the offscreen platform.
#include "core/config/profile_store.h"
#include "core/model/function_choice.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/preview_thread.h"
#include "core/skin/skin_layout.h"
#include "gui/popups/function_menu.h"
#include "gui/popups/function_menu_dialogs.h"
#include "gui/popups/warning_dlg.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/window_shape.h"
#include "gui/widgets/advanced_controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryFile>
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

// The main window with popups over it, each cut to its outline, on a transparent ground.
QImage ShotWithPopups(QWidget& window, std::initializer_list<QWidget*> popups)
{
    QRect all = window.geometry();
    for (const QWidget* popup : popups)
        all |= popup->geometry();
    QImage shot(all.size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    painter.drawImage(window.pos() - all.topLeft(), Shot(window));
    for (QWidget* popup : popups) {
        const QPoint at = popup->pos() - all.topLeft();
        painter.save();
        if (!popup->mask().isEmpty())
            painter.setClipRegion(popup->mask().translated(at));
        painter.drawImage(at, popup->grab().toImage());
        painter.restore();
    }
    return shot;
}

// Where the popups of button box `item` open: just below it, aligned with its left edge.
void PlacePopupsBelow(const QWidget& window, const LayoutItem& box, int32_t item)
{
    g_editedButtonItem = item;
    g_popupX = window.x() + box.x;
    g_popupY = window.y() + box.y + box.height;
}

QPoint RowCentre(const SkinnedMenu& menu, int row)
{
    return {menu.width() / 2, (row - 1) * menu.RowHeight() + menu.RowHeight() / 2};
}

bool Save(const QImage& image, const std::string& file)
{
    if (!image.save(QString::fromStdString(file))) {
        std::fprintf(stderr, "page-shots: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

// The function menu of the second box, pointing at "Volume Up" in the multimedia group.
bool FunctionMenuShot(QWidget& window, const SkinLayouts& layouts, const std::string& file)
{
    constexpr int BOX = FIRST_BUTTON_BOX_ITEM + 1;
    constexpr int MULTIMEDIA_ROW = 8;
    PlacePopupsBelow(window, layouts.m_mainItems[BOX], BOX);
    ShowFunctionMenu(&window);
    CMenuDlg* menu = g_functionMenu;
    if (!menu)
        return false;
    menu->PointerMovedTo(RowCentre(*menu, MULTIMEDIA_ROW));
    CSubMenuDlg* subMenu = menu->SubMenu();
    if (!subMenu)
        return false;
    subMenu->PointerMovedTo(RowCentre(*subMenu, 4));
    const bool saved = Save(ShotWithPopups(window, {menu, subMenu}), file);
    CloseFunctionMenu();
    return saved;
}

// The warning below the first box, the pointer on its confirm button.
bool WarningShot(QWidget& window, const SkinLayouts& layouts, const std::string& file)
{
    PlacePopupsBelow(window, layouts.m_mainItems[FIRST_BUTTON_BOX_ITEM], FIRST_BUTTON_BOX_ITEM);
    WarningDlg dialog(&window);
    dialog.show();
    const LayoutItem& confirm = g_warningItems[0];
    const QPointF point(confirm.x + confirm.width / 2, confirm.y + confirm.height / 2);
    QMouseEvent move(QEvent::MouseMove, point, dialog.mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    return Save(ShotWithPopups(window, {&dialog}), file);
}

// A screen large enough that the popups open where they would on a desktop.
bool UseLargeScreen(QTemporaryFile& config)
{
    if (!config.open())
        return false;
    config.write(R"({"screens": [{"name": "shots", "x": 0, "y": 0, "width": 1600,
                  "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryFile screenConfig;
    if (!UseLargeScreen(screenConfig))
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
        if (!LoadMainLayout(window) || !LoadColourLayout(window) || !LoadAdvancedLayout(window) ||
            !LoadWarningLayout())
            return 1;
        OnEraseBkgnd(&window);
        ShapeMainWindow(&window, ReadMainOutline());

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

        g_currentPage = PAGE_MAIN;
        DestroyAdvancedControls();
        window.move(40, 40);
        window.show();
        QApplication::processEvents();
        const std::string language = english ? "-en" : "-cn";
        if (!FunctionMenuShot(window, window, out + "/function-menu" + language + ".png") ||
            !WarningShot(window, window, out + "/warning" + language + ".png"))
            return 1;
    }
    return 0;
}
