/*
 * Lets the user edit a document's data types and their fields on tabbed pages that all work on one
 * working collection, formatsRef, which reaches the document only through
 * ConfigDialog::applyChanges(). The dialog holds the chosen type and field by name, so the pages
 * share one selection and look the objects up again on each use. A page fills its widgets in
 * updateContent() and stores them in readChanges(). The storing has to happen before the
 * selection, the tab or the collection changes, as the widgets belong to the names chosen until
 * then. Structural edits such as renames and deletions change the collection at once and call
 * setModified().
 */
#include "dialogs/configdialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "dialogs/conditiondialog.h"
#include "dialogs/dialogparts.h"
#include "dialogs/outputpage.h"
#include "formats/nodeformat.h"
#include "formats/numberfield.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "settings/iconset.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// The message box runs its own event loop, so this returns only after the user has closed it.
void warn(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Quarrix"), text);
}

// "{*", an optional mark, the name and "*}": a reference to a field.
QString referencePattern(const QString &marks, const QString &name)
{
    // The marks go in unescaped as alternatives inside capture group 1, while the name is escaped
    // because names may contain dots and hyphens. With no marks the group matches the empty
    // string: for "a.b" the pattern fits "{*a.b*}" but neither "{*axb*}" nor "{*$a.b*}".
    return QStringLiteral("\\{\\*(") + marks + QStringLiteral(")")
           + QRegularExpression::escape(name) + QStringLiteral("\\*\\}");
}

} // namespace

// ---- NameEntryDialog ----

NameEntryDialog::NameEntryDialog(const QString &caption,
                                 const QString &labelText,
                                 const QString &defaultText,
                                 const QString &addCheckBox,
                                 const QStringList &badText,
                                 QWidget *parent)
    : QDialog(parent)
    , m_entry(new QLineEdit(defaultText, this))
    , m_badText(badText)
{
    setWindowTitle(caption);
    auto *top = new QVBoxLayout(this);
    top->addWidget(new QLabel(labelText, this));
    top->addWidget(m_entry);
    // The box is made only when a caption is given, which is why accept() tests the pointer before
    // reading it.
    if (!addCheckBox.isEmpty()) {
        m_checkBox = new QCheckBox(addCheckBox, this);
        top->addWidget(m_checkBox);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // OK goes to the overriding accept(), so the name is checked before the dialog can close with
    // Accepted.
    connect(ok, &QPushButton::clicked, this, &NameEntryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With the default text selected, the first key typed replaces it.
    m_entry->selectAll();
}

// Returns the first rule the name breaks, or an empty string for a valid name. The empty test has
// to come first, since the letter test reads character 0. Spaces are reported before other
// characters, so "a b$" gives the message on spaces and not the one on "$".
QString NameEntryDialog::nameError(const QString &name, const QStringList &takenNames)
{
    if (name.isEmpty())
        return tr("The name cannot be empty");
    if (!name.at(0).isLetter())
        return tr("The name must start with a letter");
    // The comparison ignores case, so "xmlNote" and "XMLNote" are both refused.
    if (name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return tr("The name cannot start with \"xml\"");
    if (name.contains(QLatin1Char(' ')))
        return tr("The name cannot contain spaces");
    // Collects each forbidden character once, in order of appearance: "a$b%c$" yields "$%".
    QString bad;
    for (const QChar c : name) {
        const bool allowed = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')
                             || c == QLatin1Char('.');
        if (!allowed && !bad.contains(c))
            bad += c;
    }
    if (!bad.isEmpty())
        return tr("The following characters are not allowed: {}").replace(QLatin1String("{}"), bad);
    // The comparison is case-sensitive. The rename dialogs pass the current name among the taken
    // ones, so an unchanged name is refused and their callers can rely on the new name being
    // different.
    if (takenNames.contains(name))
        return tr("The name was already used");
    return QString();
}

// Publishes the result in text and checked only after the name has passed. On an error it returns
// without calling QDialog::accept(), which leaves the dialog open with the entry as typed. Callers
// may therefore use text without checking it again once exec() has returned Accepted.
void NameEntryDialog::accept()
{
    const QString name = m_entry->text().trimmed();
    const QString error = nameError(name, m_badText);
    if (!error.isEmpty()) {
        warn(this, error);
        return;
    }
    text = name;
    checked = m_checkBox && m_checkBox->isChecked();
    QDialog::accept();
}

// ---- TypeLimitCombo ----

namespace {

// The pop-up of check boxes below (or above) the limit combo.
class TypeLimitCheckBox final : public QScrollArea
{
public:
    // Created without a parent, as a pop-up window that deletes itself when closed. Ticks are
    // passed to the combo as they happen, so nothing has to be collected at closing time.
    TypeLimitCheckBox(TypeLimitCombo *combo, const QStringList &names, const QStringList &checked)
        : QScrollArea(nullptr)
        , m_combo(combo)
    {
        setWindowFlags(Qt::Popup);
        setAttribute(Qt::WA_DeleteOnClose);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inner = new QWidget;
        auto *layout = new QVBoxLayout(inner);
        for (const QString &name : names) {
            auto *box = new QCheckBox(name, inner);
            // Set before the connection below is made, so the initial ticks do not come back to
            // the combo as changes by the user.
            box->setChecked(checked.contains(name));
            layout->addWidget(box);
            m_boxes.append(box);
            // The combo is the context object, so Qt drops the connection if the combo is
            // destroyed first. The name is captured by value because the loop variable is gone by
            // the time the box is clicked.
            QObject::connect(box, &QCheckBox::toggled, combo,
                             [combo, name](bool on) { combo->setChecked(name, on); });
        }
        // The scroll area takes ownership of the inner widget, and with it of the check boxes.
        setWidget(inner);
        setWidgetResizable(true);
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu menu(this);
        menu.addAction(TypeLimitCombo::tr("&Select All"), [this] { setAll(true); });
        menu.addAction(TypeLimitCombo::tr("Select &None"), [this] { setAll(false); });
        menu.exec(event->globalPos());
    }

private:
    // Works through the toggled signals: a box that changes state updates the combo and makes it
    // emit limitChanged(), while a box already in the wanted state emits nothing.
    void setAll(bool on)
    {
        for (QCheckBox *box : qAsConst(m_boxes))
            box->setChecked(on);
    }
    TypeLimitCombo *m_combo;
    QList<QCheckBox *> m_boxes;
};

} // namespace

TypeLimitCombo::TypeLimitCombo(QWidget *parent)
    : QComboBox(parent)
{
    // The combo keeps one single item whose text sums up the choice. It has to exist before
    // updateText() runs, as setItemText() does nothing for a missing index.
    addItem(QString());
}

// Replaces both lists without emitting limitChanged(), so a page can refill the combo without
// marking the configuration as modified.
void TypeLimitCombo::setTypes(const QStringList &typeNames, const QStringList &checked)
{
    m_typeNames = typeNames;
    m_checked = checked;
    updateText();
}

// An empty result means that there is no limit, and it is returned both when nothing is ticked and
// when everything is. With three types, two ticks return those two names sorted, and a third tick
// returns an empty list. The test compares sizes only, so m_checked must hold no duplicates.
QStringList TypeLimitCombo::checkedTypes() const
{
    if (m_checked.isEmpty() || m_checked.size() >= m_typeNames.size())
        return {};
    QStringList names = m_checked;
    names.sort();
    return names;
}

// Called by the pop-up for one box at a time. A name already present is not added twice, since a
// duplicate would make checkedTypes() take a partial choice for a full one.
void TypeLimitCombo::setChecked(const QString &name, bool on)
{
    if (on && !m_checked.contains(name))
        m_checked.append(name);
    else if (!on)
        m_checked.removeAll(name);
    updateText();
    emit limitChanged();
}

void TypeLimitCombo::updateText()
{
    const QStringList names = checkedTypes();
    setItemText(0,
                names.isEmpty() ? tr("[All Types Available]") : names.join(QStringLiteral(", ")));
}

// Replaces the combo's own drop-down list with the pop-up of check boxes; the base method is not
// called. The pop-up deletes itself on closing, so a new one is built from the current lists at
// each opening.
void TypeLimitCombo::showPopup()
{
    auto *popup = new TypeLimitCheckBox(this, m_typeNames, m_checked);
    popup->setMinimumWidth(width());
    popup->adjustSize();
    // Lines up the right edges: a combo 150 wide with a pop-up 200 wide gives x = -50, so the
    // pop-up sticks out to the left.
    const QPoint below = mapToGlobal(QPoint(width() - popup->width(), height()));
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    QPoint place = below;
    // Flips above the combo when there is no room below. With the combo's top at 900, its height
    // 25, a pop-up 300 high and the screen's bottom at 1079, 925 + 300 is too far down, so the
    // pop-up goes to 600. Without a known screen it stays below.
    if (screen.isValid() && below.y() + popup->height() > screen.bottom())
        place.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    popup->move(place);
    popup->show();
}

// ---- ConfigPage ----

ConfigPage::ConfigPage(ConfigDialog *dialog)
    : QWidget(dialog)
    , m_dialog(dialog)
{}

// Null while the dialog has no document, so callers that can run in that state have to test it.
TreeFormats *ConfigPage::formats() const
{
    return m_dialog->formatsRef;
}

// Looks the type up by name each time. Pointers must not be kept across an apply or a reset,
// because both replace the collection; the name stays usable. Null when there is no collection or
// it has no type of that name.
NodeFormat *ConfigPage::currentType() const
{
    return formats() ? formats()->formatByName(m_dialog->currentTypeName) : nullptr;
}

TextField *ConfigPage::currentField() const
{
    NodeFormat *type = currentType();
    return type ? type->fieldByName(m_dialog->currentFieldName) : nullptr;
}

// Switches the shared selection to another type. Calls made while the page is filling its widgets
// are ignored, as they do not come from the user.
void ConfigPage::changeCurrentType(const QString &name)
{
    if (m_refreshing || name.isEmpty())
        return;
    // Must run before the name changes: readChanges() writes the widgets into currentType(), which
    // would otherwise already be the newly chosen type.
    readChanges();
    m_dialog->currentTypeName = name;
    NodeFormat *type = currentType();
    // The old field name may not exist in the new type, so the selection starts again at the first
    // field.
    m_dialog->currentFieldName
        = type && !type->fields().empty() ? type->fields().front()->name : QString();
    updateContent();
}

void ConfigPage::changeCurrentField(const QString &name)
{
    if (m_refreshing || name.isEmpty())
        return;
    // Stores the widgets in the field they were filled from, before the name points to the next
    // one.
    readChanges();
    m_dialog->currentFieldName = name;
    updateContent();
}

void ConfigPage::toggleAdvanced(bool show)
{
    for (QWidget *widget : qAsConst(m_advanced))
        widget->setVisible(show);
}

QComboBox *ConfigPage::typeCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    // activated is emitted for choices by the user only, so setting the index from code does not
    // switch the type.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this,
            [this, combo] { changeCurrentType(combo->currentText()); });
    return combo;
}

// Fills the list and selects the shared type, with the combo's signals blocked meanwhile. If the
// name is missing, findText() gives -1 and the first entry is taken.
void ConfigPage::fillTypeCombo(QComboBox *combo)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (formats())
        combo->addItems(formats()->typeNames());
    combo->setCurrentIndex(std::max(0, combo->findText(m_dialog->currentTypeName)));
}

