/*
 * Builds a settings dialog from an option set at run time, and asks where the configuration goes.
 * The constructor walks the items once, makes a widget by kind and stores each item with its
 * widget in m_controls. That list is the way back: OK reads each widget and hands its value to the
 * options by name, while Cancel leaves them untouched. The items are held as plain pointers, so
 * the options must outlive the dialog and keep their items.
 */
#include "dialogs/optiondialog.h"

#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/radiochoicedialog.h"

OptionDialog::OptionDialog(Options &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
{
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close button
    // are named one by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto *topLayout = new QVBoxLayout(this);
    auto *columnsLayout = new QHBoxLayout;
    topLayout->addLayout(columnsLayout);

    QVBoxLayout *column = nullptr;
    QGridLayout *grid = nullptr;
    int columnNum = -1;
    QString category;
    for (const auto &item : options.items()) {
        const OptionItem::Kind kind = item->kind();
        if (kind == OptionItem::Kind::Key || kind == OptionItem::Kind::DataList)
            continue;
        // A column opens only for a higher number, so the items have to come in column order:
        // numbers 0, 0, 1 give two columns, while a later 0 stays in the second.
        if (!column || item->columnNum() > columnNum) {
            column = new QVBoxLayout;
            columnsLayout->addLayout(column);
            columnNum = item->columnNum();
            // A new column needs its own group box, even if the category goes on.
            grid = nullptr;
        }
        // The category is compared with that of the item before, so one that comes back later gets
        // a second box.
        if (!grid || item->category() != category) {
            category = item->category();
            auto *box = new QGroupBox(category, this);
            column->addWidget(box);
            grid = new QGridLayout(box);
        }
        // An empty grid already counts one row, so the first control lands in row 1 and the next
        // in row 2.
        const int row = grid->rowCount();
        QWidget *box = grid->parentWidget();
        QWidget *widget = nullptr;
        switch (kind) {
        case OptionItem::Kind::Bool: {
            auto *check = new QCheckBox(item->description(), box);
            check->setChecked(item->value().toBool());
            grid->addWidget(check, row, 0, 1, 2);
            widget = check;
            break;
        }
        case OptionItem::Kind::Int: {
            const auto *intItem = static_cast<const IntOptionItem *>(item.get());
            auto *spin = new QSpinBox(box);
            // The range goes first, because the spin box clamps a value to its range and starts
            // with 0 to 99: a 250 would become 99.
            spin->setRange(intItem->minimum().value_or(std::numeric_limits<int>::min()),
                           intItem->maximum().value_or(std::numeric_limits<int>::max()));
            spin->setValue(intItem->number());
            widget = spin;
            break;
        }
        case OptionItem::Kind::String:
            widget = new QLineEdit(item->value().toString(), box);
            break;
        case OptionItem::Kind::List: {
            const auto *listItem = static_cast<const ListOptionItem *>(item.get());
            auto *combo = new QComboBox(box);
            combo->addItems(listItem->choices());
            combo->setCurrentIndex(listItem->choices().indexOf(listItem->text()));
            widget = combo;
            break;
        }
        case OptionItem::Kind::Key:
        case OptionItem::Kind::DataList:
            break;
        }
        // A check box carries its own text across both columns; the other widgets need a label.
        if (kind != OptionItem::Kind::Bool) {
            grid->addWidget(new QLabel(item->description(), box), row, 0);
            grid->addWidget(widget, row, 1);
        }
        m_controls.emplace_back(item.get(), widget);
    }
    // The stretch at the foot keeps the group boxes at the top when the columns differ in height.
    for (int i = 0; i < columnsLayout->count(); ++i) {
        if (auto *layout = qobject_cast<QVBoxLayout *>(columnsLayout->itemAt(i)->layout()))
            layout->addStretch();
    }

    auto *buttons = new QHBoxLayout;
    topLayout->addLayout(buttons);
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The options are written before accept, so code waiting for the dialog finds the new
        // values.
        applyControls();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *OptionDialog::control(const QString &key) const
{
    for (const auto &entry : m_controls) {
        if (entry.first->name() == key)
            return entry.second;
    }
    return nullptr;
}

void OptionDialog::applyControls()
{
    for (const auto &[item, widget] : m_controls) {
        QVariant value;
        // The widget's class decides the type of the value: bool, int or text. A combo box gives
        // its shown text, not its index.
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            value = check->isChecked();
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            value = spin->value();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            value = edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            value = combo->currentText();
        // changeValue marks the set modified only when a value really changes
        m_options.changeValue(item->name(), value);
    }
}

Options::LocationChoice askConfigLocation(const QString &programName)
{
    const std::vector<RadioChoiceDialog::Entry> choices = {
        {QCoreApplication::translate("options", "User's home directory (recommended)"),
         QVariant(int(Options::LocationChoice::User))},
        {QCoreApplication::translate("options", "Program directory (for portable use)"),
         QVariant(int(Options::LocationChoice::Portable))},
    };
    RadioChoiceDialog dialog(
        programName, QCoreApplication::translate("options", "Choose configuration file location"),
        choices);
    // Closing the dialog is an answer of its own, kept apart from both locations.
    if (dialog.exec() != QDialog::Accepted)
        return Options::LocationChoice::Cancelled;
    return Options::LocationChoice(dialog.selectedValue().toInt());
}
