/*
 * Edits a condition as a column of rules, each with a field, an operator and a value, joined by
 * "and" or "or". One class serves three uses: setting the condition of a type, finding nodes and
 * filtering them; the last two also choose a type and keep named rules. conditional reads the
 * widgets into a condition and setCondition does the reverse, so searching, filtering, saving and
 * loading go through these two. The active control is asked for at each action and may be missing.
 * Open dialogs share a list through which a save or deletion reaches the others.
 */
#include "dialogs/conditiondialog.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/treelocalcontrol.h"
#include "dialogs/dialogparts.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "views/treefilterview.h"
#include "views/treewindow.h"

namespace {

// The translated operator names, in the stored names' order.
QStringList operatorTexts()
{
    // Position is the only link to the stored names: the index chosen here is looked up in
    // ConditionLine::operators(). An operator added, removed or moved in one list needs the same
    // change in the other, or rules would be read with the wrong operator.
    return {ConditionDialog::tr("=="),          ConditionDialog::tr("<"),
            ConditionDialog::tr("<="),          ConditionDialog::tr(">"),
            ConditionDialog::tr(">="),          ConditionDialog::tr("!="),
            ConditionDialog::tr("starts with"), ConditionDialog::tr("ends with"),
            ConditionDialog::tr("contains"),    ConditionDialog::tr("True"),
            ConditionDialog::tr("False")};
}

// every open condition dialog, so that a save shows in the others' lists
std::vector<ConditionDialog *> &openDialogs()
{
    // The pointers are not owned; the constructor adds each dialog and the destructor takes it
    // out.
    static std::vector<ConditionDialog *> dialogs;
    return dialogs;
}

} // namespace

