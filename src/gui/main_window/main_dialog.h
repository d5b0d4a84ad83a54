// The main window: one borderless window drawn entirely from the skin.
#pragma once

#include "core/macro/event_edit.h"
#include "core/skin/skin_layout.h"
#include "gui/popups/event_context_menu.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class CTrayIcon;

// The window holds the layouts of its three pages (m_mainItems, m_mainTexts and the others).
class CKPL_DUruvaDlg : public QWidget, public SkinLayouts {
    Q_OBJECT
public:
    explicit CKPL_DUruvaDlg(QWidget* parent = nullptr);
    ~CKPL_DUruvaDlg() override;

    // Prepares the window before it is first shown: loads the language and the current profile
    // and everything the window is drawn from, in the one order start-up depends on.
    bool OnInitDialog();

    // Brings the window back from hidden or minimised, to the front.
    void ShowAndRestore();

    // Ends the utility: the window goes and the application's event loop ends, also when this
    // is called before the loop has started.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    // Whether start-up ended the utility on an error (a missing layout file, a mouse that may
    // not be opened) rather than on its normal end without a mouse.
    bool StartFailed() const { return m_startFailed; }
    // Closes the window to the tray: hidden, with the tray icon shown. Without a tray it is
    // minimised instead, so it can always be brought back.
    void OnClose();
    // Shows the tray icon (also when it is already shown).
    void AddTrayIcon();
    CTrayIcon* TrayIcon() const { return m_tray; }

    // After a confirmation: every profile and the user macros back to the factory state, and the
    // mouse gets the reset current profile.
    void ResetToDefaults();

    // Pointer handlers; points are in window pixels, which are skin pixels.
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point, QPoint globalPoint);
    void OnLButtonUp(QPoint point);

    void EnterAdvancedPage();
    void LeaveAdvancedPage();
    void EnterColourPage();
    // Stops the LED preview and waits for it.
    void LeaveColourPage();
    // Opens the function menu below button box `item` (25..31), after the warning when needed.
    void OpenFunctionMenu(int item);
    // Moves the window with the pointer while the primary button stays down.
    void DragWindow(QPoint globalPoint);
    // Stops a macro recording under way and gives the keyboard back: for everything that must
    // not happen while one runs (replacing the macros, hiding or ending the window).
    void StopMacroRecording();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InstallDeviceCallbacks();
    void LoadMacros();
    void SetAppIcon();
    void SetFilePaths();
    void SetTitle();
    bool LoadLayouts();
    void CreateTextFonts();

    void ShowPage(int page);
    void RepaintPage();
    void ClearPressedLook();
    void ShowPointerHints();
    void ImportProfileFromFile();
    void ExportProfileToFile();
    void SwitchLanguage(int32_t englishUi);
    // The texts of the window's menus in the interface language.
    void RetranslateMenus();
    void OpenWebsite();
    // Asks for a file to open, or to save to (confirming an overwrite); starts where the last
    // dialog ended. A name to save to without an extension gets `defaultSuffix`. Empty when
    // cancelled, or when the utility ended while the dialog was up.
    QString RunFileDialog(const QString& title, const QString& filter, bool save,
                          const QString& defaultSuffix = {});

    // The macro panel of the advanced page.
    void ConnectMacroPanel();
    void OnMacroPanelItem(int item);
    // After the macro table was replaced (import, reset, language switch) or when the panel is
    // shown: keeps the selection within the table, fills the name list anew and shows the panel.
    void RefreshMacroPanel();
    // Fills the name list from the table, for a change of its names, with the selected macro
    // current.
    void ShowMacroNames();
    // Shows the macro state in the four controls (the name list's selection, not its names); the
    // name box follows the selected macro when `withName`, else it keeps what the user typed.
    void ShowMacroPanel(bool withName);
    void ShowEventRows();
    void OnSelChangeMacroList(int row);
    void OnEventListRightButtonUp(QPoint point);
    void RunEventMenuCommand(const EventMenuCommand& command);
    void OnEditDone(bool committed, const QString& text);
    void ImportMacros();
    void ExportMacros();
    void ToggleMacroRecording();
    bool RecordKeyEvent(const QKeyEvent* event);

    bool m_initialised = false;
    bool m_destroyed = false;
    bool m_startFailed = false;
    // A move of the window by the program itself, where the window manager cannot do it:
    // where the pointer holds the window, relative to its top-left corner.
    bool m_manualDrag = false;
    QPoint m_dragOffset;
    // The folder an installed utility's last file dialog ended in.
    QString m_dialogFolder;
    // The delay the open in-place editor changes.
    std::optional<DelayEditTarget> m_delayEdit;
    CTrayIcon* m_tray;
};
