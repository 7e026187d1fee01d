/*
 * Runs a wizard that picks an export format, a variant of it and the options, and keeps them in
 * one shared record that outlives the wizard. Clicks write into that record at once, and a page is
 * filled from it when entered going forward. The table in types() drives the first two pages, with
 * button ids as indexes into it. The options page first shows the remembered values, then
 * applyOptionRules limits them to what the subtype and scope permit. effectiveChoices works out
 * the forced values on a copy.
 */
#include "dialogs/exportdialog.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/dialogparts.h"

namespace {

bool among(const QString &key, std::initializer_list<const char *> keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [&key](const char *entry) { return key == QLatin1String(entry); });
}

// a spin box with its label on the right, both shown or hidden together
QHBoxLayout *labelledBox(QSpinBox *box, QLabel *label)
{
    auto *row = new QHBoxLayout;
    label->setBuddy(box);
    row->addWidget(box);
    row->addWidget(label);
    row->addStretch();
    return row;
}

} // namespace

ExportDialog::ExportDialog(bool selectionAvailable, QWidget *parent)
    : QWizard(parent)
    , m_selectionAvailable(selectionAvailable)
    , m_typeGroup(new QButtonGroup(this))
    , m_subtypeGroup(new QButtonGroup(this))
    , m_whatGroup(new QButtonGroup(this))
{
    setWindowTitle(tr("File Export"));
    setWizardStyle(QWizard::ClassicStyle);
    setPage(TypePage, createTypePage());
    setPage(SubtypePage, createSubtypePage());
    setPage(OptionsPage, createOptionsPage());
    setStartId(TypePage);
}

ExportChoices &ExportDialog::choices()
{
    // Created on first use and shared by all dialogs. resetChoices assigns into this same object,
    // so references obtained earlier stay valid and see the reset values.
    static ExportChoices shared;
    return shared;
}

void ExportDialog::resetChoices()
{
    choices() = ExportChoices();
}

const std::vector<ExportTypeInfo> &ExportDialog::types()
{
    // Order matters: positions become button ids, and the first subtype is the default for its
    // type. Each type needs at least one subtype, because front() is called without a check. A
    // null label suits only a lone subtype, since nextId then skips the page that would show it.
    static const std::vector<ExportTypeInfo> table{
        {"html",
         QT_TRANSLATE_NOOP("ExportDialog", "&HTML"),
         true,
         {{"htmlSingle", QT_TRANSLATE_NOOP("ExportDialog", "&Single HTML page")},
          {"htmlNavSingle",
           QT_TRANSLATE_NOOP("ExportDialog", "Single &HTML page with navigation pane")},
          {"htmlPages",
           QT_TRANSLATE_NOOP("ExportDialog", "Multiple HTML &pages with navigation pane")},
          {"htmlTables", QT_TRANSLATE_NOOP("ExportDialog", "Multiple HTML &data tables")},
          {"htmlLiveLink",
           QT_TRANSLATE_NOOP("ExportDialog",
                             "Live tree view, linked to Quarrix file (for web server)")},
          {"htmlLiveSingle",
           QT_TRANSLATE_NOOP("ExportDialog", "Live tree view, single file (embedded data)")}}},
        {"text",
         QT_TRANSLATE_NOOP("ExportDialog", "&Text"),
         true,
         {{"textTitles", QT_TRANSLATE_NOOP("ExportDialog", "&Tabbed title text")},
          {"textPlain", QT_TRANSLATE_NOOP("ExportDialog", "&Unformatted output of all text")},
          {"textTableMultiCsv",
           QT_TRANSLATE_NOOP("ExportDialog",
                             "&Comma delimited (CSV) table of descendants (level numbers)")},
          {"textTableCsv",
           QT_TRANSLATE_NOOP("ExportDialog",
                             "Comma &delimited (CSV) table of children (single level)")},
          {"textTableTab",
           QT_TRANSLATE_NOOP("ExportDialog", "Tab &delimited table of children (&single level)")}}},
        {"quarrix",
         QT_TRANSLATE_NOOP("ExportDialog", "Quar&rix"),
         true,
         {{"oldQuarrix", QT_TRANSLATE_NOOP("ExportDialog", "&Old Quarrix (2.0.x)")},
          {"quarrixSubtree", QT_TRANSLATE_NOOP("ExportDialog", "&Quarrix Subtree")}}},
        {"xml",
         QT_TRANSLATE_NOOP("ExportDialog", "&XML (generic)"),
         true,
         {{"xmlGeneric", nullptr}}},
        {"odf", QT_TRANSLATE_NOOP("ExportDialog", "&ODF Outline"), true, {{"odfText", nullptr}}},
        {"bookmarks",
         QT_TRANSLATE_NOOP("ExportDialog", "Book&marks"),
         true,
         {{"bookmarksHtml", QT_TRANSLATE_NOOP("ExportDialog", "&HTML format bookmarks")},
          {"bookmarksXbel", QT_TRANSLATE_NOOP("ExportDialog", "&XBEL format bookmarks")}}},
        {"opml", QT_TRANSLATE_NOOP("ExportDialog", "O&PML"), true, {{"opml", nullptr}}},
        {"markdown", QT_TRANSLATE_NOOP("ExportDialog", "Mar&kdown"), true, {{"markdown", nullptr}}},
    };
    return table;
}

