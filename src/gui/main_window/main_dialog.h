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
// Its members are defined in the files of main_window/ named in the sections below, one concern
// each.
class CKPL_DUruvaDlg : public QWidget, public SkinLayouts {
    Q_OBJECT

    // startup.cpp: construction, the start-up before the window is first shown, and what stops
    // with the window.
public:
    explicit CKPL_DUruvaDlg(QWidget* parent = nullptr);
    ~CKPL_DUruvaDlg() override;

    // Prepares the window before it is first shown: loads the language and the current profile
    // and everything the window is drawn from, in the one order start-up depends on.
    bool OnInitDialog();

    // Whether start-up ended the utility on an error (a missing layout file, a mouse that may
    // not be opened) rather than on its normal end without a mouse.
    bool StartFailed() const { return m_startFailed; }

private:
    void LoadMacros();
    void SetAppIcon();
    void SetFilePaths();
    bool LoadLayouts();
    void CreateTextFonts();

    // device_notifications.cpp: what the device threads ask of the window (repaint, remove the
    // tray icon, end), queued to the window's thread.
private:
    void InstallDeviceCallbacks();

    // window_shell.cpp: closing to the tray, hiding, minimising, showing again, and the end.
public:
    // Brings the window back from hidden or minimised, to the front.
    void ShowAndRestore();

    // Ends the utility: the window goes and the application's event loop ends, also when this
    // is called before the loop has started.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    // Closes the window to the tray: hidden, with the tray icon shown. Without a tray it is
    // minimised instead, so it can always be brought back.
    void OnClose();
    // Shows the tray icon (also when it is already shown).
    void AddTrayIcon();
    CTrayIcon* TrayIcon() const { return m_tray; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // language_switch.cpp: the switch of the interface language, and the title and menus that
    // follow it.
private:
    void SwitchLanguage(int32_t englishUi);
    // The texts of the window's menus in the interface language.
    void RetranslateMenus();
    void SetTitle();

    // factory_reset.cpp: the reset button.
public:
    // After a confirmation: every profile and the user macros back to the factory state, and the
    // mouse gets the reset current profile.
    void ResetToDefaults();

    // painting.cpp: the paint, and the repaint of the page under the pointer.
protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintPage();

    // pointer_handlers.cpp: the item under the pointer, what a press and a release on it do, the
    // pressed look and moving the window.
public:
    // Points are in window pixels, which are skin pixels.
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point, QPoint globalPoint);
    void OnLButtonUp(QPoint point);
    // Moves the window with the pointer while the primary button stays down.
    void DragWindow(QPoint globalPoint);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ClearPressedLook();
    void ShowPointerHints();

    // button_box_menu.cpp: a button box's function menu.
public:
    // Opens the function menu below button box `item` (25..31), after the warning when needed.
    void OpenFunctionMenu(int item);

    // keyboard_events.cpp: keys go to a macro recording under way, else their usual way.
protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    // page_switching.cpp: the three pages, and what entering and leaving each one does.
public:
    void EnterAdvancedPage();
    void LeaveAdvancedPage();
    void EnterColourPage();
    // Stops the LED preview and waits for it.
    void LeaveColourPage();

private:
    void ShowPage(int page);

    // file_dialogs.cpp: importing and exporting a profile or the user macros through a file
    // dialog.
private:
    // Asks for a file to open, or to save to (confirming an overwrite); starts where the last
    // dialog ended. A name to save to without an extension gets `defaultSuffix`. Empty when
    // cancelled, or when the utility ended while the dialog was up.
    QString RunFileDialog(const QString& title, const QString& filter, bool save,
                          const QString& defaultSuffix = {});
    void ImportProfileFromFile();
    void ExportProfileToFile();
    void ImportMacros();
    void ExportMacros();

    // web_page.cpp: the header's web page item.
private:
    void OpenWebsite();

    // macro_panel_handlers.cpp: the macro panel of the advanced page, its items and name list.
private:
    void ConnectMacroPanel();
    void OnMacroPanelItem(int item);

public:
    // After the macro table was replaced (import, reset, language switch, a change another
    // program made to the macro file) or when the panel is shown: keeps the selection within the
    // table, fills the name list anew and shows the panel.
    void RefreshMacroPanel();

private:
    // Fills the name list from the table, for a change of its names, with the selected macro
    // current.
    void ShowMacroNames();
    // Shows the macro state in the four controls (the name list's selection, not its names); the
    // name box follows the selected macro when `withName`, else it keeps what the user typed.
    void ShowMacroPanel(bool withName);
    void OnSelChangeMacroList(int row);

    // event_list_handlers.cpp: the macro panel's event list, its context menu and its in-place
    // delay editor.
protected:
    // Watches the event list for its right-button release.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowEventRows();
    void OnEventListRightButtonUp(QPoint point);
    void RunEventMenuCommand(const EventMenuCommand& command);
    void OnEditDone(bool committed, const QString& text);

    // macro_recording.cpp: recording a macro from the keyboard, which the window holds while a
    // recording runs.
public:
    // Stops a macro recording under way and gives the keyboard back: for everything that must
    // not happen while one runs (replacing the macros, hiding or ending the window).
    void StopMacroRecording();

private:
    void ToggleMacroRecording();
    bool RecordKeyEvent(const QKeyEvent* event);

    // The window's state.
private:
    bool m_initialised = false;
    bool m_destroyed = false;
    bool m_startFailed = false;
    // Set at the first paint, which asks for the other skin images to be decoded ahead.
    bool m_painted = false;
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
