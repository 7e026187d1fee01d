/*
 * Builds a modal-style choice box from a list of entries and hands back the value behind the
 * checked radio button. The constructor turns entries with a value into buttons and the rest into
 * bold labels, storing each value at the index that is also its button's id. That shared numbering
 * is what lets selectedValue() go from the group's checked id straight to the value.
 */
#include "dialogs/radiochoicedialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

RadioChoiceDialog::RadioChoiceDialog(const QString &title,
                                     const QString &heading,
                                     const std::vector<Entry> &choices,
                                     QWidget *parent)
    : QDialog(parent)
    , m_group(new QButtonGroup(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(title);
    m_topLayout = new QVBoxLayout(this);
    auto *box = new QGroupBox(heading, this);
    m_topLayout->addWidget(box);
    auto *boxLayout = new QVBoxLayout(box);
    for (const Entry &entry : choices) {
        if (!entry.second) {
            boxLayout->addWidget(new QLabel(QStringLiteral("<b>%1:</b>").arg(entry.first), box));
            continue;
        }
        auto *button = new QRadioButton(entry.first, box);
        boxLayout->addWidget(button);
        // The id is the number of values stored so far, so labels use up none: label, "x", "y"
        // gives ids 0 and 1. Adding the button must come before the push_back, or each id would be
        // one too high.
        m_group->addButton(button, int(m_values.size()));
        m_values.push_back(*entry.second);
    }
    if (!m_group->buttons().isEmpty())
        m_group->buttons().constFirst()->setChecked(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    m_topLayout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each call inserts at the top, so a later box lands above an earlier one.
void RadioChoiceDialog::addLabelBox(const QString &heading, const QString &text)
{
    auto *box = new QGroupBox(heading, this);
    auto *layout = new QVBoxLayout(box);
    // the text may quote a file name, which is never markup
    auto *label = new QLabel(text, box);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    m_topLayout->insertWidget(0, box);
}

QVariant RadioChoiceDialog::selectedValue() const
{
    const int id = m_group->checkedId();
    // checkedId() is -1 when there are no buttons, and the result is then an invalid QVariant.
    return id >= 0 ? m_values[std::size_t(id)] : QVariant();
}
