// "Application profiles…" of the tray menu: a plain dialog over app-profiles.ini that lists the
// rules, adds one (offering the applications open now), removes one and sets the profile for the
// other applications. Every change is written at once; the running utility reads the file at
// the next change of focus.
#pragma once

#include <QDialog>

class QComboBox;
class QSpinBox;
class QTableWidget;

class CAppProfilesDialog : public QDialog {
public:
    explicit CAppProfilesDialog(QWidget* parent);

    // Shows the one dialog, made on first use, owned by `window` (non-modal).
    static CAppProfilesDialog* Show(QWidget* window);

    QTableWidget* Rules() const { return m_rules; }
    QComboBox* NewName() const { return m_name; }
    QSpinBox* NewProfile() const { return m_profile; }
    QComboBox* DefaultProfile() const { return m_default; }

    void Add();
    void RemoveSelected();
    void SetDefault(int index);

private:
    void Reload();

    QTableWidget* m_rules;
    QComboBox* m_name;
    QSpinBox* m_profile;
    QComboBox* m_default;
};