// The format matters to the type dialog only and has to outlive it, as just the pointer is kept.
// The other dialogs get their types from the active control.
ConditionDialog::ConditionDialog(FindDialogType dialogType,
                                 const QString &caption,
                                 NodeFormat *format,
                                 ActiveControl activeControl,
                                 QWidget *parent)
    : QDialog(parent)
    , m_dialogType(dialogType)
    , m_format(format)
    , m_control(std::move(activeControl))
    , m_ruleLayout(new QVBoxLayout)
{
    openDialogs().push_back(this);
    setWindowTitle(caption);
    auto *top = new QVBoxLayout(this);
    const bool typeMode = dialogType == FindDialogType::TypeDialog;
    if (!typeMode) {
        dialogparts::makeToolWindow(this);
        auto *typeGroup = new QGroupBox(tr("Node Type"), this);
        m_types = new QComboBox(typeGroup);
        (new QVBoxLayout(typeGroup))->addWidget(m_types);
        top->addWidget(typeGroup);
        connect(m_types, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ConditionDialog::typeChanged);
    }
    // The rules have a layout of their own, so that one added later still lands above the buttons.
    top->addLayout(m_ruleLayout);
    auto *ruleButtons = new QHBoxLayout;
    auto *add = new QPushButton(tr("&Add New Rule"), this);
    m_removeButton = new QPushButton(tr("&Remove Rule"), this);
    ruleButtons->addWidget(add);
    ruleButtons->addWidget(m_removeButton);
    top->addLayout(ruleButtons);
    connect(add, &QPushButton::clicked, this, [this] { addNewRule(); });
    connect(m_removeButton, &QPushButton::clicked, this, &ConditionDialog::removeRule);
    auto *buttons = new QHBoxLayout;
    // OK does not write to the format; the edited rules are available from conditional.
    if (typeMode) {
        auto *ok = new QPushButton(tr("&OK"), this);
        auto *cancel = new QPushButton(tr("&Cancel"), this);
        ok->setDefault(true);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        auto *savedGroup = new QGroupBox(tr("Saved Rules"), this);
        auto *savedLayout = new QVBoxLayout(savedGroup);
        m_savedList = new QListWidget(savedGroup);
        // Room for three lines plus the frame on both sides and 4 pixels: with a line spacing of
        // 16 and a frame of 1 the limit is 48 + 2 + 4 = 54.
        const int rows = 3 * m_savedList->fontMetrics().lineSpacing();
        m_savedList->setMaximumHeight(rows + 2 * m_savedList->frameWidth() + 4);
        savedLayout->addWidget(m_savedList);
        auto *nameRow = new QHBoxLayout;
        nameRow->addWidget(new QLabel(tr("Name:"), savedGroup));
        m_saveName = new QLineEdit(savedGroup);
        nameRow->addWidget(m_saveName);
        savedLayout->addLayout(nameRow);
        auto *savedButtons = new QHBoxLayout;
        m_loadButton = new QPushButton(tr("&Load"), savedGroup);
        m_saveButton = new QPushButton(tr("&Save"), savedGroup);
        m_deleteButton = new QPushButton(tr("&Delete"), savedGroup);
        for (QPushButton *button : {m_loadButton, m_saveButton, m_deleteButton}) {
            // A push button in a dialog otherwise takes over the Enter key while it has the focus.
            // With this off, Enter stays with Find Next or Filter.
            button->setAutoDefault(false);
            savedButtons->addWidget(button);
        }
        savedLayout->addLayout(savedButtons);
        top->addWidget(savedGroup);
        connect(m_saveName, &QLineEdit::textChanged, this, &ConditionDialog::updateAvail);
        connect(m_loadButton, &QPushButton::clicked, this, &ConditionDialog::loadCondition);
        connect(m_saveButton, &QPushButton::clicked, this, &ConditionDialog::saveCondition);
        connect(m_deleteButton, &QPushButton::clicked, this, &ConditionDialog::deleteCondition);
        connect(m_savedList, &QListWidget::itemDoubleClicked, this,
                &ConditionDialog::loadCondition);
        if (dialogType == FindDialogType::FindDialog) {
            m_result = new QLabel(this);
            top->addWidget(m_result);
            auto *previous = new QPushButton(tr("Find &Previous"), this);
            auto *next = new QPushButton(tr("Find &Next"), this);
            next->setDefault(true);
            buttons->addWidget(previous);
            buttons->addWidget(next);
            connect(previous, &QPushButton::clicked, this, [this] { find(false); });
            connect(next, &QPushButton::clicked, this, [this] { find(true); });
        } else {
            auto *filter = new QPushButton(tr("&Filter"), this);
            m_endFilter = new QPushButton(tr("&End Filter"), this);
            filter->setDefault(true);
            buttons->addWidget(filter);
            buttons->addWidget(m_endFilter);
            connect(filter, &QPushButton::clicked, this, &ConditionDialog::startFilter);
            connect(m_endFilter, &QPushButton::clicked, this, &ConditionDialog::endFilter);
        }
        auto *close = new QPushButton(tr("&Close"), this);
        close->setAutoDefault(false);
        buttons->addWidget(close);
        connect(close, &QPushButton::clicked, this, &QDialog::close);
        // This has to wait until the widgets above exist, since it ends in updateAvail, which uses
        // them. It also has to come before the first rule is added, whose field list depends on
        // the types.
        loadTypeNames();
        loadSavedNames();
    }
    top->addLayout(buttons);
    // Even the type dialog opens with one rule, though it may be removed there. A condition the
    // format already has replaces it just below.
    if (m_rules.empty())
        addNewRule();
    if (typeMode && format && format->conditional && !format->conditional->isEmpty())
        setCondition(*format->conditional);
    updateAvail();
}

ConditionDialog::~ConditionDialog()
{
    // A pointer left behind would make refreshOtherSavedLists call a destroyed dialog.
    auto &dialogs = openDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

// Null when there is no active control. The formats belong to the control's structure, so the
// pointer is for use at once and not for keeping.
const TreeFormats *ConditionDialog::formats() const
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    return control ? control->structure()->treeFormats.get() : nullptr;
}

// An empty name stands for all types. In the combo box that is index 0, which is tested by
// position because its text is translated.
QString ConditionDialog::chosenTypeName() const
{
    if (m_dialogType == FindDialogType::TypeDialog)
        return m_format ? m_format->name : QString();
    const QString name = m_types ? m_types->currentText() : QString();
    return m_types && m_types->currentIndex() > 0 ? name : QString();
}