// ---- ConfigDialog ----

ConfigDialog::ConfigDialog(QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
    , m_advancedButton(new QPushButton(tr("&Show Advanced"), this))
    , m_applyButton(new QPushButton(tr("&Apply"), this))
    , m_resetButton(new QPushButton(tr("&Reset"), this))
{
    setWindowTitle(tr("Configure Data Types"));
    // Keeps this window from counting when Qt decides whether the last window has been closed and
    // the application should quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *top = new QVBoxLayout(this);
    top->addWidget(m_tabs);
    m_pages = {new TypeListPage(this), new TypeConfigPage(this), new FieldListPage(this),
               new FieldConfigPage(this), new OutputPage(this)};
    // The titles are matched to m_pages by index, so both lists must keep the same order and
    // length.
    const QStringList titles = {tr("T&ype List"), tr("Typ&e Config"), tr("Field &List"),
                                tr("&Field Config"), tr("O&utput")};
    for (int i = 0; i < m_pages.size(); ++i)
        m_tabs->addTab(m_pages[i], titles[i]);
    auto *buttons = new QHBoxLayout;
    m_advancedButton->setCheckable(true);
    buttons->addWidget(m_advancedButton);
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    for (QPushButton *button : {ok, m_applyButton, m_resetButton, cancel}) {
        // Keeps Enter, typed in one of the text fields, from pressing any of these four buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    top->addLayout(buttons);
    // Connected after the tabs have been added, because adding the first one already changes the
    // current index and would call tabChanged() during construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ConfigDialog::tabChanged);
    connect(m_advancedButton, &QPushButton::toggled, this, &ConfigDialog::toggleAdvanced);
    // A refused apply leaves the window open, so the user can correct the entry and try again.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (applyChanges())
            close();
    });
    connect(m_applyButton, &QPushButton::clicked, this, &ConfigDialog::applyChanges);
    connect(m_resetButton, &QPushButton::clicked, this, &ConfigDialog::reset);
    // The order matters: closing stores the current page through closeEvent(). After reset() the
    // widgets show the fresh collection, so what gets stored is no longer the discarded input.
    connect(cancel, &QPushButton::clicked, this, [this] {
        reset();
        close();
    });
    toggleAdvanced(false);
    m_applyButton->setEnabled(false);
    m_resetButton->setEnabled(false);
}

ConfigDialog::~ConfigDialog() = default;

TreeLocalControl *ConfigDialog::control() const
{
    return m_control;
}

ConfigPage *ConfigDialog::currentPage() const
{
    // value() returns null for an index outside the list, such as the -1 of a tab widget without a
    // current tab.
    return m_pages.value(m_tabs->currentIndex());
}

// Points the dialog to a document, or to none if localControl is null. The selection is settled
// before the page is refreshed, because the pages find their type and field through it.
void ConfigDialog::setRefs(TreeLocalControl *localControl, bool resetSelect, bool forceCopy)
{
    m_control = localControl;
    treeStruct = localControl ? localControl->structure() : nullptr;
    formatsRef = treeStruct ? treeStruct->getConfigDialogFormats(forceCopy) : nullptr;
    updateSelections(resetSelect);
    // The collection received may already hold changes not yet applied, so the buttons follow its
    // own flag and are not simply switched off.
    m_applyButton->setEnabled(formatsRef && formatsRef->configModified);
    m_resetButton->setEnabled(formatsRef && formatsRef->configModified);
    refreshPage();
}

// Makes the shared names valid for the current collection. A name that still exists is kept unless
// forceUpdate is set. Otherwise the type comes from the current node of the active window, then
// from the first top-level node, and at last from the start of the type list.
void ConfigDialog::updateSelections(bool forceUpdate)
{
    if (!formatsRef)
        return;
    if (forceUpdate || !formatsRef->formatByName(currentTypeName)) {
        TreeNode *node = nullptr;
        TreeWindow *window = m_control ? m_control->activeWindow() : nullptr;
        if (window)
            node = window->treeView->treeSelection()->currentNode();
        if (!node && treeStruct && !treeStruct->childList.empty())
            node = treeStruct->childList.front();
        const QString name = node ? node->formatRef->name : QString();
        // The node's type is named as in the document, while the collection may have it under a
        // new name or not at all; the first type then steps in.
        currentTypeName = formatsRef->formatByName(name)      ? name
                          : formatsRef->typeNames().isEmpty() ? QString()
                                                              : formatsRef->typeNames().front();
    }
    NodeFormat *type = formatsRef->formatByName(currentTypeName);
    // Comes after the type has been settled, since the field name only has a meaning within that
    // type.
    if (type && (forceUpdate || !type->fieldByName(currentFieldName)))
        currentFieldName = type->fields().empty() ? QString() : type->fields().front()->name;
}

// Throws the pending changes away by taking a new collection from the document. The page is not
// read first, as its input is to be lost. A chosen type that existed only in the old collection is
// replaced by updateSelections().
void ConfigDialog::reset()
{
    if (!treeStruct)
        return;
    formatsRef = treeStruct->getConfigDialogFormats(true);
    formatsRef->configModified = false;
    updateSelections();
    m_applyButton->setEnabled(false);
    m_resetButton->setEnabled(false);
    refreshPage();
}

