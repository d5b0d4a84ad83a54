/*
 * Edits which profile goes with which application name, and the default for other applications,
 * directly in the file at AppProfilesPath(). Add, RemoveSelected and SetDefault each write one
 * change at once, report a failed write through Tell and then call Reload, so the controls show
 * what the file gives back and not what was asked for. Closing the dialog therefore has nothing to
 * save.
 */
#include "gui/popups/app_profiles_dialog.h"

#include "core/config/app_profiles.h"
#include "core/model/settings_model.h"
#include "core/platform/desktop/focus_processes.h"
#include "core/platform/desktop/focus_x11.h"
#include "gui/popups/message_box_qt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The language is read at the call, and the callers run while the dialog is built, so an open
// dialog keeps its texts after a language switch.
QString Text(const char* english, const char* chinese)
{
    return QString::fromUtf8(g_englishUi == 1 ? english : chinese);
}

// The names a user may want a rule for: the classes of the open windows on X11, else the running
// programs.
QStringList OpenApplications()
{
    std::vector<std::string> names = X11WindowClasses();
    if (names.empty())
        names = RunningExecutables();
    QStringList list;
    // The same check as in Add, so the list leaves out names that Add would ignore.
    for (const std::string& name : names)
        if (ValidAppName(name))
            list << QString::fromStdString(name);
    return list;
}

void Tell(const FileStatus& written)
{
    if (!written)
        ShowMessageBox(ToStatus(written));
}

} // namespace

CAppProfilesDialog::CAppProfilesDialog(QWidget* parent)
    : QDialog(parent), m_rules(new QTableWidget(0, 2, this)), m_name(new QComboBox(this)),
      m_profile(new QSpinBox(this)), m_default(new QComboBox(this))
{
    setWindowTitle(Text("Application profiles", "应用程序配置"));
    m_rules->setHorizontalHeaderLabels({Text("Application", "应用程序"), Text("Profile", "配置")});
    m_rules->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_rules->verticalHeader()->hide();
    m_rules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rules->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_name->setEditable(true);
    m_name->addItems(OpenApplications());
    // Filling an empty combo box selects its first entry; clearing the text lets the placeholder
    // show.
    m_name->setCurrentText(QString());
    m_name->lineEdit()->setPlaceholderText(
        Text("Window class or program name", "窗口类名或程序名"));
    // Starts at 1 because writing profile 0 is how RemoveSelected drops a rule.
    m_profile->setRange(1, 5);
    auto* add = new QPushButton(Text("Add", "添加"), this);
    auto* remove = new QPushButton(Text("Remove", "删除"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_name, 1);
    row->addWidget(m_profile);
    row->addWidget(add);
    row->addWidget(remove);

    // "None" comes first so that an entry's index is its profile number: index 3 is profile 3,
    // index 0 no default. Reload and SetDefault rely on this order.
    m_default->addItem(Text("None", "无"));
    for (int profile = 1; profile <= 5; ++profile)
        m_default->addItem(QString::number(profile));
    auto* form = new QFormLayout;
    form->addRow(Text("Profile for other applications:", "其他应用程序的配置："), m_default);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rules);
    layout->addLayout(row);
    layout->addLayout(form);
    layout->addWidget(buttons);

    Reload();
    connect(add, &QPushButton::clicked, this, &CAppProfilesDialog::Add);
    connect(remove, &QPushButton::clicked, this, &CAppProfilesDialog::RemoveSelected);
    // activated fires on the user's choice only; currentIndexChanged would also fire from
    // setCurrentIndex in Reload and write the file again.
    connect(m_default, &QComboBox::activated, this, &CAppProfilesDialog::SetDefault);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

CAppProfilesDialog* CAppProfilesDialog::Show(QWidget* window)
{
    // Becomes null when closing deletes the dialog, so the next call builds a new one with a fresh
    // list of applications.
    static QPointer<CAppProfilesDialog> dialog;
    if (!dialog) {
        dialog = new CAppProfilesDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void CAppProfilesDialog::Reload()
{
    const LoadedAppProfiles loaded = LoadAppProfiles(AppProfilesPath());
    // Dropping the rows also deletes their items, which the table owns.
    m_rules->setRowCount(0);
    for (const AppRule& rule : loaded.profiles.rules) {
        const int row = m_rules->rowCount();
        m_rules->insertRow(row);
        m_rules->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rule.name)));
        m_rules->setItem(row, 1, new QTableWidgetItem(QString::number(rule.profile)));
    }
    m_default->setCurrentIndex(loaded.profiles.defaultProfile);
}

void CAppProfilesDialog::Add()
{
    const std::string name = m_name->currentText().trimmed().toStdString();
    // An unusable name stays in the box, where it can be corrected.
    if (!ValidAppName(name))
        return;
    Tell(WriteAppRule(AppProfilesPath(), name, m_profile->value()));
    m_name->setCurrentText(QString());
    Reload();
}

void CAppProfilesDialog::RemoveSelected()
{
    const int row = m_rules->currentRow();
    // currentRow() is -1 when no row is current, and item() would then return null.
    if (row < 0)
        return;
    Tell(WriteAppRule(AppProfilesPath(), m_rules->item(row, 0)->text().toStdString(), 0));
    Reload();
}

void CAppProfilesDialog::SetDefault(int index)
{
    Tell(WriteAppDefault(AppProfilesPath(), index));
    Reload();
}