QStringList ConditionDialog::fieldNames() const
{
    if (m_dialogType == FindDialogType::TypeDialog)
        return m_format ? m_format->fieldNames() : QStringList();
    const TreeFormats *all = formats();
    if (!all)
        return {};
    const QString chosen = chosenTypeName();
    if (!chosen.isEmpty()) {
        const NodeFormat *format = all->formatByName(chosen);
        return format ? format->fieldNames() : QStringList();
    }
    // For all types the names are merged without duplicates and sorted: types with Name, Text and
    // Name, Date give Date, Name, Text. A single type keeps its own field order.
    QStringList names;
    for (const NodeFormat *format : all->formats()) {
        for (const QString &name : format->fieldNames()) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    names.sort();
    return names;
}

// The first rule has nothing before it to join, so its join stays null and the given operator is
// not used. For later rules anything but "or" counts as "and".
void ConditionDialog::addNewRule(const QString &boolOper)
{
    Rule rule;
    if (!m_rules.empty()) {
        rule.join = new QComboBox(this);
        rule.join->addItems({tr("and"), tr("or")});
        rule.join->setCurrentIndex(boolOper == QLatin1String("or") ? 1 : 0);
        m_ruleLayout->addWidget(rule.join, 0, Qt::AlignHCenter);
    }
    // The rule is not in the list yet, hence the added 1: with two rules present the new one is
    // titled "Rule 3".
    rule.box = new QGroupBox(
        tr("Rule {0}").replace(QLatin1String("{0}"), QString::number(m_rules.size() + 1)), this);
    auto *layout = new QHBoxLayout(rule.box);
    rule.field = new QComboBox(rule.box);
    rule.field->addItems(fieldNames());
    rule.oper = new QComboBox(rule.box);
    rule.oper->addItems(operatorTexts());
    rule.value = new QLineEdit(rule.box);
    layout->addWidget(rule.field);
    layout->addWidget(rule.oper);
    layout->addWidget(rule.value);
    m_ruleLayout->addWidget(rule.box);
    m_rules.push_back(rule);
    const std::size_t index = m_rules.size() - 1;
    // The index is captured because a reference into the vector would dangle once it grows. Rules
    // are removed from the end only, so an index means the same rule for as long as its combo box
    // lives.
    connect(rule.oper, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, index] {
        if (index < m_rules.size())
            updateRuleAvail(m_rules[index]);
    });
    updateRuleAvail(rule);
    updateAvail();
}

void ConditionDialog::removeRule()
{
    // A type may have no condition at all, so its dialog can go down to zero rules; the others
    // keep at least one.
    const std::size_t least = m_dialogType == FindDialogType::TypeDialog ? 0 : 1;
    if (m_rules.size() <= least)
        return;
    Rule rule = m_rules.back();
    m_rules.pop_back();
    // Deleting the widgets also takes them out of the layout, and the box takes its field,
    // operator and value along. For the first rule the join is null, which delete accepts.
    delete rule.join;
    delete rule.box;
    updateAvail();
    adjustSize();
}

// Leaves no rule at all and does not update the buttons; callers add what they need afterwards.
void ConditionDialog::clearRules()
{
    while (!m_rules.empty()) {
        Rule rule = m_rules.back();
        m_rules.pop_back();
        delete rule.join;
        delete rule.box;
    }
}

// Counts from 0. An index out of range, a negative one included, throws std::out_of_range; this
// holds for the three accessors below as well.
QComboBox *ConditionDialog::ruleField(int n) const
{
    return m_rules.at(std::size_t(n)).field;
}

QComboBox *ConditionDialog::ruleOperator(int n) const
{
    return m_rules.at(std::size_t(n)).oper;
}

QLineEdit *ConditionDialog::ruleValue(int n) const
{
    return m_rules.at(std::size_t(n)).value;
}

// Null for rule 0.
QComboBox *ConditionDialog::ruleJoin(int n) const
{
    return m_rules.at(std::size_t(n)).join;
}