// Hands the collection to the document. Returns false if there is no document or the structure
// refuses the changes, and true also when there was nothing to apply. After a refusal the
// collection and its modified flag stay as they are, so the edits are not lost.
bool ConfigDialog::applyChanges()
{
    if (!treeStruct || !m_control)
        return false;
    // The visible page may hold input that has not been stored yet; the other pages were read when
    // their tabs were left.
    if (ConfigPage *page = currentPage())
        page->readChanges();
    // The undo entry has to be recorded before the new formats are applied, while treeFormats is
    // still the old state. If applying fails, the same entry is taken off again, so no undo step
    // is left for a change that never happened.
    if (formatsRef->configModified) {
        // the collection as it was, for undoing, and the renames to carry back
        UndoBase *entry
            = FormatUndo::record(*treeStruct->undoList, *treeStruct->treeFormats, formatsRef);
        bool circular = false;
        if (!treeStruct->applyConfigDialogFormats(&circular)) {
            treeStruct->undoList->removeLastUndo(entry);
            // Only the circular reference has a message of its own here; other refusals return
            // false without one.
            if (circular)
                warn(this, tr("Error - circular reference in math field equations"));
            return false;
        }
        // a fresh copy of what is now the document's: the renames are spent
        formatsRef = treeStruct->getConfigDialogFormats(true);
    }
    formatsRef->configModified = false;
    m_applyButton->setEnabled(false);
    m_resetButton->setEnabled(false);
    m_control->updateAll();
    // The collection may have been replaced above, so the names are checked against it before the
    // page is filled again.
    updateSelections();
    refreshPage();
    return true;
}

// The single place where a page reports a change: without the flag, applyChanges() skips the step
// that passes the formats to the document.
void ConfigDialog::setModified()
{
    if (!formatsRef)
        return;
    formatsRef->configModified = true;
    m_applyButton->setEnabled(true);
    m_resetButton->setEnabled(true);
}

void ConfigDialog::refreshPage()
{
    if (ConfigPage *page = currentPage())
        page->updateContent();
}

void ConfigDialog::tabChanged(int index)
{
    // The tab widget has already switched when this runs, so the page being left is found through
    // m_prevPage. Its input has to be stored before the new page is filled, because both may show
    // the same type.
    if (ConfigPage *left = m_pages.value(m_prevPage); left && left != m_pages.value(index))
        left->readChanges();
    m_prevPage = index;
    ConfigPage *page = m_pages.value(index);
    if (!page)
        return;
    m_advancedButton->setEnabled(page->hasAdvanced());
    // Brings the page into line with the button, which is itself only enabled for pages that have
    // advanced parts.
    page->toggleAdvanced(m_advancedButton->isChecked());
    page->updateContent();
}

// Applies to the hidden pages too, so they have the right state before they are shown.
void ConfigDialog::toggleAdvanced(bool show)
{
    m_advancedButton->setText(show ? tr("&Hide Advanced") : tr("&Show Advanced"));
    for (ConfigPage *page : qAsConst(m_pages))
        page->toggleAdvanced(show);
}

// Closing without applying still stores the page's input in the working collection; it is not
// passed on to the document here.
void ConfigDialog::closeEvent(QCloseEvent *event)
{
    if (ConfigPage *page = currentPage())
        page->readChanges();
    QDialog::closeEvent(event);
}

// Reverse lookup in the rename record, whose keys are the names in the document. If "A" was
// renamed to "B", asking for "B" gives "A"; a name without an entry is returned as it is.
QString ConfigDialog::originalTypeName(const QString &name) const
{
    if (!formatsRef)
        return name;
    for (const auto &[original, renamed] : formatsRef->typeRenameDict) {
        if (renamed == name)
            return original;
    }
    return name;
}

// ---- TypeListPage ----

TypeListPage::TypeListPage(ConfigDialog *dialog)
    : ConfigPage(dialog)
    , m_list(new QListWidget(this))
{
    auto *top = new QHBoxLayout(this);
    auto *box = new QGroupBox(tr("Add or Remove Data Types"), this);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(m_list);
    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(tr("&New Type..."), box);
    m_copyButton = new QPushButton(tr("Co&py Type..."), box);
    m_renameButton = new QPushButton(tr("Rena&me Type..."), box);
    m_deleteButton = new QPushButton(tr("&Delete Type"), box);
    for (QPushButton *button : {add, m_copyButton, m_renameButton, m_deleteButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    top->addWidget(box);
    // Sets the names directly instead of using changeCurrentType(), whose updateContent() would
    // clear this list while it is still reporting the change.
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        if (!m_refreshing && !name.isEmpty()) {
            m_dialog->currentTypeName = name;
            NodeFormat *type = currentType();
            m_dialog->currentFieldName
                = type && !type->fields().empty() ? type->fields().front()->name : QString();
        }
    });
    connect(add, &QPushButton::clicked, this, &TypeListPage::newType);
    connect(m_copyButton, &QPushButton::clicked, this, &TypeListPage::copyType);
    connect(m_renameButton, &QPushButton::clicked, this, &TypeListPage::renameType);
    connect(m_deleteButton, &QPushButton::clicked, this, &TypeListPage::deleteType);
}

void TypeListPage::updateContent()
{
    // Clearing and filling the list moves its current item. Without this guard, the handler would
    // overwrite the shared selection with whatever item became current in between.
    m_refreshing = true;
    m_list->clear();
    if (formats())
        m_list->addItems(formats()->typeNames());
    const auto found = m_list->findItems(m_dialog->currentTypeName, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.front());
    m_refreshing = false;
    const bool any = m_list->count() > 0;
    m_copyButton->setEnabled(any);
    m_renameButton->setEnabled(any);
    // The last type cannot be deleted; deleteType() checks the same limit.
    m_deleteButton->setEnabled(m_list->count() > 1);
}

