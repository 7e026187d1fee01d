/*
 * Two tool windows that sort nodes and renumber them, working on whichever tree control the
 * ActiveControl callback returns at that moment. Each gathers its choices in button groups, and
 * updateScopes() disables those that the current selection cannot serve. OK and Apply run the same
 * function, which passes the checked ids to the control as enum values. The control is fetched
 * anew for each action and may be null, so it is tested before use.
 */
#include "dialogs/sortdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/treelocalcontrol.h"
#include "dialogs/dialogparts.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "views/treeselection.h"
#include "views/treewindow.h"

namespace {

// OK, Apply and Close; OK applies and closes.
void addButtons(QDialog *dialog, QVBoxLayout *top, const std::function<bool()> &apply)
{
    // The result of apply decides only whether OK closes the window; the Apply button ignores it.
    // Both connections keep their own copy of the function, since they outlive this call.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QDialog::tr("&OK"), dialog);
    auto *applyButton = new QPushButton(QDialog::tr("&Apply"), dialog);
    auto *close = new QPushButton(QDialog::tr("&Close"), dialog);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(applyButton);
    buttons->addWidget(close);
    top->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, apply] {
        if (apply())
            dialog->close();
    });
    QObject::connect(applyButton, &QPushButton::clicked, dialog, [apply] { apply(); });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
}

} // namespace

// ---- SortDialog ----

SortDialog::SortDialog(ActiveControl activeControl, QWidget *parent)
    : QDialog(parent)
    , m_control(std::move(activeControl))
    , m_what(new QButtonGroup(this))
    , m_method(new QButtonGroup(this))
    , m_direction(new QButtonGroup(this))
{
    dialogparts::makeToolWindow(this);
    setWindowTitle(tr("Sort Nodes"));
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    top->addLayout(row);
    row->addWidget(
        dialogparts::radioGroup(tr("What to Sort"),
                                {tr("&Entire tree"), tr("Selected &branches"),
                                 tr("Selection's childre&n"), tr("Selection's &siblings")},
                                m_what, this));
    auto *right = new QVBoxLayout;
    right->addWidget(dialogparts::radioGroup(
        tr("Sort Method"), {tr("&Predefined Key Fields"), tr("Node &Titles")}, m_method, this));
    right->addWidget(dialogparts::radioGroup(tr("Sort Direction"), {tr("&Forward"), tr("&Reverse")},
                                             m_direction, this));
    row->addLayout(right);
    // Sorting reports no failure, so OK closes the window even when there was no control to sort.
    addButtons(this, top, [this] {
        sortNodes();
        return true;
    });
    // This has to follow the creation of the radio groups, because it looks up their buttons by
    // id.
    updateScopes();
}

void SortDialog::updateScopes()
{
    // A missing control or selection model is treated as an empty selection, which disables every
    // choice except the entire tree.
    TreeLocalControl *control = m_control();
    TreeSelection *selection = control ? control->currentSelectionModel() : nullptr;
    const std::vector<TreeSpot *> spots
        = selection ? selection->selectedSpots() : std::vector<TreeSpot *>();
    bool children = false;
    bool siblings = false;
    // One fitting spot is enough to enable a choice. Siblings need a parent with at least two
    // children: if the selected node is an only child, the count is 1 and there is nothing to
    // reorder.
    for (const TreeSpot *spot : spots) {
        children = children || !spot->nodeRef->childList.empty();
        siblings
            = siblings || (spot->parentSpot && spot->parentSpot->nodeRef->childList.size() > 1);
    }
    m_what->button(1)->setEnabled(children);
    m_what->button(2)->setEnabled(children);
    m_what->button(3)->setEnabled(siblings);
    // Disabling a radio button does not uncheck it. If siblings was checked and the selection
    // moves to an only child, the choice falls back to the entire tree, so that sortNodes() never
    // gets a disabled scope.
    if (!m_what->checkedButton() || !m_what->checkedButton()->isEnabled())
        m_what->button(0)->setChecked(true);
}

void SortDialog::sortNodes()
{
    // The ids are cast directly to the enums, so the order of the button texts in the constructor
    // must agree with the enumerator values. For the direction, id 0 is Forward and is passed as
    // true.
    if (TreeLocalControl *control = m_control())
        control->sortNodes(TreeLocalControl::SortWhat(m_what->checkedId()),
                           TreeLocalControl::SortMethod(m_method->checkedId()),
                           m_direction->checkedId() == 0);
}

// ---- NumberingDialog ----

NumberingDialog::NumberingDialog(ActiveControl activeControl, QWidget *parent)
    : QDialog(parent)
    , m_control(std::move(activeControl))
    , m_what(new QButtonGroup(this))
    , m_includeTop(new QCheckBox(tr("Include top-level nodes"), this))
    , m_noField(new QButtonGroup(this))
{
    dialogparts::makeToolWindow(this);
    setWindowTitle(tr("Update Node Numbering"));
    auto *top = new QVBoxLayout(this);
    top->addWidget(dialogparts::radioGroup(
        tr("What to Update"),
        {tr("&Entire tree"), tr("Selected &branches"), tr("&Selection's children")}, m_what, this));
    auto *root = new QGroupBox(tr("Root Node"), this);
    (new QVBoxLayout(root))->addWidget(m_includeTop);
    m_includeTop->setChecked(true);
    top->addWidget(root);
    top->addWidget(dialogparts::radioGroup(
        tr("Handling Nodes without Numbering Fields"),
        {tr("&Ignore and skip"), tr("&Restart numbers for next siblings"), tr("Reserve &numbers")},
        m_noField, this));
    // Here the result matters: if numbering fails, OK leaves the window open so that the choices
    // can be changed.
    addButtons(this, top, [this] { return updateNumbering(); });
    updateScopes();
}

// Only the children choice depends on the selection here; a single selected node with children
// enables it.
void NumberingDialog::updateScopes()
{
    TreeLocalControl *control = m_control();
    TreeSelection *selection = control ? control->currentSelectionModel() : nullptr;
    bool children = false;
    if (selection) {
        for (const TreeSpot *spot : selection->selectedSpots())
            children = children || !spot->nodeRef->childList.empty();
    }
    m_what->button(2)->setEnabled(children);
    // The checked button is used without a null test, so the group must already have one checked
    // when this runs.
    if (!m_what->checkedButton()->isEnabled())
        m_what->button(0)->setChecked(true);
}

// Returns true without a message if the formats have at least one numbering field; otherwise the
// user is warned and the caller must stop.
bool NumberingDialog::checkForFields()
{
    TreeLocalControl *control = m_control();
    if (control && !control->structure()->treeFormats->numberingFieldDict().empty())
        return true;
    QMessageBox::warning(this, tr("Quarrix Numbering"),
                         tr("No numbering fields were found in data types"));
    return false;
}

bool NumberingDialog::updateNumbering()
{
    TreeLocalControl *control = m_control();
    // The control is tested first, so with no tree the update ends quietly instead of showing the
    // warning about missing fields.
    if (!control || !checkForFields())
        return false;
    // As in sorting, the ids become enum values unchanged, so reordering the radio texts would
    // change what each one does.
    return control->updateNumbering(TreeLocalControl::NumberingScope(m_what->checkedId()),
                                    m_includeTop->isChecked(),
                                    TreeLocalControl::NumberingNoField(m_noField->checkedId()));
}