// True and False compare with nothing, so the value is disabled. With a single type chosen the
// field is disabled too; with all types it stays enabled.
void ConditionDialog::updateRuleAvail(const Rule &rule)
{
    const QString oper = ConditionLine::operators().value(rule.oper->currentIndex());
    const bool constant = oper == QLatin1String("True") || oper == QLatin1String("False");
    rule.value->setEnabled(!constant);
    // for all types the field still decides whether a node's type qualifies
    rule.field->setEnabled(!constant || chosenTypeName().isEmpty());
}

// The first rule has no join and is given "and". Operators are taken by index from the stored
// names, so the condition does not depend on the language of the program.
Conditional ConditionDialog::conditional() const
{
    Conditional condition(QString(), chosenTypeName(), formats());
    for (const Rule &rule : m_rules) {
        const QString join = rule.join && rule.join->currentIndex() == 1 ? QStringLiteral("or")
                                                                         : QStringLiteral("and");
        condition.conditionLines.emplace_back(
            join, rule.field->currentText(),
            ConditionLine::operators().value(rule.oper->currentIndex()), rule.value->text());
    }
    return condition;
}

// The type must be chosen before this is called, as addNewRule fills the field lists from it.
void ConditionDialog::setCondition(const Conditional &condition)
{
    clearRules();
    for (const ConditionLine &line : condition.conditionLines) {
        addNewRule(line.boolOper);
        const Rule &rule = m_rules.back();
        int field = rule.field->findText(line.fieldName);
        // A field that is not offered is added to this rule's list; otherwise the rule would
        // silently show another field.
        if (field < 0) {
            rule.field->addItem(line.fieldName);
            field = rule.field->count() - 1;
        }
        rule.field->setCurrentIndex(field);
        // An unknown operator gives -1, which becomes 0, the "==" entry.
        rule.oper->setCurrentIndex(std::max(0, ConditionLine::operators().indexOf(line.oper)));
        rule.value->setText(line.value);
        updateRuleAvail(rule);
    }
    if (m_rules.empty() && m_dialogType != FindDialogType::TypeDialog)
        addNewRule();
    updateAvail();
}

void ConditionDialog::loadTypeNames()
{
    if (!m_types)
        return;
    const QString kept = m_types->currentText();
    QStringList names;
    if (const TreeFormats *all = formats()) {
        names = all->typeNames();
        names.sort();
    }
    {
        // Clearing and refilling would otherwise run typeChanged on a half-filled list and could
        // throw the rules away.
        const QSignalBlocker blocker(m_types);
        m_types->clear();
        m_types->addItem(tr("[All Types]"));
        m_types->addItems(names);
        const int keep = m_types->findText(kept);
        m_types->setCurrentIndex(keep > 0 ? keep : 0);
    }
    // On the first fill nothing was chosen before, so this is skipped. Later a removed or renamed
    // type has fallen back to all types, and rules made for it are dropped together with their
    // filter.
    if (!kept.isEmpty() && m_types->currentText() != kept) {
        // the chosen type is gone
        if (m_filterActive)
            endFilter();
        clearRules();
        addNewRule();
    }
    m_shownType = m_types->currentText();
    for (const Rule &rule : m_rules) {
        const QString field = rule.field->currentText();
        const QSignalBlocker blocker(rule.field);
        rule.field->clear();
        rule.field->addItems(fieldNames());
        // A field that has gone gives way to the first one offered.
        rule.field->setCurrentIndex(std::max(0, rule.field->findText(field)));
    }
    loadSavedNames();
}

void ConditionDialog::typeChanged()
{
    const QStringList offered = fieldNames();
    // The rules survive a change of type only if the new type has each of their fields. Going from
    // all types to one that has Name keeps a rule on Name; a single field it lacks discards every
    // rule and ends a running filter.
    const bool keepsFields = std::all_of(m_rules.begin(), m_rules.end(), [&](const Rule &rule) {
        return rule.field->currentText().isEmpty() || offered.contains(rule.field->currentText());
    });
    if (!keepsFields) {
        if (m_filterActive)
            endFilter();
        clearRules();
        addNewRule();
    } else {
        for (const Rule &rule : m_rules) {
            const QString field = rule.field->currentText();
            rule.field->clear();
            rule.field->addItems(offered);
            rule.field->setCurrentIndex(std::max(0, rule.field->findText(field)));
            // Whether the field is enabled depends on the type chosen, not just on the operator.
            updateRuleAvail(rule);
        }
    }
    m_shownType = m_types->currentText();
}