// Adds a type straight to the working collection and selects it. The taken names come from that
// collection, so they include types added or renamed since the last apply.
void TypeListPage::newType()
{
    NameEntryDialog dialog(tr("Add Type"), tr("Enter new type name:"), QString(), QString(),
                           formats()->typeNames(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto format = std::make_unique<NodeFormat>(dialog.text, formats(), nullptr, true);
    formats()->addFormat(std::move(format));
    m_dialog->currentTypeName = dialog.text;
    // Takes the first field without a test, so the new type must come out of its constructor with
    // at least one field.
    m_dialog->currentFieldName = currentType()->fields().front()->name;
    updateContent();
    m_dialog->setModified();
}

void TypeListPage::copyType()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    NameEntryDialog dialog(tr("Copy Type"), tr("Enter new type name:"), type->name,
                           tr("&Derive from original"), formats()->typeNames(), this);
    // A type that is itself derived is not offered as the generic of its copy. This agrees with
    // the list on the type page, which shows only types without a generic.
    if (!type->genericType.isEmpty())
        dialog.checkBox()->setEnabled(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto copy = std::make_unique<NodeFormat>(dialog.text, formats());
    copy->copySettings(*type);
    // Set again so that the copy has the entered name whatever copySettings() carried over;
    // addFormat() needs the final name.
    copy->name = dialog.text;
    if (dialog.checked)
        copy->genericType = type->name;
    formats()->addFormat(std::move(copy));
    // Runs after the copy is in the collection, so that a link to its generic type can be taken
    // into account.
    formats()->updateDerivedRefs();
    m_dialog->currentTypeName = dialog.text;
    updateContent();
    m_dialog->setModified();
}

// Renames the type and everything in the collection that refers to it by name. The records are
// updated first, under the old name, then the type itself, then the references in the other types.
void TypeListPage::renameType()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    // A copy is needed because type->name changes below, while the old name is still used to find
    // the references.
    const QString oldName = type->name;
    NameEntryDialog dialog(tr("Rename Type"),
                           tr("Rename from {} to:").replace(QLatin1String("{}"), oldName), oldName,
                           QString(), formats()->typeNames(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.text;
    TreeFormats &all = *formats();
    // the record maps the name in the document to the latest one
    const QString original = m_dialog->originalTypeName(oldName);
    // A type that exists only in the dialog gets no record, as the document has nothing to rename.
    // Renaming "A" to "B" records A to B; renaming on to "C" finds the original "A" and turns the
    // entry into A to C, leaving none for "B".
    const bool known = all.typeRenameDict.count(original) > 0;
    if (known || m_dialog->treeStruct->treeFormats->formatByName(original))
        all.typeRenameDict[original] = newName;
    // Field renames are filed under the type's latest name, so the entry has to move along. Its
    // contents are taken out before the erase, which invalidates the iterator.
    const auto fieldRenames = all.fieldRenameDict.find(oldName);
    if (fieldRenames != all.fieldRenameDict.end()) {
        auto moved = std::move(fieldRenames->second);
        all.fieldRenameDict.erase(fieldRenames);
        all.fieldRenameDict[newName] = std::move(moved);
    }
    all.renameFormat(type, newName);
    // Types refer to each other by name as default child, as generic and in the child limits; a
    // missed one would point to a type that no longer exists.
    for (NodeFormat *other : all.formats()) {
        if (other->childType == oldName)
            other->childType = newName;
        if (other->genericType == oldName)
            other->genericType = newName;
        for (QString &limit : other->childTypeLimit) {
            if (limit == oldName)
                limit = newName;
        }
    }
    all.updateDerivedRefs();
    m_dialog->currentTypeName = newName;
    updateContent();
    m_dialog->setModified();
}

// Removes a type unless it is the last one or nodes of the document use it. References in the
// remaining types are cleared before the type is taken out.
void TypeListPage::deleteType()
{
    NodeFormat *type = currentType();
    if (!type || formats()->formats().size() < 2)
        return;
    // The document knows the type by its name from before any rename, so that name has to be used
    // to find it there.
    const QString original = m_dialog->originalTypeName(type->name);
    const NodeFormat *inDocument = m_dialog->treeStruct->treeFormats->formatByName(original);
    if (inDocument) {
        // Nodes point to the formats of the document, not to those of the working collection,
        // hence the comparison with inDocument and not with type. A type unknown to the document
        // cannot have nodes and skips the search.
        for (const TreeNode *node : m_dialog->treeStruct->nodeDict) {
            if (node->formatRef == inDocument) {
                warn(this, tr("Cannot delete data type being used by nodes"));
                return;
            }
        }
    }
    // Copied because the name is still needed while the type is being removed.
    const QString name = type->name;
    TreeFormats &all = *formats();
    all.typeRenameDict.erase(original);
    all.fieldRenameDict.erase(name);
    for (NodeFormat *other : all.formats()) {
        if (other->childType == name)
            other->childType.clear();
        // Types derived from the deleted one become independent and lose their condition with the
        // link.
        if (other->genericType == name) {
            other->genericType.clear();
            other->conditional.reset();
        }
        other->childTypeLimit.removeAll(name);
    }
    all.takeFormat(name);
    all.updateDerivedRefs();
    m_dialog->currentTypeName = all.typeNames().value(0);
    NodeFormat *first = currentType();
    m_dialog->currentFieldName
        = first && !first->fields().empty() ? first->fields().front()->name : QString();
    updateContent();
    m_dialog->setModified();
}

// ---- TypeConfigPage ----

TypeConfigPage::TypeConfigPage(ConfigDialog *dialog)
    : ConfigPage(dialog)
{
    auto *top = new QGridLayout(this);
    m_typeCombo = typeCombo(this);
    top->addWidget(dialogparts::boxed(tr("&Data Type"), m_typeCombo, this), 0, 0);
    m_childType = new QComboBox(this);
    top->addWidget(dialogparts::boxed(tr("Default Child &Type"), m_childType, this), 1, 0);
    auto *iconBox = new QGroupBox(tr("Icon"), this);
    auto *iconLayout = new QHBoxLayout(iconBox);
    m_icon = new QLabel(iconBox);
    auto *iconButton = new QPushButton(tr("Change &Icon"), iconBox);
    iconLayout->addWidget(m_icon);
    iconLayout->addWidget(iconButton);
    top->addWidget(iconBox, 2, 0);
    auto *outputBox = new QGroupBox(tr("Output Options"), this);
    auto *outputLayout = new QVBoxLayout(outputBox);
    m_blankLines = new QCheckBox(tr("Add &blank lines between nodes"), outputBox);
    m_html = new QCheckBox(tr("Allow &HTML rich text in format"), outputBox);
    m_bullets = new QCheckBox(tr("Add text bullet&s"), outputBox);
    m_table = new QCheckBox(tr("Use a table for field &data"), outputBox);
    for (QCheckBox *box : {m_blankLines, m_html, m_bullets, m_table}) {
        outputLayout->addWidget(box);
        // clicked is emitted for the user's clicks only, so ticking the boxes from code does not
        // mark the configuration as modified. The toggled connections further down do react to
        // both.
        connect(box, &QCheckBox::clicked, m_dialog, &ConfigDialog::setModified);
    }
    top->addWidget(outputBox, 3, 0);
    m_separator = new QLineEdit(this);
    QGroupBox *separatorBox
        = dialogparts::boxed(tr("Combination && Child List Output &Separator"), m_separator, this);
    top->addWidget(separatorBox, 0, 1);
    m_generic = new QComboBox(this);
    QGroupBox *genericBox = dialogparts::boxed(tr("Derived from &Generic Type"), m_generic, this);
    top->addWidget(genericBox, 1, 1);
    m_conditionButton = new QPushButton(this);
    QGroupBox *conditionBox = dialogparts::boxed(tr("Automatic Types"), m_conditionButton, this);
    top->addWidget(conditionBox, 2, 1);
    m_limit = new TypeLimitCombo(this);
    QGroupBox *limitBox = dialogparts::boxed(tr("Child Type Limits"), m_limit, this);
    top->addWidget(limitBox, 3, 1);
    // These four boxes are the ones toggleAdvanced() shows and hides.
    m_advanced = {separatorBox, genericBox, conditionBox, limitBox};
    connect(iconButton, &QPushButton::clicked, this, &TypeConfigPage::changeIcon);
    connect(m_conditionButton, &QPushButton::clicked, this, &TypeConfigPage::editConditions);
    connect(m_childType, QOverload<int>::of(&QComboBox::activated), m_dialog,
            &ConfigDialog::setModified);
    connect(m_separator, &QLineEdit::textEdited, m_dialog, &ConfigDialog::setModified);
    // The button's state is taken from the combo, as the new choice reaches the type only at the
    // next readChanges(). A type with types derived from it may have conditions too.
    connect(m_generic, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_dialog->setModified();
        m_conditionButton->setEnabled(m_generic->currentIndex() > 0
                                      || (currentType() && !currentType()->derivedTypes.empty()));
    });
    connect(m_limit, &TypeLimitCombo::limitChanged, m_dialog, &ConfigDialog::setModified);
    // bullets and tables exclude each other, and both need HTML
    connect(m_bullets, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the other box calls its handler with false, which clears nothing in return, so
        // the two handlers do not chase each other.
        if (on)
            m_table->setChecked(false);
        updateHtmlBox();
    });
    connect(m_table, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_bullets->setChecked(false);
        updateHtmlBox();
    });
}

// Ticks and locks the HTML box while bullets or a table are chosen. When both are off, the box is
// released but keeps its tick, and the user decides.
void TypeConfigPage::updateHtmlBox()
{
    const bool decorated = m_bullets->isChecked() || m_table->isChecked();
    if (decorated)
        m_html->setChecked(true);
    m_html->setEnabled(!decorated);
}

void TypeConfigPage::updateContent()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    // While this is set, readChanges() does nothing, so half-filled widgets cannot be written into
    // the type.
    m_refreshing = true;
    fillTypeCombo(m_typeCombo);
    const QStringList names = formats()->typeNames();
    m_childType->clear();
    m_childType->addItem(tr("[None]"));
    m_childType->addItems(names);
    m_childType->setCurrentIndex(std::max(0, m_childType->findText(type->childType)));
    // An empty icon name stands for the default icon, and the special no-icon name shows the word
    // instead of a picture.
    if (globalref::treeIcons && type->iconName != IconDict::noIconName()) {
        const QIcon icon = globalref::treeIcons->getIcon(
            type->iconName.isEmpty() ? IconDict::defaultName() : type->iconName, true);
        m_icon->setPixmap(icon.pixmap(16, 16));
    } else {
        m_icon->setText(tr("None"));
    }
    m_blankLines->setChecked(type->spaceBetween);
    m_bullets->setChecked(type->useBullets);
    m_table->setChecked(type->useTables);
    m_html->setChecked(type->formatHtml);
    // Needed although the toggled handlers call it too: they stay silent when a box keeps its
    // state, and the line above may just have cleared the HTML tick of a type with bullets.
    updateHtmlBox();
    m_separator->setText(type->outputSeparator);
    m_generic->clear();
    m_generic->addItem(tr("[None]"));
    // Offers only types that are not derived themselves, and never the type itself.
    for (const QString &name : names) {
        const NodeFormat *other = formats()->formatByName(name);
        if (name != type->name && other && other->genericType.isEmpty())
            m_generic->addItem(name);
    }
    m_generic->setCurrentIndex(std::max(0, m_generic->findText(type->genericType)));
    m_conditionButton->setText(type->hasCondition() ? tr("Modify Co&nditional Types")
                                                    : tr("Create Co&nditional Types"));
    m_conditionButton->setEnabled(m_generic->currentIndex() > 0 || !type->derivedTypes.empty());
    m_limit->setTypes(names, type->childTypeLimit);
    m_refreshing = false;
}

