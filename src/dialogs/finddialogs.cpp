/*
 * Runs text find, text filter and find-and-replace for whichever document is active. Neither
 * dialog stores a document control: each action asks m_control for the current one and copes with
 * null. An action reads the widgets, builds search criteria, warns if the expression is invalid,
 * and then hands the work to the control or to the window's filter view. Button states come from
 * updateAvail, which also runs when a dialog is activated, as the document may have changed in
 * between. Replacing further depends on a remembered match, m_matchedSpot, which has to be the
 * current spot still.
 */
#include "dialogs/finddialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/treelocalcontrol.h"
#include "dialogs/dialogparts.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "views/treefilterview.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

using dialogparts::makeToolWindow;
using dialogparts::radioGroup;

void warnInvalidExpression(QWidget *parent)
{
    QMessageBox::warning(
        parent, QStringLiteral("Quarrix"),
        QCoreApplication::translate("finddialogs", "Error - invalid regular expression"));
}

// Null when there is no control or no active window, so callers need to test the result before
// relying on it.
TreeSpot *currentSpotOf(TreeLocalControl *control)
{
    TreeWindow *window = control ? control->activeWindow() : nullptr;
    return window ? window->treeView->treeSelection()->currentSpot() : nullptr;
}

} // namespace

// ---- FindFilterDialog ----

FindFilterDialog::FindFilterDialog(bool isFilter, ActiveControl activeControl, QWidget *parent)
    : QDialog(parent)
    , m_isFilter(isFilter)
    , m_control(std::move(activeControl))
    , m_entry(new QLineEdit(this))
    , m_scopeGroup(new QButtonGroup(this))
    , m_typeGroup(new QButtonGroup(this))
{
    makeToolWindow(this);
    setWindowTitle(isFilter ? tr("Filter") : tr("Find"));
    auto *top = new QVBoxLayout(this);
    auto *textBox = new QGroupBox(tr("&Search Text"), this);
    auto *textLayout = new QVBoxLayout(textBox);
    textLayout->addWidget(m_entry);
    top->addWidget(textBox);
    auto *groups = new QHBoxLayout;
    top->addLayout(groups);
    groups->addWidget(radioGroup(tr("What to Search"), {tr("Full &data"), tr("&Titles only")},
                                 m_scopeGroup, this));
    groups->addWidget(radioGroup(
        tr("How to Search"),
        {tr("&Key words"), tr("Key full &words"), tr("F&ull phrase"), tr("&Regular expression")},
        m_typeGroup, this));
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    // Only one pair of buttons is made and the other two pointers stay null. Code that touches
    // these buttons has to branch on m_isFilter first, as updateAvail does.
    if (isFilter) {
        m_filter = new QPushButton(tr("&Filter"), this);
        m_endFilter = new QPushButton(tr("&End Filter"), this);
        buttons->addWidget(m_filter);
        buttons->addWidget(m_endFilter);
        connect(m_filter, &QPushButton::clicked, this, &FindFilterDialog::startFilter);
        connect(m_endFilter, &QPushButton::clicked, this, &FindFilterDialog::endFilter);
        m_filter->setDefault(true);
    } else {
        m_previous = new QPushButton(tr("Find &Previous"), this);
        m_next = new QPushButton(tr("Find &Next"), this);
        buttons->addWidget(m_previous);
        buttons->addWidget(m_next);
        connect(m_previous, &QPushButton::clicked, this, [this] { find(false); });
        connect(m_next, &QPushButton::clicked, this, [this] { find(true); });
        m_next->setDefault(true);
    }
    auto *close = new QPushButton(tr("&Close"), this);
    close->setAutoDefault(false);
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The filter form has no result label, so m_result stays null there; the handler below tests
    // for that.
    if (!isFilter) {
        m_result = new QLabel(this);
        // it shows the search text: plain text, never markup
        m_result->setTextFormat(Qt::PlainText);
        top->addWidget(m_result);
    }
    // textChanged also fires when the text is set by code, so a stale "not found" message goes
    // away in that case too.
    connect(m_entry, &QLineEdit::textChanged, this, [this] {
        if (m_result)
            m_result->clear();
        updateAvail();
    });
    updateAvail();
}

void FindFilterDialog::selectAllText()
{
    m_entry->selectAll();
    m_entry->setFocus();
    updateAvail();
}

void FindFilterDialog::setScope(FindScope scope)
{
    // The button ids are taken to count from 0 in the order of the labels given to radioGroup: 0
    // is full data, 1 is titles only. Reordering the labels means changing this and scope()
    // together.
    m_scopeGroup->button(scope == FindScope::FullData ? 0 : 1)->setChecked(true);
}

