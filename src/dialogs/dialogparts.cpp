/*
 * Builds small widgets and messages for dialogs: window set-up, titled groups, the menu name table
 * and the warning for a failed write. The functions keep no state between calls, and new widgets
 * belong to the parent passed in. writeOptionFile hands failures to warnConfigNotWritten, and
 * menuDisplayName searches the list that menuNames builds.
 */
#include "dialogs/dialogparts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/options.h"

namespace dialogparts {

void makeToolWindow(QDialog *dialog)
{
    // This replaces the window flags instead of adding to them, and Qt hides a visible window when
    // its flags change, so call it before show().
    dialog->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
}

// addWidget moves child under the box, so the box owns it whatever parent it had before.
QGroupBox *boxed(const QString &title, QWidget *child, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    (new QVBoxLayout(box))->addWidget(child);
    return box;
}

QGroupBox *
radioGroup(const QString &title, const QStringList &labels, QButtonGroup *group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QRadioButton(labels[i], box);
        layout->addWidget(button);
        group->addButton(button, i);
    }
    // Needs at least one label, as button(0) is null for an empty list.
    group->button(0)->setChecked(true);
    return box;
}

std::vector<std::pair<QString, QString>> menuNames()
{
    // QT_TRANSLATE_NOOP only marks the text for translators. The lookup happens in the loop below
    // on each call, so the names follow the language in use at that time.
    static const char *const table[][2] = {
        {"File Menu", QT_TRANSLATE_NOOP("customdialogs", "File")},
        {"Edit Menu", QT_TRANSLATE_NOOP("customdialogs", "Edit")},
        {"Node Menu", QT_TRANSLATE_NOOP("customdialogs", "Node")},
        {"Data Menu", QT_TRANSLATE_NOOP("customdialogs", "Data")},
        {"Tools Menu", QT_TRANSLATE_NOOP("customdialogs", "Tools")},
        {"Format Menu", QT_TRANSLATE_NOOP("customdialogs", "Format")},
        {"View Menu", QT_TRANSLATE_NOOP("customdialogs", "View")},
        {"Window Menu", QT_TRANSLATE_NOOP("customdialogs", "Window")},
        {"Help Menu", QT_TRANSLATE_NOOP("customdialogs", "Help")},
    };
    std::vector<std::pair<QString, QString>> names;
    for (const auto &entry : table)
        names.emplace_back(QLatin1String(entry[0]),
                           QCoreApplication::translate("customdialogs", entry[1]));
    return names;
}

QString menuDisplayName(const QString &category)
{
    for (const auto &[key, name] : menuNames()) {
        if (key == category)
            return name;
    }
    return QCoreApplication::translate("customdialogs", "No menu");
}

void warnConfigNotWritten(const QString &location, QWidget *parent)
{
    // the start-up check says the same when a file cannot be made
    const QString where = location.isEmpty()
                              ? QCoreApplication::translate("TreeMainControl", "missing directory")
                              : location;
    QMessageBox::warning(
        parent, QStringLiteral("Quarrix"),
        QCoreApplication::translate("TreeMainControl", "Error - could not write config file to %1")
            .arg(where));
}

bool writeOptionFile(Options &options, QWidget *parent)
{
    if (options.writeFile())
        return true;
    warnConfigNotWritten(options.path(), parent);
    return false;
}

} // namespace dialogparts