// Writes the widgets into the type without setting the modified flag; the widgets' signals have
// done that already. The icon and the condition are not handled here, because their dialogs store
// them directly.
void TypeConfigPage::readChanges()
{
    NodeFormat *type = currentType();
    if (!type || m_refreshing)
        return;
    // Entry 0 is the translated "[None]", so it is recognized by its index and stored as an empty
    // name.
    type->childType = m_childType->currentIndex() > 0 ? m_childType->currentText() : QString();
    type->outputSeparator = m_separator->text();
    const QString generic = m_generic->currentIndex() > 0 ? m_generic->currentText() : QString();
    // Done only when the generic really changes. The name is set first, since the two calls after
    // it work from it. The field list may be different afterwards, so the chosen field is checked
    // again.
    if (generic != type->genericType) {
        type->genericType = generic;
        formats()->updateDerivedRefs();
        type->updateFromGeneric(nullptr, formats());
        if (!type->fieldByName(m_dialog->currentFieldName))
            m_dialog->currentFieldName
                = type->fields().empty() ? QString() : type->fields().front()->name;
    }
    type->spaceBetween = m_blankLines->isChecked();
    type->formatHtml = m_html->isChecked();
    type->childTypeLimit = m_limit->checkedTypes();
    const bool bullets = m_bullets->isChecked();
    const bool table = m_table->isChecked();
    // Compared with the stored flags so that the add and clear calls run only on a real change and
    // not each time the page is left.
    if (bullets != type->useBullets || table != type->useTables) {
        type->useBullets = bullets;
        type->useTables = table;
        if (bullets)
            type->addBullets();
        else if (table)
            type->addTables();
        else
            type->clearBulletsAndTables();
    }
}

namespace {

// The tree icons to choose from, with the type's own selected.
class IconSelectDialog final : public QDialog
{
public:
    IconSelectDialog(const QString &current, QWidget *parent)
        : QDialog(parent)
        , m_list(new QListWidget(this))
    {
        setWindowTitle(ConfigDialog::tr("Set Data Type Icon"));
        auto *top = new QVBoxLayout(this);
        m_list->setViewMode(QListView::IconMode);
        m_list->setWrapping(true);
        m_list->setGridSize(QSize(112, 32));
        top->addWidget(m_list);
        if (globalref::treeIcons) {
            globalref::treeIcons->loadAllIcons();
            const auto &icons = globalref::treeIcons->icons();
            for (auto it = icons.cbegin(); it != icons.cend(); ++it) {
                // Entries without a usable picture are left out of the list.
                if (!it.value().isNull())
                    new QListWidgetItem(it.value(), it.key(), m_list);
            }
        }
        m_list->sortItems();
        const QString wanted = current.isEmpty() || current == IconDict::noIconName()
                                   ? IconDict::defaultName()
                                   : current;
        const auto found = m_list->findItems(wanted, Qt::MatchExactly);
        if (!found.isEmpty()) {
            m_list->setCurrentItem(found.front());
            m_list->scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
        }
        auto *buttons = new QHBoxLayout;
        auto *clear = new QPushButton(ConfigDialog::tr("Clear &Select"), this);
        auto *ok = new QPushButton(ConfigDialog::tr("&OK"), this);
        auto *cancel = new QPushButton(ConfigDialog::tr("&Cancel"), this);
        buttons->addWidget(clear);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        top->addLayout(buttons);
        // Clearing the selection is how the user chooses to have no icon; iconName() turns an
        // empty selection into that name.
        connect(clear, &QPushButton::clicked, m_list, &QListWidget::clearSelection);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        // Shared by later openings while the program runs. The rectangle is invalid at first, so
        // the first opening keeps the default placement. finished is emitted for OK and Cancel
        // alike, so both remember it.
        static QRect geometry;
        if (geometry.isValid())
            setGeometry(geometry);
        connect(this, &QDialog::finished, this, [this] { geometry = this->geometry(); });
    }

    // the chosen icon's name: empty for the default icon, "NoIcon" for none
    QString iconName() const
    {
        // Reads the selection and not the current item, because clearing the selection does not
        // remove the current item.
        const QList<QListWidgetItem *> selected = m_list->selectedItems();
        if (selected.isEmpty())
            return IconDict::noIconName();
        const QString name = selected.front()->text();
        return name == IconDict::defaultName() ? QString() : name;
    }

private:
    QListWidget *m_list;
};

} // namespace

// The name goes straight into the type, since no widget on the page holds it for readChanges() to
// collect.
void TypeConfigPage::changeIcon()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    IconSelectDialog dialog(type->iconName, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.iconName();
    if (name != type->iconName) {
        type->iconName = name;
        m_dialog->setModified();
        updateContent();
    }
}

void TypeConfigPage::editConditions()
{
    // A generic type just picked in the combo is not in the type yet; it has to be there before
    // the condition dialog works with the type.
    readChanges();
    NodeFormat *type = currentType();
    if (!type)
        return;
    ConditionDialog dialog(ConditionDialog::FindDialogType::TypeDialog,
                           tr("Set Types Conditionally"), type, ActiveControl(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Conditional condition = dialog.conditional();
    // A condition without rules is stored as a null pointer, so a type either has no Conditional
    // or one that is not empty.
    if (condition.isEmpty())
        type->conditional.reset();
    else
        type->conditional = std::make_unique<Conditional>(condition);
    formats()->updateDerivedRefs();
    m_dialog->setModified();
    updateContent();
}

// ---- FieldListPage ----

FieldListPage::FieldListPage(ConfigDialog *dialog)
    : ConfigPage(dialog)
    , m_list(new QTreeWidget(this))
{
    auto *top = new QVBoxLayout(this);
    m_typeCombo = typeCombo(this);
    top->addWidget(dialogparts::boxed(tr("&Data Type"), m_typeCombo, this));
    auto *box = new QGroupBox(tr("Modify &Field List"), this);
    auto *layout = new QHBoxLayout(box);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Name"), tr("Type"), tr("Sort Key")});
    m_list->setRootIsDecorated(false);
    layout->addWidget(m_list);
    auto *buttons = new QVBoxLayout;
    m_up = new QPushButton(tr("Move U&p"), box);
    m_down = new QPushButton(tr("Move Do&wn"), box);
    m_new = new QPushButton(tr("&New Field..."), box);
    m_rename = new QPushButton(tr("Rena&me Field..."), box);
    m_delete = new QPushButton(tr("Dele&te Field"), box);
    auto *keys = new QPushButton(tr("Sort &Keys..."), box);
    for (QPushButton *button : {m_up, m_down, m_new, m_rename, m_delete, keys})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    top->addWidget(box);
    // Only the name is remembered here; the buttons depend on the row and are updated with it.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_refreshing && item) {
            m_dialog->currentFieldName = item->text(0);
            updateButtons();
        }
    });
    connect(m_up, &QPushButton::clicked, this, [this] { moveField(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveField(1); });
    connect(m_new, &QPushButton::clicked, this, &FieldListPage::newField);
    connect(m_rename, &QPushButton::clicked, this, &FieldListPage::renameField);
    connect(m_delete, &QPushButton::clicked, this, &FieldListPage::deleteField);
    connect(keys, &QPushButton::clicked, this, &FieldListPage::sortKeys);
}

// Rebuilds the list with the sort keys as they take effect: without any numbered field, the first
// field is shown as key 1.
void FieldListPage::updateContent()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    m_refreshing = true;
    fillTypeCombo(m_typeCombo);
    m_list->clear();
    // the sort fields by number, or the first field alone
    std::vector<TextField *> sortFields;
    for (const auto &field : type->fields()) {
        if (field->sortKeyNum > 0)
            sortFields.push_back(field.get());
    }
    // The stable sort keeps fields with equal numbers in the order of the type's field list.
    std::stable_sort(
        sortFields.begin(), sortFields.end(),
        [](const TextField *a, const TextField *b) { return a->sortKeyNum < b->sortKeyNum; });
    if (sortFields.empty() && !type->fields().empty())
        sortFields.push_back(type->fields().front().get());
    for (const auto &field : type->fields()) {
        QString key;
        // Shows the position among the sorted keys, not the stored number: fields numbered 2 and 5
        // appear as 1 and 2.
        const auto at = std::find(sortFields.begin(), sortFields.end(), field.get());
        if (at != sortFields.end())
            key = QStringLiteral("%1 (%2)")
                      .arg(int(at - sortFields.begin()) + 1)
                      .arg(field->sortKeyForward ? tr("fwd") : tr("rev"));
        auto *item = new QTreeWidgetItem(
            m_list, {field->name, TextField::translatedTypeName(field->typeName()), key});
        if (field->name == m_dialog->currentFieldName)
            m_list->setCurrentItem(item);
    }
    // Two columns of two fifths leave a fifth for the sort key: a width of 300 gives 120, 120 and
    // 60.
    const int width = m_list->viewport()->width();
    m_list->setColumnWidth(0, width * 2 / 5);
    m_list->setColumnWidth(1, width * 2 / 5);
    m_refreshing = false;
    // The list's handler is held back during the refresh, so the buttons have to be updated here.
    updateButtons();
}