void FindFilterDialog::setType(FindType type)
{
    // The enum value serves directly as the button id, so the order of FindType and the order of
    // the radio labels must stay the same.
    m_typeGroup->button(int(type))->setChecked(true);
}

FindScope FindFilterDialog::scope() const
{
    return m_scopeGroup->checkedId() == 1 ? FindScope::TitlesOnly : FindScope::FullData;
}

FindType FindFilterDialog::type() const
{
    // checkedId is -1 while no button is checked; max turns that into 0, the first way of
    // searching.
    return FindType(std::max(m_typeGroup->checkedId(), 0));
}

void FindFilterDialog::updateAvail()
{
    // Trimming is for this test only: text of nothing but blanks counts as empty, while a search
    // gets the text as typed.
    const bool hasText = !m_entry->text().trimmed().isEmpty();
    if (m_isFilter) {
        m_filter->setEnabled(hasText);
        TreeLocalControl *control = m_control();
        TreeWindow *window = control ? control->activeWindow() : nullptr;
        // End Filter is available only while the active window has a filter view.
        m_endFilter->setEnabled(window && window->treeFilterView);
    } else {
        m_previous->setEnabled(hasText);
        m_next->setEnabled(hasText);
    }
}

bool FindFilterDialog::event(QEvent *event)
{
    // the active window may have started or ended a filter meanwhile
    if (event->type() == QEvent::WindowActivate)
        updateAvail();
    return QDialog::event(event);
}

// Belongs to the find form, since it writes to m_result, which the filter form does not have. The
// text is tested again here because the method is public and can be called without going through
// the enabled buttons.
void FindFilterDialog::find(bool forward)
{
    const QString text = m_entry->text();
    if (text.trimmed().isEmpty())
        return;
    const SearchCriteria criteria = searchCriteria(text, type());
    if (!criteria.isValid()) {
        warnInvalidExpression(this);
        return;
    }
    TreeLocalControl *control = m_control();
    if (!control)
        return;
    const bool titles = scope() == FindScope::TitlesOnly;
    // The criteria hold either expressions or words, and usesExpressions tells which of the two
    // searches applies.
    const bool found = criteria.usesExpressions
                           ? control->findNodesByRegExp(criteria.expressions, titles, forward)
                           : control->findNodesByWords(criteria.words, titles, forward);
    // The text is put in after translation with a single replace, which does not look again at
    // what it inserted. A search for "{0}" is therefore reported as typed.
    if (found)
        m_result->clear();
    else
        m_result->setText(
            tr("Search string \"{0}\" not found").replace(QLatin1String("{0}"), text));
}

void FindFilterDialog::startFilter()
{
    const QString text = m_entry->text();
    if (text.trimmed().isEmpty())
        return;
    // These criteria are built only to check the text. The filter view is given the raw text and
    // the search type instead, so an invalid expression has to be stopped here.
    if (!searchCriteria(text, type()).isValid()) {
        warnInvalidExpression(this);
        return;
    }
    TreeLocalControl *control = m_control();
    TreeWindow *window = control ? control->activeWindow() : nullptr;
    if (!window)
        return;
    TreeFilterView *filter = window->filterView();
    // All three settings have to be in place before updateContents, which applies them to the
    // view.
    filter->filterWhat = scope();
    filter->filterHow = type();
    filter->filterStr = text;
    filter->updateContents();
    // The window now has a filter to end, so the End Filter button is looked at again.
    updateAvail();
}

void FindFilterDialog::endFilter()
{
    TreeLocalControl *control = m_control();
    if (TreeWindow *window = control ? control->activeWindow() : nullptr)
        window->removeFilterView();
    updateAvail();
}

// ---- FindReplaceDialog ----