const ExportTypeInfo *ExportDialog::typeInfo(const QString &typeKey)
{
    // The result points into the static table, so it stays valid for the whole run. An unknown key
    // gives null, which callers have to check.
    for (const ExportTypeInfo &info : types()) {
        if (typeKey == QLatin1String(info.key))
            return &info;
    }
    return nullptr;
}

// The path depends on the stored type: html has six subtypes and leads to the subtype page, while
// xml has one and goes straight to the options. Returning -1 tells QWizard that the page is the
// last one.
int ExportDialog::nextId() const
{
    switch (currentId()) {
    case TypePage: {
        const ExportTypeInfo *info = typeInfo(choices().type);
        return info && info->subtypes.size() > 1 ? SubtypePage : OptionsPage;
    }
    case SubtypePage:
        return OptionsPage;
    default:
        return -1;
    }
}

// QWizard calls this when a page is reached by going forward, so the page can take account of the
// choices made before it.
void ExportDialog::initializePage(int id)
{
    QWizard::initializePage(id);
    switch (id) {
    case TypePage: {
        const ExportTypeInfo *current = typeInfo(choices().type);
        // An unknown or unavailable type has no button, so the first available one takes its
        // place, together with its first subtype. The search result is used unchecked: at least
        // one row must be available.
        if (!current || !current->available) {
            const auto first
                = std::find_if(types().cbegin(), types().cend(),
                               [](const ExportTypeInfo &info) { return info.available; });
            choices().type = QLatin1String(first->key);
            choices().subtype = QLatin1String(first->subtypes.front().key);
            current = &*first;
        }
        // The distance from the start of the table is the row number and so the button id: text,
        // in the second row, gives 1. Setting the check in code does not emit idClicked, so the
        // remembered subtype survives.
        m_typeGroup->button(int(current - types().data()))->setChecked(true);
        break;
    }
    case SubtypePage:
        rebuildSubtypeButtons();
        break;
    case OptionsPage:
        // This has to come first, because applyOptionRules reads the checked scope button, which
        // showChoices sets from the remembered scope.
        showChoices();
        // Fails when no scope is allowed, for example textTableCsv without a selection: the entire
        // tree is barred for that subtype and the other two scopes need a selection.
        if (!applyOptionRules()) {
            // after the page switch has finished: closing in the middle of it
            // would leave the wizard half reset
            QTimer::singleShot(0, this, [this] {
                QMessageBox::warning(this, QStringLiteral("Quarrix"),
                                     tr("Must select nodes prior to export"));
                reject();
            });
        }
        break;
    default:
        break;
    }
}

QWizardPage *ExportDialog::createTypePage()
{
    auto *page = new QWizardPage(this);
    page->setTitle(tr("Choose export format type"));
    auto *layout = new QVBoxLayout(page);
    for (std::size_t row = 0; row < types().size(); ++row) {
        const ExportTypeInfo &info = types()[row];
        // Skipped rows leave gaps in the ids instead of shifting them, so an id still equals the
        // row in types().
        if (!info.available)
            continue;
        auto *button = new QRadioButton(tr(info.label), page);
        layout->addWidget(button);
        m_typeGroup->addButton(button, int(row));
    }
    layout->addStretch();
    // Subtype keys belong to one type, so a click on a type also resets the subtype to that type's
    // first one. Otherwise the old key would not match the new type.
    connect(m_typeGroup, &QButtonGroup::idClicked, this, [](int id) {
        const ExportTypeInfo &info = types().at(std::size_t(id));
        choices().type = QLatin1String(info.key);
        choices().subtype = QLatin1String(info.subtypes.front().key);
    });
    return page;
}