// A derived type gets its fields from its generic, so its list cannot be changed here. Without a
// current row the row is -1, which also turns off moving and renaming.
void FieldListPage::updateButtons()
{
    NodeFormat *type = currentType();
    const bool derived = type && !type->genericType.isEmpty();
    const int row = m_list->currentIndex().row();
    const int count = m_list->topLevelItemCount();
    m_up->setEnabled(!derived && row > 0);
    m_down->setEnabled(!derived && row >= 0 && row < count - 1);
    m_new->setEnabled(!derived);
    m_rename->setEnabled(!derived && row >= 0);
    m_delete->setEnabled(!derived && count > 1);
}

// Swaps the chosen field with its neighbour; step is -1 or 1. With A, B, C and B chosen, a step of
// 1 gives A, C, B. Without a type the name list is empty, so the row test covers that case as
// well.
void FieldListPage::moveField(int step)
{
    NodeFormat *type = currentType();
    QStringList names = type ? type->fieldNames() : QStringList();
    const int row = names.indexOf(m_dialog->currentFieldName);
    if (row < 0 || row + step < 0 || row + step >= names.size())
        return;
    names.swapItemsAt(row, row + step);
    type->reorderFields(names);
    // Passes the new order on to the types derived from this one.
    type->updateDerivedTypes();
    updateContent();
    m_dialog->setModified();
}