FindReplaceDialog::FindReplaceDialog(ActiveControl activeControl, QWidget *parent)
    : QDialog(parent)
    , m_control(std::move(activeControl))
    , m_search(new QLineEdit(this))
    , m_replace(new QLineEdit(this))
    , m_typeGroup(new QButtonGroup(this))
    , m_types(new QComboBox(this))
    , m_fields(new QComboBox(this))
    , m_result(new QLabel(this))
{
    makeToolWindow(this);
    setWindowTitle(tr("Find and Replace"));
    // it shows the search text: plain text, never markup
    m_result->setTextFormat(Qt::PlainText);
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    grid->addWidget(dialogparts::boxed(tr("&Search Text"), m_search, this), 0, 0);
    grid->addWidget(dialogparts::boxed(tr("Replacement &Text"), m_replace, this), 0, 1);
    grid->addWidget(radioGroup(tr("How to Search"),
                               {tr("Any &match"), tr("Full &words"), tr("Re&gular expression")},
                               m_typeGroup, this),
                    1, 0);
    auto *limits = new QVBoxLayout;
    limits->addWidget(dialogparts::boxed(tr("&Node Type"), m_types, this));
    limits->addWidget(dialogparts::boxed(tr("N&ode Fields"), m_fields, this));
    grid->addLayout(limits, 1, 1);
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    m_previous = new QPushButton(tr("Find &Previous"), this);
    m_next = new QPushButton(tr("&Find Next"), this);
    m_replaceButton = new QPushButton(tr("&Replace"), this);
    m_replaceAll = new QPushButton(tr("Replace &All"), this);
    auto *close = new QPushButton(tr("&Close"), this);
    for (QPushButton *button : {m_previous, m_next, m_replaceButton, m_replaceAll, close})
        buttons->addWidget(button);
    m_next->setDefault(true);
    close->setAutoDefault(false);
    top->addWidget(m_result);
    connect(m_previous, &QPushButton::clicked, this, [this] { find(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { find(true); });
    connect(m_replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // textEdited and idClicked report the user's actions only, so text set by code leaves the
    // match alone, and setType has to call forgetMatch itself. The replacement field is not
    // connected: changing the replacement keeps the match usable.
    connect(m_search, &QLineEdit::textEdited, this, &FindReplaceDialog::forgetMatch);
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &FindReplaceDialog::forgetMatch);
    connect(m_types, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindReplaceDialog::loadFieldNames);
    connect(m_fields, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindReplaceDialog::forgetMatch);
    // Comes last because it ends in forgetMatch and updateAvail, which use the buttons and the
    // type group set up above.
    loadTypeNames();
}

void FindReplaceDialog::setType(FindReplaceType type)
{
    m_typeGroup->button(int(type))->setChecked(true);
    forgetMatch();
}

FindReplaceType FindReplaceDialog::type() const
{
    return FindReplaceType(std::max(m_typeGroup->checkedId(), 0));
}

QString FindReplaceDialog::typeName() const
{
    const QString name = m_types->currentText();
    // A leading bracket marks the "[All Types]" entry, which is returned as an empty name, meaning
    // no limit. Translations of that entry, and of "[All Fields]" below, must keep the bracket or
    // they would be taken for real names.
    return name.startsWith(QLatin1Char('[')) ? QString() : name;
}

QString FindReplaceDialog::fieldName() const
{
    const QString name = m_fields->currentText();
    return name.startsWith(QLatin1Char('[')) ? QString() : name;
}

void FindReplaceDialog::loadTypeNames()
{
    const QString kept = m_types->currentText();
    QStringList names;
    if (TreeLocalControl *control = m_control()) {
        names = control->structure()->treeFormats->typeNames();
        names.sort();
    }
    // Clearing and refilling would otherwise emit currentIndexChanged and run loadFieldNames on a
    // half-built list. It is called once at the end instead.
    const QSignalBlocker blocker(m_types);
    m_types->clear();
    m_types->addItem(tr("[All Types]"));
    m_types->addItems(names);
    // findText gives -1 when the former type no longer exists and 0 for the "[All Types]" entry;
    // both lead to index 0. Only a real type that is still present is chosen again.
    const int keep = m_types->findText(kept);
    m_types->setCurrentIndex(keep > 0 ? keep : 0);
    loadFieldNames();
}

void FindReplaceDialog::loadFieldNames()
{
    const QString kept = m_fields->currentText();
    QStringList names;
    if (TreeLocalControl *control = m_control()) {
        const TreeFormats &formats = *control->structure()->treeFormats;
        const QString chosen = typeName();
        // With no type chosen the list is the union of the fields of all types, taken in sorted
        // type order, each name once at its first place. Types A (Name, Date) and B (Name, Size)
        // give Name, Date, Size.
        QStringList typeNames = chosen.isEmpty() ? formats.typeNames() : QStringList{chosen};
        typeNames.sort();
        for (const QString &name : typeNames) {
            if (const NodeFormat *format = formats.formatByName(name)) {
                for (const QString &field : format->fieldNames()) {
                    if (!names.contains(field))
                        names.append(field);
                }
            }
        }
    }
    {
        // Keeps the refill from calling forgetMatch for each index change; it runs once below,
        // when the list is complete.
        const QSignalBlocker blocker(m_fields);
        m_fields->clear();
        m_fields->addItem(tr("[All Fields]"));
        m_fields->addItems(names);
        const int keep = m_fields->findText(kept);
        m_fields->setCurrentIndex(keep > 0 ? keep : 0);
    }
    forgetMatch();
}

// Called whenever what is searched for changes, since a match found under the old settings must
// not be replaced under the new ones. The match is held in two places, the spot here and the
// reference in the control, and both are cleared.
void FindReplaceDialog::forgetMatch()
{
    m_matchedSpot = nullptr;
    if (TreeLocalControl *control = m_control())
        control->findReplaceSpotRef = {nullptr, 0};
    updateAvail();
}

void FindReplaceDialog::updateAvail()
{
    // Blank search text is allowed for "Any match" but not for full words or expressions. With
    // three spaces typed, the find buttons are on for the first and off for the other two.
    const bool canFind
        = !m_search->text().trimmed().isEmpty() || type() == FindReplaceType::AnyMatch;
    m_previous->setEnabled(canFind);
    m_next->setEnabled(canFind);
    // Replacing acts on the current node, so the remembered spot must still be the current one. If
    // the user selects another node, both replace buttons go off at the next update; coming back
    // to the same spot turns them on again.
    const bool matched = m_matchedSpot && m_matchedSpot == currentSpotOf(m_control());
    m_replaceButton->setEnabled(matched);
    m_replaceAll->setEnabled(matched);
}

bool FindReplaceDialog::event(QEvent *event)
{
    // the selection may have moved away from the match meanwhile
    if (event->type() == QEvent::WindowActivate)
        updateAvail();
    return QDialog::event(event);
}

bool FindReplaceDialog::criteria(ReplaceCriteria *criteria)
{
    *criteria = replaceCriteria(m_search->text(), type());
    if (!criteria->isValid()) {
        warnInvalidExpression(this);
        return false;
    }
    return true;
}

void FindReplaceDialog::find(bool forward)
{
    ReplaceCriteria search;
    TreeLocalControl *control = m_control();
    // criteria has already shown its warning when it returns false, so nothing more is reported
    // here.
    if (!control || !criteria(&search))
        return;
    if (control->findNodesForReplace(search, typeName(), fieldName(), forward)) {
        // Read after the search, so that it names the node the search has left current, which is
        // the one replace() will act on.
        m_matchedSpot = currentSpotOf(control);
        m_result->clear();
    } else {
        m_matchedSpot = nullptr;
        m_result->setText(
            tr("Search text \"{0}\" not found").replace(QLatin1String("{0}"), m_search->text()));
    }
    updateAvail();
}

bool FindReplaceDialog::replacementFits(const ReplaceCriteria &search, const QString &replacement)
{
    // Example: (a)(b) has a capture count of 2, so a replacement naming group 2 passes and one
    // naming group 3 is refused. Without an expression there are no groups, and the replacement is
    // not checked.
    if (search.usesExpression
        && highestGroupReference(replacement) > search.regExp.captureCount()) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             tr("Error - the replacement names a group that the expression "
                                "does not have"));
        return false;
    }
    return true;
}

