/*
 * Lets the user pick fields from a list and keeps them in the order of choosing. Each selection
 * change runs updateOrder, which merges the rows now selected into the previous order, renumbers
 * the "#" column and switches OK on or off. selectedFields carries the order from one change to
 * the next, so it is the working state as well as the result.
 */
#include "dialogs/fieldselectdialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FieldSelectDialog::FieldSelectDialog(const QString &title,
                                     const QString &heading,
                                     const QStringList &fieldNames,
                                     QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this))
    , m_ok(new QPushButton(tr("&OK"), this))
{
    setWindowTitle(title);
    auto *top = new QVBoxLayout(this);
    auto *box = new QGroupBox(heading, this);
    (new QVBoxLayout(box))->addWidget(m_list);
    top->addWidget(box);
    m_list->setHeaderLabels({QStringLiteral("#"), tr("Fields")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const QString &name : fieldNames)
        new QTreeWidgetItem(m_list, {QString(), name});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // Nothing is selected at the start; from here on updateOrder decides.
    m_ok->setEnabled(false);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FieldSelectDialog::updateOrder);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FieldSelectDialog::updateOrder()
{
    // chosen fields keep their place in the order; newly chosen ones go last
    QStringList selected;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            selected.append(m_list->topLevelItem(i)->text(1));
    }
    // Example: the order is B, A, then B is dropped and C added. The rows give A, C; the old order
    // keeps A, C is appended, and the column shows A as 1 and C as 2.
    QStringList order;
    for (const QString &name : qAsConst(selectedFields)) {
        if (selected.contains(name))
            order.append(name);
    }
    for (const QString &name : qAsConst(selected)) {
        if (!order.contains(name))
            order.append(name);
    }
    selectedFields = order;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // indexOf gives -1 for a field not chosen, which blanks its number.
        const int place = selectedFields.indexOf(item->text(1));
        item->setText(0, place >= 0 ? QString::number(place + 1) : QString());
    }
    m_ok->setEnabled(!selectedFields.isEmpty());
}