QWizardPage *ExportDialog::createSubtypePage()
{
    auto *page = new QWizardPage(this);
    page->setTitle(tr("Choose export format subtype"));
    m_subtypeLayout = new QVBoxLayout(page);
    // The stretch stays last, because rebuildSubtypeButtons inserts its buttons in front of it, at
    // positions from 0 upwards.
    m_subtypeLayout->addStretch();
    connect(m_subtypeGroup, &QButtonGroup::idClicked, this, [](int id) {
        if (const ExportTypeInfo *info = typeInfo(choices().type))
            choices().subtype = QLatin1String(info->subtypes.at(std::size_t(id)).key);
    });
    return page;
}

QWizardPage *ExportDialog::createOptionsPage()
{
    auto *page = new QWizardPage(this);
    page->setTitle(tr("Choose export options"));
    auto *layout = new QVBoxLayout(page);
    // radioGroup numbers the buttons from 0 in label order, and the id is cast straight to Scope,
    // so the labels must follow the order of that enum.
    layout->addWidget(dialogparts::radioGroup(
        tr("What to Export"), {tr("&Entire tree"), tr("Selected &branches"), tr("Selected &nodes")},
        m_whatGroup, page));
    connect(m_whatGroup, &QButtonGroup::idClicked, this, [this](int id) {
        choices().what = ExportOptions::Scope(id);
        applyOptionRules();
    });

    auto *other = new QGroupBox(tr("Other Options"), page);
    auto *otherLayout = new QVBoxLayout(other);
    m_includeRoot = new QCheckBox(tr("&Include root nodes"), other);
    m_openOnly = new QCheckBox(tr("&Only open node children"), other);
    m_addHeader = new QCheckBox(tr("Include &print header && footer"), other);
    otherLayout->addWidget(m_includeRoot);
    otherLayout->addWidget(m_openOnly);
    otherLayout->addWidget(m_addHeader);
    m_numColumns = new QSpinBox(other);
    m_numColumns->setRange(1, 9);
    m_numColumns->setMaximumWidth(40);
    m_numColumnsLabel = new QLabel(tr("&Columns"), other);
    otherLayout->addLayout(labelledBox(m_numColumns, m_numColumnsLabel));
    m_navLevels = new QSpinBox(other);
    m_navLevels->setRange(1, 9);
    m_navLevelsLabel = new QLabel(tr("Navigation pane &levels"), other);
    otherLayout->addLayout(labelledBox(m_navLevels, m_navLevelsLabel));
    layout->addWidget(other);
    layout->addStretch();

    // toggled and valueChanged also fire when code sets a box. m_applyingRules filters those
    // changes out, so they are not remembered as the user's own.
    connect(m_includeRoot, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_applyingRules)
            choices().includeRoot = checked;
    });
    connect(m_openOnly, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_applyingRules)
            choices().openOnly = checked;
    });
    connect(m_addHeader, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_applyingRules)
            choices().addHeader = checked;
    });
    connect(m_numColumns, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (!m_applyingRules)
            choices().numColumns = value;
    });
    connect(m_navLevels, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (!m_applyingRules)
            choices().navPaneLevels = value;
    });
    return page;
}

void ExportDialog::rebuildSubtypeButtons()
{
    // Deleting a button also takes it out of the group and the layout, so the ids can start from 0
    // again. The group's own list shrinks meanwhile, hence the separate list.
    const QList<QAbstractButton *> oldButtons = m_subtypeGroup->buttons();
    qDeleteAll(oldButtons);
    const ExportTypeInfo *info = typeInfo(choices().type);
    if (!info)
        return;
    QWidget *subtypePage = page(SubtypePage);
    for (std::size_t i = 0; i < info->subtypes.size(); ++i) {
        const ExportSubtypeInfo &subtype = info->subtypes[i];
        auto *button = new QRadioButton(tr(subtype.label), subtypePage);
        m_subtypeLayout->insertWidget(int(i), button);
        m_subtypeGroup->addButton(button, int(i));
        if (choices().subtype == QLatin1String(subtype.key))
            button->setChecked(true);
    }
    // The remembered subtype is not one of this type's keys. The first one is checked and also
    // stored by hand, because setChecked does not trigger the idClicked handler.
    if (!m_subtypeGroup->checkedButton()) {
        m_subtypeGroup->button(0)->setChecked(true);
        choices().subtype = QLatin1String(info->subtypes.front().key);
    }
}