// Replaces the current match and moves on to the next. All checks come before the document is
// touched, so a bad expression or group number changes nothing.
void FindReplaceDialog::replace()
{
    ReplaceCriteria search;
    TreeLocalControl *control = m_control();
    if (!control || !criteria(&search))
        return;
    const QString replacement = m_replace->text();
    if (!replacementFits(search, replacement))
        return;
    if (!control->replaceInCurrentNode(search, typeName(), fieldName(), replacement)) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"), tr("Error - replacement failed"));
        // After a failure the match no longer counts, which disables both replace buttons until a
        // find succeeds again.
        m_matchedSpot = nullptr;
        updateAvail();
        return;
    }
    // The search forward sets the next match, so Replace can be pressed repeatedly. When none is
    // left, find shows the "not found" text and disables replacing.
    find(true);
}

void FindReplaceDialog::replaceAll()
{
    ReplaceCriteria search;
    TreeLocalControl *control = m_control();
    if (!control || !criteria(&search))
        return;
    const QString replacement = m_replace->text();
    if (!replacementFits(search, replacement))
        return;
    // The type and field limits apply here as they do in a find. The count is shown even when it
    // is 0.
    const int count = control->replaceAll(search, typeName(), fieldName(), replacement);
    m_result->setText(
        tr("Replaced {0} matches").replace(QLatin1String("{0}"), QString::number(count)));
    // The earlier match may have been replaced along with the rest, so a new find is needed before
    // the replace buttons come back.
    m_matchedSpot = nullptr;
    updateAvail();
}