void FieldListPage::newField()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    NameEntryDialog dialog(tr("Add Field"), tr("Enter new field name:"), QString(), QString(),
                           type->fieldNames(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    type->addField(dialog.text);
    type->updateDerivedTypes();
    m_dialog->currentFieldName = dialog.text;
    updateContent();
    m_dialog->setModified();
}

// Renames a field in the type and in the types derived from it, together with their conditions and
// rename records, and then in the math equations of the whole collection.
void FieldListPage::renameField()
{
    NodeFormat *type = currentType();
    TextField *field = currentField();
    if (!type || !field)
        return;
    // Copied because field->name is overwritten in the loop, which still needs the old name for
    // the derived types.
    const QString oldName = field->name;
    NameEntryDialog dialog(tr("Rename Field"),
                           tr("Rename from {} to:").replace(QLatin1String("{}"), oldName), oldName,
                           QString(), type->fieldNames(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.text;
    TreeFormats &all = *formats();
    for (NodeFormat *each : all.formats()) {
        // Each derived type has a field object, condition and record of its own, so all of them go
        // through the same steps.
        if (each != type && each->genericType != type->name)
            continue;
        if (TextField *own = each->fieldByName(oldName))
            own->name = newName;
        if (each->conditional)
            each->conditional->renameFields(oldName, newName);
        // the record maps the name in the document to the latest one
        auto &renames = all.fieldRenameDict[each->name];
        QString original = oldName;
        // Finds the name the document uses. After F to G, renaming G to H finds the original F and
        // ends with the single entry F to H.
        for (const auto &[from, to] : renames) {
            if (to == oldName)
                original = from;
        }
        renames.erase(original);
        renames[original] = newName;
        each->updateTextsFromLines();
    }
    renameEquationRefs(all, *type, oldName, newName);
    m_dialog->currentFieldName = newName;
    updateContent();
    m_dialog->setModified();
}

// Removes the field from the type and from those derived from it. The last field of a type has to
// stay, as other code on these pages takes the first field without a test.
void FieldListPage::deleteField()
{
    NodeFormat *type = currentType();
    TextField *field = currentField();
    if (!type || !field || type->fields().size() < 2)
        return;
    // The names are copied before the removal, because they are needed afterwards to choose the
    // next field.
    const QString name = field->name;
    const QStringList names = type->fieldNames();
    const int row = names.indexOf(name);
    for (NodeFormat *each : formats()->formats()) {
        if (each != type && each->genericType != type->name)
            continue;
        if (TextField *own = each->fieldByName(name))
            each->removeField(own);
    }
    formats()->updateDerivedRefs();
    // Chooses the field before the deleted one, or the one after it if the first was deleted. In
    // the old list, row 2 gives index 1. Row 0 gives max(-1, 0) = 0, which is the deleted field
    // itself, so index 1 is taken.
    m_dialog->currentFieldName
        = names.value(std::max(row - 1, 0) == row ? 1 : std::max(row - 1, 0));
    if (!type->fieldByName(m_dialog->currentFieldName))
        m_dialog->currentFieldName = type->fields().front()->name;
    updateContent();
    m_dialog->setModified();
}

namespace {

// The sort key fields of a type and their directions.
class SortKeyDialog final : public QDialog
{
public:
    SortKeyDialog(NodeFormat *type, QWidget *parent)
        : QDialog(parent)
        , m_type(type)
        , m_available(new QTreeWidget(this))
        , m_criteria(new QTreeWidget(this))
    {
        setWindowTitle(ConfigDialog::tr("Sort Key Fields"));
        auto *top = new QVBoxLayout(this);
        auto *lists = new QHBoxLayout;
        top->addLayout(lists);
        m_available->setHeaderLabels({ConfigDialog::tr("Name"), ConfigDialog::tr("Type")});
        m_criteria->setHeaderLabels(
            {QStringLiteral("#"), ConfigDialog::tr("Field"), ConfigDialog::tr("Direction")});
        for (QTreeWidget *list : {m_available, m_criteria})
            list->setRootIsDecorated(false);
        lists->addWidget(
            dialogparts::boxed(ConfigDialog::tr("Available &Fields"), m_available, this));
        auto *middle = new QVBoxLayout;
        auto *add = new QPushButton(QStringLiteral(">>"), this);
        auto *remove = new QPushButton(QStringLiteral("<<"), this);
        middle->addWidget(add);
        middle->addWidget(remove);
        lists->addLayout(middle);
        lists->addWidget(dialogparts::boxed(ConfigDialog::tr("&Sort Criteria"), m_criteria, this));
        auto *buttons = new QHBoxLayout;
        auto *up = new QPushButton(ConfigDialog::tr("Move &Up"), this);
        auto *down = new QPushButton(ConfigDialog::tr("&Move Down"), this);
        auto *flip = new QPushButton(ConfigDialog::tr("Flip &Direction"), this);
        m_ok = new QPushButton(ConfigDialog::tr("&OK"), this);
        auto *cancel = new QPushButton(ConfigDialog::tr("&Cancel"), this);
        for (QPushButton *button : {up, down, flip, m_ok, cancel})
            buttons->addWidget(button);
        top->addLayout(buttons);
        for (const auto &field : type->fields()) {
            if (field->sortKeyNum > 0)
                m_keys.push_back({field->name, field->sortKeyForward, field->sortKeyNum});
        }
        // The stored number matters only for this sort; from here on, the position in m_keys is
        // the priority.
        std::stable_sort(m_keys.begin(), m_keys.end(),
                         [](const Key &a, const Key &b) { return a.order < b.order; });
        // Mirrors the rule that the first field is the key when none is numbered.
        if (m_keys.empty() && !type->fields().empty())
            m_keys.push_back(
                {type->fields().front()->name, type->fields().front()->sortKeyForward, 1});
        // The starting list, after the fallback, is what accept() compares with. Confirming an
        // untouched dialog therefore changes nothing, not even the number of a first field used by
        // default.
        m_start = m_keys;
        connect(add, &QPushButton::clicked, this, [this] {
            if (QTreeWidgetItem *item = m_available->currentItem()) {
                const TextField *field = m_type->fieldByName(item->text(0));
                // A field added again takes the direction stored in the type, and the 0 is a
                // filler, since the order is given by the position.
                m_keys.push_back({item->text(0), field ? field->sortKeyForward : true, 0});
                refresh();
            }
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            const int row = m_criteria->currentIndex().row();
            if (row >= 0 && row < int(m_keys.size())) {
                m_keys.erase(m_keys.begin() + row);
                refresh();
            }
        });
        connect(up, &QPushButton::clicked, this, [this] { move(-1); });
        connect(down, &QPushButton::clicked, this, [this] { move(1); });
        connect(flip, &QPushButton::clicked, this, [this] {
            const int row = m_criteria->currentIndex().row();
            if (row >= 0 && row < int(m_keys.size())) {
                m_keys[std::size_t(row)].forward = !m_keys[std::size_t(row)].forward;
                refresh(row);
            }
        });
        connect(m_ok, &QPushButton::clicked, this, &SortKeyDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        refresh();
    }

    // Writes the keys into the type only if the list differs from the one at the start. All fields
    // are cleared first, so that removed keys lose their number, and the rest are numbered from 1
    // without gaps.
    void accept() override
    {
        if (!(m_keys == m_start)) {
            for (const auto &field : m_type->fields()) {
                field->sortKeyNum = 0;
                field->sortKeyForward = true;
            }
            int number = 1;
            for (const Key &key : m_keys) {
                if (TextField *field = m_type->fieldByName(key.name)) {
                    field->sortKeyNum = number++;
                    field->sortKeyForward = key.forward;
                }
            }
            m_changed = true;
        }
        QDialog::accept();
    }
    bool changed() const { return m_changed; }

private:
    struct Key
    {
        QString name;
        bool forward;
        int order;
        // Leaves out the order, as position already counts when the lists are compared. Removing
        // the last key and adding it again with the same direction is thus no change.
        bool operator==(const Key &other) const
        {
            return name == other.name && forward == other.forward;
        }
    };

    // Swaps two neighbouring keys and keeps the moved one current, so repeated clicks carry it on.
    void move(int step)
    {
        const int row = m_criteria->currentIndex().row();
        if (row < 0 || row + step < 0 || row + step >= int(m_keys.size()))
            return;
        std::swap(m_keys[std::size_t(row)], m_keys[std::size_t(row + step)]);
        refresh(row + step);
    }

    // Rebuilds both lists from m_keys, so a field stands in exactly one of them. Rebuilding drops
    // the current item; a caller that wants to keep one passes its row.
    void refresh(int current = -1)
    {
        m_available->clear();
        m_criteria->clear();
        for (const auto &field : m_type->fields()) {
            const bool used = std::any_of(m_keys.begin(), m_keys.end(),
                                          [&](const Key &key) { return key.name == field->name; });
            if (!used)
                new QTreeWidgetItem(m_available, {field->name, field->typeName()});
        }
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            new QTreeWidgetItem(m_criteria, {QString::number(i + 1), m_keys[i].name,
                                             m_keys[i].forward ? ConfigDialog::tr("forward")
                                                               : ConfigDialog::tr("reverse")});
        if (current >= 0)
            m_criteria->setCurrentItem(m_criteria->topLevelItem(current));
        // At least one key has to be left before the dialog can be confirmed.
        m_ok->setEnabled(!m_keys.empty());
    }

    NodeFormat *m_type;
    QTreeWidget *m_available;
    QTreeWidget *m_criteria;
    QPushButton *m_ok = nullptr;
    std::vector<Key> m_keys;
    std::vector<Key> m_start;
    bool m_changed = false;
};

} // namespace

void FieldListPage::sortKeys()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    SortKeyDialog dialog(type, this);
    // Confirming without a difference does not mark the configuration as modified.
    if (dialog.exec() == QDialog::Accepted && dialog.changed()) {
        updateContent();
        m_dialog->setModified();
    }
}

// ---- FieldConfigPage ----

FieldConfigPage::FieldConfigPage(ConfigDialog *dialog)
    : ConfigPage(dialog)
{
    auto *top = new QGridLayout(this);
    // Built here and not with typeCombo(), because this list has an extra last entry for the file
    // information, which is not a type name.
    m_typeCombo = new QComboBox(this);
    top->addWidget(dialogparts::boxed(tr("&Data Type"), m_typeCombo, this), 0, 0);
    m_fieldCombo = new QComboBox(this);
    top->addWidget(dialogparts::boxed(tr("F&ield"), m_fieldCombo, this), 0, 1);
    m_fieldType = new QComboBox(this);
    // The translated name is shown and the untranslated one kept as item data; code that needs the
    // type has to use the data.
    for (const QString &name : TextField::typeNames())
        m_fieldType->addItem(TextField::translatedTypeName(name), name);
    top->addWidget(dialogparts::boxed(tr("&Field Type"), m_fieldType, this), 1, 0);
    auto *formatBox = new QGroupBox(tr("Outpu&t Format"), this);
    auto *formatLayout = new QHBoxLayout(formatBox);
    m_format = new QLineEdit(formatBox);
    m_formatHelp = new QPushButton(tr("Format &Help"), formatBox);
    formatLayout->addWidget(m_format);
    formatLayout->addWidget(m_formatHelp);
    top->addWidget(formatBox, 1, 1);
    auto *extraBox = new QGroupBox(tr("Extra Text"), this);
    auto *extraLayout = new QGridLayout(extraBox);
    m_prefix = new QLineEdit(extraBox);
    m_suffix = new QLineEdit(extraBox);
    extraLayout->addWidget(new QLabel(tr("&Prefix"), extraBox), 0, 0);
    extraLayout->addWidget(m_prefix, 0, 1);
    extraLayout->addWidget(new QLabel(tr("Suffi&x"), extraBox), 1, 0);
    extraLayout->addWidget(m_suffix, 1, 1);
    top->addWidget(extraBox, 2, 0);
    m_default = new QComboBox(this);
    m_default->setEditable(true);
    top->addWidget(dialogparts::boxed(tr("Default &Value for New Nodes"), m_default, this), 2, 1);
    auto *linesBox = new QGroupBox(tr("Editor Height"), this);
    auto *linesLayout = new QHBoxLayout(linesBox);
    m_lines = new QSpinBox(linesBox);
    m_lines->setRange(1, 999);
    linesLayout->addWidget(new QLabel(tr("Num&ber of text lines"), linesBox));
    linesLayout->addWidget(m_lines);
    top->addWidget(linesBox, 3, 0);
    auto *equationBox = new QGroupBox(tr("Math Equation"), this);
    auto *equationLayout = new QHBoxLayout(equationBox);
    m_equation = new QLineEdit(equationBox);
    m_equation->setReadOnly(true);
    auto *define = new QPushButton(tr("Define Equation"), equationBox);
    equationLayout->addWidget(m_equation);
    equationLayout->addWidget(define);
    m_equationGroup = equationBox;
    top->addWidget(equationBox, 3, 1);
    m_evalHtml = new QCheckBox(tr("Evaluate &HTML tags"), this);
    top->addWidget(dialogparts::boxed(tr("Output HTML"), m_evalHtml, this), 4, 0);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText); // it quotes what the user typed
    top->addWidget(m_message, 5, 0, 1, 2);
    connect(m_typeCombo, QOverload<int>::of(&QComboBox::activated), this, [this] {
        // Has to run before m_fileInfo and the names change, since shownType() uses them to find
        // the field the widgets belong to.
        readChanges();
        m_fileInfo = m_typeCombo->currentIndex() == m_typeCombo->count() - 1;
        // The shared type name is left alone for the file information, so the other pages keep
        // their type.
        if (!m_fileInfo)
            m_dialog->currentTypeName = m_typeCombo->currentText();
        NodeFormat *type = shownType();
        m_dialog->currentFieldName
            = type && !type->fields().empty() ? type->fields().front()->name : QString();
        updateContent();
    });
    connect(m_fieldCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this] { changeCurrentField(m_fieldCombo->currentText()); });
    connect(m_fieldType, QOverload<int>::of(&QComboBox::activated), this,
            &FieldConfigPage::changeFieldType);
    connect(m_formatHelp, &QPushButton::clicked, this, [this] {
        NodeFormat *type = shownType();
        TextField *field = type ? type->fieldByName(m_dialog->currentFieldName) : nullptr;
        if (!field)
            return;
        QMenu menu(this);
        for (const auto &[text, code] : field->formatHelpMenuList()) {
            if (text.isEmpty()) {
                menu.addSeparator();
                continue;
            }
            // A structured binding cannot be captured by a lambda in C++17, so the code is copied
            // into a normal variable.
            const QString inserted = code;
            menu.addAction(text, [this, inserted] { m_format->insert(inserted); });
        }
        menu.exec(m_formatHelp->mapToGlobal(QPoint(0, m_formatHelp->height())));
    });
    connect(define, &QPushButton::clicked, this, &FieldConfigPage::defineEquation);
    for (QLineEdit *edit : {m_format, m_prefix, m_suffix})
        connect(edit, &QLineEdit::textEdited, m_dialog, &ConfigDialog::setModified);
    // Unlike textEdited, this signal is also emitted when the code fills the combo, hence the test
    // of m_refreshing. The line count below needs the same test.
    connect(m_default, &QComboBox::editTextChanged, this, [this] {
        if (!m_refreshing)
            m_dialog->setModified();
    });
    connect(m_lines, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (!m_refreshing)
            m_dialog->setModified();
    });
    connect(m_evalHtml, &QCheckBox::clicked, m_dialog, &ConfigDialog::setModified);
}