ExportChoices ExportDialog::effectiveChoices()
{
    // Working on a copy keeps the remembered values. With 3 columns remembered for htmlSingle,
    // textTitles gets 1 here, and going back to htmlSingle gives 3 again.
    ExportChoices chosen = choices();
    const QString &subtype = chosen.subtype;
    const bool rootAndOpen = chosen.what != ExportOptions::Scope::SelectedNodes
                             && among(subtype, {"htmlSingle", "htmlNavSingle", "textTitles",
                                                "textPlain", "textTableMultiCsv"});
    // With htmlPages, a remembered includeRoot of false becomes true and openOnly becomes false.
    // The same happens to htmlSingle when the scope is selected nodes.
    if (!rootAndOpen) {
        // the tables of children have no root level that could be included
        chosen.includeRoot = !among(subtype, {"textTableCsv", "textTableTab"});
        chosen.openOnly = false;
    }
    if (!among(subtype, {"htmlSingle", "htmlNavSingle", "htmlTables"}))
        chosen.addHeader = false;
    if (subtype != QLatin1String("htmlSingle"))
        chosen.numColumns = 1;
    return chosen;
}

void ExportDialog::showChoices()
{
    const QScopedValueRollback<bool> applying(m_applyingRules, true);
    const ExportChoices chosen = choices();
    m_whatGroup->button(int(chosen.what))->setChecked(true);
    m_includeRoot->setChecked(chosen.includeRoot);
    m_openOnly->setChecked(chosen.openOnly);
    m_addHeader->setChecked(chosen.addHeader);
    m_numColumns->setValue(chosen.numColumns);
    m_navLevels->setValue(chosen.navPaneLevels);
}

bool ExportDialog::applyOptionRules()
{
    ExportChoices &chosen = choices();
    const QString &subtype = chosen.subtype;
    // The index is the scope id: entire tree, branches, nodes. With a selection, textTableCsv
    // gives false, true, true and htmlPages gives true, true, false; without one, htmlSingle gives
    // true, false, false.
    const bool allowed[] = {
        !among(subtype, {"textTableCsv", "textTableTab", "quarrixSubtree"}),
        m_selectionAvailable && !among(subtype, {"htmlLiveLink"}),
        m_selectionAvailable
            && !among(subtype, {"htmlNavSingle", "htmlPages", "htmlTables", "htmlLiveLink",
                                "textTableMultiCsv"}),
    };
    for (int i = 0; i < int(std::size(allowed)); ++i)
        m_whatGroup->button(i)->setEnabled(allowed[i]);
    const int checked = m_whatGroup->checkedId();
    // A barred scope gives way to the first allowed one, so selected nodes with htmlPages turns
    // into the entire tree. Unlike the forced box values below, this change is remembered, and it
    // is stored by hand because setChecked does not run the click handler.
    if (checked < 0 || !allowed[checked]) {
        const bool *first = std::find(std::begin(allowed), std::end(allowed), true);
        if (first == std::end(allowed))
            return false;
        const int id = int(first - std::begin(allowed));
        m_whatGroup->button(id)->setChecked(true);
        chosen.what = ExportOptions::Scope(id);
    }

    // Without this guard the handlers would write the forced values set below into the shared
    // choices. The scope has to be settled before this point, as effectiveChoices depends on it.
    const QScopedValueRollback<bool> applying(m_applyingRules, true);
    const ExportChoices effective = effectiveChoices();
    // Must stay the same test as in effectiveChoices; otherwise a box could be open to the user
    // while its value is forced.
    const bool rootAndOpen = chosen.what != ExportOptions::Scope::SelectedNodes
                             && among(subtype, {"htmlSingle", "htmlNavSingle", "textTitles",
                                                "textPlain", "textTableMultiCsv"});
    m_includeRoot->setEnabled(rootAndOpen);
    m_includeRoot->setChecked(effective.includeRoot);
    m_openOnly->setEnabled(rootAndOpen);
    m_openOnly->setChecked(effective.openOnly);

    const bool header = among(subtype, {"htmlSingle", "htmlNavSingle", "htmlTables"});
    m_addHeader->setEnabled(header);
    m_addHeader->setChecked(effective.addHeader);

    const bool columns = subtype == QLatin1String("htmlSingle");
    // Columns and pane levels are hidden when they do not apply, whereas the check boxes are only
    // disabled. The level count is not set here because no subtype forces it.
    m_numColumns->setVisible(columns);
    m_numColumnsLabel->setVisible(columns);
    m_numColumns->setValue(effective.numColumns);
    const bool navLevels = subtype == QLatin1String("htmlNavSingle");
    m_navLevels->setVisible(navLevels);
    m_navLevelsLabel->setVisible(navLevels);
    return true;
}
