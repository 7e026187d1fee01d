#pragma once

#include <QStringList>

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

} // namespace dialogparts