void ConditionDialog::loadSavedNames()
{
    if (!m_savedList)
        return;
    // The text is copied because clearing the list destroys its items.
    const QString kept
        = m_savedList->currentItem() ? m_savedList->currentItem()->text() : QString();
    m_savedList->clear();
    if (const TreeFormats *all = formats()) {
        for (const auto &[name, condition] : all->savedConditions())
            m_savedList->addItem(name);
    }
    m_savedList->sortItems();
    // The earlier selection is restored by name; failing that the first row is selected, so that
    // Load and Delete have an item to act on.
    const auto found = m_savedList->findItems(kept, Qt::MatchExactly);
    if (!found.isEmpty())
        m_savedList->setCurrentItem(found.front());
    else if (m_savedList->count() > 0)
        m_savedList->setCurrentRow(0);
    updateAvail();
}

// Runs for all three uses, hence the null tests: the saved list is absent from the type dialog and
// the End Filter button exists in the filter dialog only. The limit for removing must agree with
// the one in removeRule.
void ConditionDialog::updateAvail()
{
    if (m_removeButton)
        m_removeButton->setEnabled(m_rules.size()
                                   > (m_dialogType == FindDialogType::TypeDialog ? 0u : 1u));
    if (m_savedList) {
        const bool listed = m_savedList->count() > 0;
        m_loadButton->setEnabled(listed);
        m_deleteButton->setEnabled(listed);
        m_saveButton->setEnabled(!m_saveName->text().trimmed().isEmpty());
    }
    if (m_endFilter)
        m_endFilter->setEnabled(filterShown());
}

bool ConditionDialog::event(QEvent *event)
{
    // The active window or its filter may have changed while another window was in front, so the
    // buttons are checked again on return.
    if (event->type() == QEvent::WindowActivate)
        updateAvail();
    return QDialog::event(event);
}

bool ConditionDialog::filterShown() const
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    TreeWindow *window = control ? control->activeWindow() : nullptr;
    // It takes a filter started from this dialog and an active window whose filter view holds a
    // condition; a filter view without one does not enable End Filter.
    return m_filterActive && window && window->treeFilterView
           && window->treeFilterView->conditionalFilter;
}

void ConditionDialog::find(bool forward)
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    if (!control)
        return;
    // The label exists in the find dialog only, where the buttons calling this are made. A match
    // clears the message of an earlier failed search.
    if (control->findNodesByCondition(conditional(), forward))
        m_result->clear();
    else
        m_result->setText(tr("No conditional matches were found"));
}

void ConditionDialog::startFilter()
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    TreeWindow *window = control ? control->activeWindow() : nullptr;
    if (!window)
        return;
    TreeFilterView *filter = window->filterView();
    // The condition is handed to the view first, so that the update can work with it.
    filter->conditionalFilter = conditional();
    filter->conditionalUpdate();
    m_filterActive = true;
    updateAvail();
}

void ConditionDialog::endFilter()
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    // This acts on the window active now. The flag is reset even if there is none, so that the
    // dialog does not go on claiming a filter.
    if (TreeWindow *window = control ? control->activeWindow() : nullptr)
        window->removeFilterView();
    m_filterActive = false;
    updateAvail();
}

