// Start-up with the shipped skin: the layouts load, the window takes the size and outline of the
// main mask and shows the main page; a missing layout file ends the utility.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "gui/main_window/main_dialog.h"
#include "gui/popups/message_box_qt.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"
#include "gui/widgets/advanced_controls.h"
#include "gui/widgets/event_list_box.h"
#include "masked_image.h"
#include "shipped_skins.h"
#include "virtual_mouse.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StartupSkin, MainWindowIsSizedShapedAndPaintedFromTheSkin)
{
    const auto mouse = StartVirtualMouse();
    QTemporaryDir dir;
    g_exeDir = dir.path().toStdString();
    ASSERT_TRUE(LinkShippedSkins(dir.path()));
    CKPL_DUruvaDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_FALSE(dialog.IsDestroyed());

    EXPECT_GT(dialog.m_mainItems[3].width, 0);
    EXPECT_GT(dialog.m_advancedItems[30].width, 0);
    EXPECT_GT(dialog.m_colourItems[11].width, 0);

    const QImage mask = LoadSkinImage("/main_mask.jpg");
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(QSize(g_windowWidth, g_windowHeight), mask.size());
    EXPECT_EQ(dialog.size(), mask.size());
    EXPECT_TRUE((dialog.mask() ^ RegionFromMask(mask, mask.width(), mask.height())).isEmpty());

    // The repaint region is the outline without the name box, the event list and the macro
    // list; the child controls exist but stay hidden until the advanced page is shown.
    for (int element : {1, 2, 3}) {
        const LayoutRect& r = g_controlRects[element];
        EXPECT_FALSE(
            g_repaintRegion.intersects(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)))
            << "control " << element;
    }
    ASSERT_NE(g_eventList, nullptr);
    EXPECT_FALSE(g_eventList->isVisibleTo(&dialog));

    // The window shows the composed main page.
    g_currentPage = PAGE_MAIN;
    const QImage shown = InsideMask(dialog.grab().toImage(), dialog.mask());
    const QImage composed = InsideMask(ComposeCurrentPage(dialog), dialog.mask());
    EXPECT_EQ(shown, composed);
    const QImage normal = LoadSkinImage("/main_normal.jpg");
    EXPECT_EQ(shown.pixel(g_windowWidth / 2, g_windowHeight - 2),
              normal.pixel(g_windowWidth / 2, g_windowHeight - 2));
}

TEST(StartupSkin, AMissingLayoutFileShowsTheMessageAndEndsTheUtility)
{
    for (const char* missing : {"/INI_CN/skin_main.ini", "/INI_CN/skin_color.ini",
                                "/INI_CN/skin_advance.ini", "/INI_CN/LBWarning.ini"}) {
        QTemporaryDir dir;
        g_exeDir = dir.path().toStdString();
        // A copy of the shipped layouts without one file; images are not needed for this.
        const QString skins = dir.path() + "/skins";
        for (const char* sub : {"/INI_CN", "/INI_EN"}) {
            QDir().mkpath(skins + sub);
            const QString from = QStringLiteral(TZ608_OUTPUT_DIR "/skins") + sub;
            for (const QString& name : QDir(from).entryList(QDir::Files))
                QFile::copy(from + "/" + name, skins + sub + "/" + name);
        }
        ASSERT_TRUE(QFile::remove(skins + missing));

        std::vector<std::string> messages;
        SetMessageBoxHandler([&](const std::string& text) { messages.push_back(text); });
        CKPL_DUruvaDlg dialog;
        dialog.OnInitDialog();
        SetMessageBoxHandler(nullptr);
        EXPECT_TRUE(dialog.IsDestroyed()) << missing;
        EXPECT_EQ(messages, std::vector<std::string>{"找不到配置文件"}) << missing;
    }
}

} // namespace
