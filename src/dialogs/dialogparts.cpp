#include "dialogs/dialogparts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dialogparts {

void makeToolWindow(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
}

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
    group->button(0)->setChecked(true);
    return box;
}

} // namespace dialogparts