// The format this page works on: the one for file information or the shared type. The methods here
// use it in place of currentType(), which knows nothing of the extra entry.
NodeFormat *FieldConfigPage::shownType() const
{
    if (!formats())
        return nullptr;
    return m_fileInfo ? formats()->fileInfoFormat() : currentType();
}

void FieldConfigPage::updateContent()
{
    NodeFormat *type = shownType();
    if (!type)
        return;
    m_refreshing = true;
    fillTypeCombo(m_typeCombo);
    // Added after each fill, because fillTypeCombo() clears the list. Being last is what marks the
    // entry, and the handler recognizes it by that position.
    m_typeCombo->addItem(tr("File Info Reference"));
    if (m_fileInfo)
        m_typeCombo->setCurrentIndex(m_typeCombo->count() - 1);
    m_fieldCombo->clear();
    m_fieldCombo->addItems(type->fieldNames());
    TextField *field = type->fieldByName(m_dialog->currentFieldName);
    if (!field && !type->fields().empty()) {
        field = type->fields().front().get();
        m_dialog->currentFieldName = field->name;
    }
    // The guard has to be released on this way out too, or readChanges() would go on ignoring the
    // page.
    if (!field) {
        m_refreshing = false;
        return;
    }
    m_fieldCombo->setCurrentIndex(m_fieldCombo->findText(field->name));
    m_fieldType->setCurrentIndex(std::max(0, m_fieldType->findData(field->typeName())));
    m_fieldType->setEnabled(!m_fileInfo);
    m_format->setText(field->format());
    auto *math = dynamic_cast<MathField *>(field);
    // Fields without a default format take none, and neither does a math field with a text result.
    const bool noFormat
        = field->defaultFormat().isEmpty() || (math && math->resultType() == MathResultType::Text);
    m_format->setEnabled(!noFormat);
    m_formatHelp->setEnabled(!noFormat);
    m_prefix->setText(field->prefix);
    m_suffix->setText(field->suffix);
    m_default->clear();
    const QString current = field->getEditorInitDefault();
    // The current value comes first, so index 0 always shows it. If the first choice is equal to
    // it, a blank entry takes its place: current X with choices X, Y gives X, blank, Y.
    m_default->addItem(current);
    for (const QString &choice : field->initDefaultChoices())
        m_default->addItem(choice == current && m_default->count() == 1 ? QString() : choice);
    m_default->setCurrentIndex(0);
    m_default->setEnabled(field->supportsInitDefault() && !m_fileInfo);
    m_lines->setValue(field->numLines);
    m_lines->setEnabled(!m_fileInfo);
    m_equationGroup->setVisible(math != nullptr);
    m_equation->setText(math ? math->equationText() : QString());
    m_evalHtml->setChecked(field->evalHtml);
    // Some field types dictate this setting; the box then only shows it, and readChanges() does
    // not write it.
    m_evalHtml->setEnabled(!TextField::fixesEvalHtml(field->typeName()));
    m_refreshing = false;
}

// Stores the widgets in the field. A format or default value the field refuses is put back to the
// previous one, while the other settings are still stored, and the refusals are reported together
// at the end.
void FieldConfigPage::readChanges()
{
    NodeFormat *type = shownType();
    TextField *field = type ? type->fieldByName(m_dialog->currentFieldName) : nullptr;
    if (!field || m_refreshing)
        return;
    QStringList refused;
    if (!TextField::fixesEvalHtml(field->typeName()))
        field->evalHtml = m_evalHtml->isChecked();
    // Only a changed format is passed on, so an untouched one is neither checked again nor marked
    // as changed for the file information.
    if (m_format->text() != field->format()) {
        if (!field->setFormat(m_format->text())) {
            // the previous one stays, and the user learns why
            refused.append(tr("the format \"{0}\" is not valid for this field")
                               .replace(QLatin1String("{0}"), m_format->text()));
            m_format->setText(field->format());
        } else if (m_fileInfo) {
            formats()->fileInfoFormat()->fieldFormatModified = true;
        }
    }
    field->prefix = m_prefix->text();
    field->suffix = m_suffix->text();
    if (m_fileInfo && (!field->prefix.isEmpty() || !field->suffix.isEmpty()))
        formats()->fileInfoFormat()->fieldFormatModified = true;
    if (!m_fileInfo && field->supportsInitDefault()
        && m_default->currentText() != field->getEditorInitDefault()) {
        if (!field->setInitDefault(m_default->currentText())) {
            refused.append(tr("the default value \"{0}\" is not valid for this field")
                               .replace(QLatin1String("{0}"), m_default->currentText()));
            // Puts the stored value back into the entry, so the same refusal is not reported again
            // at the next reading.
            m_default->setEditText(field->getEditorInitDefault());
        }
    }
    if (!m_fileInfo)
        field->numLines = m_lines->value();
    m_message->setText(
        refused.isEmpty() ? QString()
                          : tr("Kept the previous setting: {0}")
                                .replace(QLatin1String("{0}"), refused.join(QStringLiteral("; "))));
    // Comes last because the box waits for the user; by then the field and the widgets agree.
    if (!refused.isEmpty())
        warn(this, m_message->text());
}

void FieldConfigPage::changeFieldType(int index)
{
    // Stores the other widgets first, since updateContent() fills them again from the field below.
    // The new type is read from index, which is not affected by this.
    readChanges();
    NodeFormat *type = shownType();
    if (!type || m_fileInfo)
        return;
    const QString newType = m_fieldType->itemData(index).toString();
    TextField *field = type->fieldByName(m_dialog->currentFieldName);
    if (!field || field->typeName() == newType)
        return;
    // The field is looked up by name again afterwards, in updateContent(), so the old pointer is
    // not used past this call.
    type->changeFieldType(field->name, newType);
    type->updateDerivedTypes();
    updateContent();
    m_dialog->setModified();
}

void FieldConfigPage::defineEquation()
{
    readChanges();
    NodeFormat *type = shownType();
    auto *math
        = type ? dynamic_cast<MathField *>(type->fieldByName(m_dialog->currentFieldName)) : nullptr;
    if (!math)
        return;
    // The equation dialog works on the field itself, so the old text and result type are kept here
    // to tell whether anything changed.
    const QString before = math->equationText();
    const MathResultType resultBefore = math->resultType();
    MathEquationDialog dialog(type, math, formats(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (math->equationText() != before || math->resultType() != resultBefore)
        m_dialog->setModified();
    // The result type decides whether the output format can be edited, so the page is filled
    // again.
    updateContent();
}

// ---- equation references ----

void renameEquationRefs(TreeFormats &formats,
                        const NodeFormat &format,
                        const QString &oldName,
                        const QString &newName)
{
    // references to other nodes name no type: they follow the rename only
    // when no other type still has a field of the old name
    bool otherHasOld = false;
    // Derived types are passed over because their field is renamed along with the one of the given
    // type.
    for (const NodeFormat *each : formats.formats()) {
        if (each != &format && each->genericType != format.name && each->hasField(oldName))
            otherHasOld = true;
    }
    // Without marks this fits only plain references such as "{*Cost*}", while the second pattern
    // fits only those with a mark, such as "{*$Cost*}". No reference is matched by both.
    const QRegularExpression self(referencePattern(QString(), oldName));
    const QRegularExpression others(referencePattern(QStringLiteral("\\*|\\$|&"), oldName));
    for (NodeFormat *each : formats.formats()) {
        const bool sameFamily = each == &format || each->genericType == format.name;
        for (const auto &field : each->fields()) {
            auto *math = dynamic_cast<MathField *>(field.get());
            if (!math || !math->equation())
                continue;
            QString text = math->equationText();
            const QString before = text;
            // An unmarked reference means a field of the equation's own type, so it is changed
            // only in the renamed type and those derived from it.
            if (sameFamily)
                text.replace(self, QStringLiteral("{*") + newName + QStringLiteral("*}"));
            // The "\1" puts the captured mark back: renaming Cost to Price turns "{*$Cost*}" into
            // "{*$Price*}".
            if (!otherHasOld)
                text.replace(others, QStringLiteral("{*\\1") + newName + QStringLiteral("*}"));
            // The equation is built again from its text only when a reference in it was replaced;
            // the other equation objects stay as they are.
            if (text != before)
                math->setEquation(std::make_unique<MathEquation>(text));
        }
    }
}
