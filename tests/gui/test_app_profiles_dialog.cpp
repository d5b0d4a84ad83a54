// "Application profiles…" in the tray menu: the dialog lists, adds and removes the rules of
// app-profiles.ini and sets the profile for other applications, writing the file at each change.
#include "core/model/settings_model.h"
#include "gui/popups/app_profiles_dialog.h"
#include "gui/tray/tray_icon.h"
#include "started_window.h"
#include "test_support.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

QStringList Rows(const CAppProfilesDialog& dialog)
{
    QStringList rows;
    for (int row = 0; row < dialog.Rules()->rowCount(); ++row)
        rows << dialog.Rules()->item(row, 0)->text() + "=" + dialog.Rules()->item(row, 1)->text();
    return rows;
}

} // namespace

TEST(AppProfilesDialog, TheTrayItemOpensItAndEachChangeIsWrittenAtOnce)
{
    StartedWindow window;
    ASSERT_TRUE(window.Start());
    const std::string rules = g_exeDir + "/app-profiles.ini";
    WriteWholeFile(rules, "; mine\n[AppProfiles]\nxterm=3\nDefault=2\n");

    CTrayIcon& tray = *window.dialog.TrayIcon();
    EXPECT_EQ(tray.AppProfiles()->text(), g_englishUi == 1 ? QStringLiteral("Application profiles…")
                                                           : QStringLiteral("应用程序配置…"));
    tray.AppProfiles()->trigger();
    auto* dialog = window.dialog.findChild<CAppProfilesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Rows(*dialog), QStringList{"xterm=3"});
    EXPECT_EQ(dialog->DefaultProfile()->currentIndex(), 2);

    dialog->NewName()->setCurrentText(" Steam ");
    dialog->NewProfile()->setValue(5);
    dialog->Add();
    // A name that cannot be one adds nothing.
    dialog->NewName()->setCurrentText("a=b");
    dialog->Add();
    EXPECT_EQ(Rows(*dialog), (QStringList{"xterm=3", "Steam=5"}));

    dialog->Rules()->setCurrentCell(0, 0);
    dialog->RemoveSelected();
    dialog->SetDefault(0);
    EXPECT_EQ(Rows(*dialog), QStringList{"Steam=5"});
    EXPECT_EQ(ReadWholeFile(rules), "; mine\n[AppProfiles]\nSteam=5\n");

    // The tray item shows the one dialog again.
    dialog->hide();
    tray.AppProfiles()->trigger();
    EXPECT_EQ(window.dialog.findChildren<CAppProfilesDialog*>().size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}
