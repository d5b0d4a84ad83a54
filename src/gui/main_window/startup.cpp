// The main window's construction, its start-up before it is first shown (language, profile,
// layouts, macros, the mouse) and what stops with it: the device threads, their notifications and
// the LED preview.
#include "gui/main_window/main_dialog.h"

#include "core/config/profile_store.h"
#include "core/device/device_link.h"
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/macro/event_list.h"
#include "core/macro/macro_file.h"
#include "core/model/settings_model.h"
#include "core/session/device_startup.h"
#include "core/session/exit_driver.h"
#include "core/session/hot_plug.h"
#include "core/session/send_all.h"
#include "core/skin/preview_thread.h"
#include "gui/popups/message_box_qt.h"
#include "gui/skin/app_icon.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/qt_translation.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"
#include "gui/tray/tray_icon.h"
#include "gui/widgets/advanced_controls.h"

#include <QApplication>
#include <QPalette>

namespace {
// The window's colour until the skin gives it its shape and picture.
const QColor PLAIN_BACKGROUND(0x20, 0x22, 0x26);
} // namespace

CKPL_DUruvaDlg::CKPL_DUruvaDlg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_tray(new CTrayIcon(this))
{
    resize(FALLBACK_WINDOW_WIDTH, FALLBACK_WINDOW_HEIGHT);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, PLAIN_BACKGROUND);
    setPalette(palette);
    OnEraseBkgnd(this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_tray, &CTrayIcon::showWindowRequested, this, &CKPL_DUruvaDlg::ShowAndRestore);
}

CKPL_DUruvaDlg::~CKPL_DUruvaDlg()
{
    // The device threads, the notifications and the preview outlive nothing: they stop
    // before the window they report to goes; so does the decoding of skin images ahead.
    StopDecodingAhead();
    StopPreviewThread();
    StopWatchingDeviceChanges();
    SetDeviceWindowCallbacks({});
    StopDeviceThreads();
}

bool CKPL_DUruvaDlg::OnInitDialog()
{
    // The device threads read the paths (the worker saves DPI_LEVEL into g_configPath), so
    // they are set before the threads start and stay as they are while the threads run.
    SetFilePaths();
    // The outline and the first paint's images are read on threads while the start goes on.
    std::future<MainOutline> outline = ReadMainOutlineAhead();
    if (!g_backgroundStart)
        DecodeMainNormalAhead();
    UseQtTranslation(g_englishUi == 1);
    InstallDeviceCallbacks();
    StartDeviceThreads();
    // A frameless Qt window has no system menu; the tray menu holds the about item instead.
    SetAppIcon();
    ReadCurConfig(g_configPath);
    ShowMessageBox(LoadProfile(g_configPath, g_curConfig, false));
    SetTitle();
    RetranslateMenus();
    // On the early ends below the message was shown and ExitDriver has ended the utility.
    if (!LoadLayouts()) {
        m_startFailed = true;
        return true;
    }
    if (!g_backgroundStart)
        DecodeMainDownAhead(*this);
    CreateTextFonts();
    ShapeMainWindow(this, outline.get());
    LoadMacros();
    const StartupConnection connection = ConnectMouseAtStartup();
    if (!connection.message) {
        ShowMessageBox(connection.message);
        ExitDriver();
    }
    switch (connection.mouse) {
    case StartupMouse::Ready:
        break;
    case StartupMouse::Missing:
        return true; // no mouse: the utility's normal end
    case StartupMouse::Waiting:
        // The profile goes to the mouse when it is plugged in; the window is one click away
        // meanwhile.
        AddTrayIcon();
        m_initialised = true;
        return true;
    case StartupMouse::Unusable:
        m_startFailed = true;
        return true;
    }
    SendSettingsAtStartup();
    AddTrayIcon();
    m_initialised = true;
    return true;
}

void CKPL_DUruvaDlg::LoadMacros()
{
    ShowMessageBox(ReadMacroTables());
    // The event list first selects the last event of the macro it lists.
    g_eventRow = LastEventRow(CopyMacroRecord(g_macros, g_currentMacro));
}

void CKPL_DUruvaDlg::SetAppIcon()
{
    // The application's too: the message boxes and file dialogs show it.
    QApplication::setWindowIcon(AppIcon());
    setWindowIcon(AppIcon());
}

void CKPL_DUruvaDlg::SetFilePaths()
{
    SetApplicationFilePaths();
}

bool CKPL_DUruvaDlg::LoadLayouts()
{
    // A missing layout file has shown its message; the utility cannot be drawn without it.
    auto loaded = [](const LayoutLoad& load) {
        ShowMessageBox(load.messages);
        return load.loaded;
    };
    if (loaded(LoadMainLayout(*this)) && loaded(LoadColourLayout(*this)) &&
        loaded(LoadAdvancedLayout(*this))) {
        AllocateAdvancedControls(this);
        ConnectMacroPanel();
        if (loaded(LoadWarningLayout()))
            return true;
    }
    ExitDriver();
    return false;
}

void CKPL_DUruvaDlg::CreateTextFonts()
{
    CreateLanguageFonts();
}