void ConditionDialog::saveCondition()
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    const QString name = m_saveName->text().trimmed();
    if (!control || name.isEmpty())
        return;
    const Conditional condition = conditional();
    // the text form cannot carry a backslash before a quote, nor a field name
    // with a blank; such a rule would come back changed
    const Conditional reread(condition.conditionStr(), chosenTypeName(), formats());
    // The condition is written as text, read back and compared line by line. On a mismatch nothing
    // has changed yet, and the name stays in its field for another try.
    if (reread.conditionLines != condition.conditionLines) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             tr("Error - this rule cannot be saved: a value holds a backslash "
                                "before a quote, or a field name holds a blank"));
        return;
    }
    m_saveName->clear();
    TreeFormats &all = *control->structure()->treeFormats;
    // Recorded before the maps change; afterwards the record would already contain the new rule.
    FormatUndo::record(*control->structure()->undoList, all, nullptr);
    const QString type = chosenTypeName();
    // A rule for all types is kept with the formats as a whole, one for a single type with that
    // type. An existing rule of the same name in the same place is replaced without asking.
    if (type.isEmpty()) {
        all.savedConditionText[name] = condition.conditionStr();
    } else if (NodeFormat *format = all.formatByName(type)) {
        format->savedConditionText[name] = condition.conditionStr();
    }
    loadSavedNames();
    refreshOtherSavedLists();
    // Reloading kept the earlier selection, so the rule just saved is selected here.
    const auto found = m_savedList->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        m_savedList->setCurrentItem(found.front());
    control->setModified(true);
}

void ConditionDialog::deleteCondition()
{
    TreeLocalControl *control = m_control ? m_control() : nullptr;
    QListWidgetItem *item = m_savedList->currentItem();
    if (!control || !item)
        return;
    const QString name = item->text();
    TreeFormats &all = *control->structure()->treeFormats;
    const auto saved = all.savedConditions();
    const auto found = saved.find(name);
    // The list may name a rule that has gone since it was filled. Returning here avoids an undo
    // step for a deletion that changes nothing.
    if (found == saved.end())
        return;
    FormatUndo::record(*control->structure()->undoList, all, nullptr);
    // The condition itself tells where it is stored, so the type chosen in the dialog plays no
    // part and a rule of another type can be deleted as well.
    const QString type = found->second.origNodeFormatName();
    if (type.isEmpty()) {
        all.savedConditionText.erase(name);
    } else if (NodeFormat *format = all.formatByName(type)) {
        format->savedConditionText.erase(name);
    }
    loadSavedNames();
    refreshOtherSavedLists();
    control->setModified(true);
}

// All checks come before the first change to the dialog, so a rule that cannot be loaded leaves
// the type and the rules shown as they were.
void ConditionDialog::loadCondition()
{
    QListWidgetItem *item = m_savedList->currentItem();
    const TreeFormats *all = formats();
    if (!item || !all)
        return;
    const auto saved = all->savedConditions();
    const auto found = saved.find(item->text());
    if (found == saved.end())
        return;
    const Conditional &condition = found->second;
    const QString type = condition.origNodeFormatName();
    const NodeFormat *format = type.isEmpty() ? nullptr : all->formatByName(type);
    if (!type.isEmpty() && !format) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             tr("Error - the type of this rule no longer exists"));
        return;
    }
    // the fields a rule may name: the type's, or any type's
    QStringList known;
    if (format) {
        known = format->fieldNames();
    } else {
        for (const NodeFormat *each : all->formats())
            known += each->fieldNames();
    }
    // One missing field refuses the whole rule; without this test setCondition would add the
    // unknown name to the list as if it existed.
    for (const ConditionLine &line : condition.conditionLines) {
        if (!known.contains(line.fieldName)) {
            QMessageBox::warning(this, QStringLiteral("Quarrix"),
                                 tr("Error - the field \"{0}\" of this rule no longer exists")
                                     .replace(QLatin1String("{0}"), line.fieldName));
            return;
        }
    }
    {
        // The type is set before the rules because their field lists follow from it. The signal is
        // blocked, as typeChanged might discard the old rules and end a running filter on the way.
        const QSignalBlocker blocker(m_types);
        const int index = type.isEmpty() ? 0 : m_types->findText(type);
        m_types->setCurrentIndex(std::max(index, 0));
    }
    m_shownType = m_types->currentText();
    setCondition(condition);
}

void ConditionDialog::refreshOtherSavedLists()
{
    for (ConditionDialog *dialog : openDialogs()) {
        // The calling dialog has reloaded its own list already. A type dialog has no saved list,
        // and loadSavedNames returns at once there.
        if (dialog != this && dialog->isVisible())
            dialog->loadSavedNames();
    }
}
