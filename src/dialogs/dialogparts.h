#pragma once

#include <utility>
#include <vector>

#include <QStringList>

class Options;
class QButtonGroup;
class QDialog;
class QGroupBox;
class QWidget;

// Small pieces the tool dialogs share.
namespace dialogparts {

// A non-modal window that stays on top and does not keep the program running.
void makeToolWindow(QDialog *dialog);
// A titled group holding one widget.
QGroupBox *boxed(const QString &title, QWidget *child, QWidget *parent);
// A titled group of radio buttons numbered from 0 in group, the first checked.
QGroupBox *
radioGroup(const QString &title, const QStringList &labels, QButtonGroup *group, QWidget *parent);

// The menus that group the commands in the customization dialogs, in menu
// order: a keyboard option's category and its translated display name.
std::vector<std::pair<QString, QString>> menuNames();
// The display name of a category; commands in no menu show as "No menu".
QString menuDisplayName(const QString &category);

// Tells the user that a configuration file could not be written to location
// (a file or directory path; empty when there is no configuration directory).
void warnConfigNotWritten(const QString &location, QWidget *parent);
// Writes an option set's file; a failure is told once, with the file's path.
bool writeOptionFile(Options &options, QWidget *parent);

} // namespace dialogparts
