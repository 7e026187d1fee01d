/*
 * Edits a working copy of the toolbar layout and writes it back on request. loadToolbars fills
 * m_toolbars from the options, and the edit slots change that copy first, then rebuild the list
 * from it and call setModified. The widgets only mirror m_toolbars, with the toolbar combo's index
 * choosing the list being edited. While m_loading is set, changes to the size and quantity widgets
 * do not count as edits. apply stores the copy and calls the update function, and accept does so
 * only if changes are pending.
 */
#include "dialogs/toolbardialog.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "dialogs/dialogparts.h"
#include "model/jsonvalue.h"
#include "settings/options.h"

namespace {

// The two sizes that apply writes. A stored 24 therefore loads as large and is written back as 32
// at the next apply.
constexpr int smallIconSize = 16;
constexpr int largeIconSize = 32;
// stored sizes from here on show as large icons
constexpr int largeIconLimit = 24;
// Upper end of the quantity box.
constexpr int maxToolbars = 20;

} // namespace

CustomToolbarDialog::CustomToolbarDialog(const commandset::ActionMap &allActions,
                                         std::function<void()> updateFunction,
                                         QWidget *parent)
    : QDialog(parent)
    , m_allActions(allActions)
    , m_updateFunction(std::move(updateFunction))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Customize Toolbars"));
    auto *topLayout = new QVBoxLayout(this);

    auto *generalLayout = new QHBoxLayout;
    topLayout->addLayout(generalLayout);
    auto *sizeBox = new QGroupBox(tr("Toolbar &Size"), this);
    generalLayout->addWidget(sizeBox);
    m_sizeCombo = new QComboBox(sizeBox);
    m_sizeCombo->addItems({tr("Small Icons"), tr("Large Icons")});
    (new QVBoxLayout(sizeBox))->addWidget(m_sizeCombo);
    auto *quantityBox = new QGroupBox(tr("Toolbar Quantity"), this);
    generalLayout->addWidget(quantityBox);
    auto *quantityLayout = new QHBoxLayout(quantityBox);
    m_quantityBox = new QSpinBox(quantityBox);
    m_quantityBox->setRange(0, maxToolbars);
    quantityLayout->addWidget(m_quantityBox);
    auto *quantityLabel = new QLabel(tr("&Toolbars"), quantityBox);
    quantityLabel->setBuddy(m_quantityBox);
    quantityLayout->addWidget(quantityLabel);

    auto *toolsLayout = new QHBoxLayout;
    topLayout->addLayout(toolsLayout);
    auto *availableBox = new QGroupBox(tr("A&vailable Commands"), this);
    toolsLayout->addWidget(availableBox);
    auto *availableLayout = new QVBoxLayout(availableBox);
    m_menuCombo = new QComboBox(availableBox);
    // fillAvailableList uses the combo's row as an index into menuNames(), so the rows must keep
    // that order.
    for (const auto &entry : dialogparts::menuNames())
        m_menuCombo->addItem(entry.second);
    availableLayout->addWidget(m_menuCombo);
    m_availableList = new QListWidget(availableBox);
    availableLayout->addWidget(m_availableList);

    auto *moveLayout = new QVBoxLayout;
    toolsLayout->addLayout(moveLayout);
    moveLayout->addStretch();
    m_addButton = new QPushButton(QStringLiteral(">>"), this);
    // Push buttons in a dialog are auto-default, which lets Enter click them. It is switched off
    // for each button except OK, so that Enter does not edit a toolbar or discard the changes by
    // accident.
    m_addButton->setAutoDefault(false);
    moveLayout->addWidget(m_addButton);
    m_removeButton = new QPushButton(QStringLiteral("<<"), this);
    m_removeButton->setAutoDefault(false);
    moveLayout->addWidget(m_removeButton);
    moveLayout->addStretch();

    auto *toolbarBox = new QGroupBox(tr("Tool&bar Commands"), this);
    toolsLayout->addWidget(toolbarBox);
    auto *toolbarLayout = new QVBoxLayout(toolbarBox);
    m_toolbarCombo = new QComboBox(toolbarBox);
    toolbarLayout->addWidget(m_toolbarCombo);
    m_toolbarList = new QListWidget(toolbarBox);
    toolbarLayout->addWidget(m_toolbarList);
    auto *upDownLayout = new QHBoxLayout;
    toolbarLayout->addLayout(upDownLayout);
    m_upButton = new QPushButton(tr("Move &Up"), toolbarBox);
    m_upButton->setAutoDefault(false);
    upDownLayout->addWidget(m_upButton);
    m_downButton = new QPushButton(tr("Move &Down"), toolbarBox);
    m_downButton->setAutoDefault(false);
    upDownLayout->addWidget(m_downButton);

    auto *buttonLayout = new QHBoxLayout;
    topLayout->addLayout(buttonLayout);
    auto *restoreButton = new QPushButton(tr("&Restore Defaults"), this);
    restoreButton->setAutoDefault(false);
    buttonLayout->addWidget(restoreButton);
    buttonLayout->addStretch();
    auto *okButton = new QPushButton(tr("&OK"), this);
    buttonLayout->addWidget(okButton);
    m_applyButton = new QPushButton(tr("&Apply"), this);
    m_applyButton->setAutoDefault(false);
    buttonLayout->addWidget(m_applyButton);
    auto *cancelButton = new QPushButton(tr("&Cancel"), this);
    cancelButton->setAutoDefault(false);
    buttonLayout->addWidget(cancelButton);

    // Both run before the signals are connected, so filling the widgets for the first time does
    // not call the slots below.
    fillAvailableList();
    loadToolbars(false);

    // Loading sets this combo from code as well, for instance on Restore Defaults, and that must
    // not pass for an edit by the user.
    connect(m_sizeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_loading)
            setModified();
    });
    connect(m_quantityBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CustomToolbarDialog::changeQuantity);
    connect(m_menuCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CustomToolbarDialog::fillAvailableList);
    connect(m_toolbarCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { fillToolbarList(); });
    connect(m_toolbarList, &QListWidget::currentRowChanged, this,
            &CustomToolbarDialog::updateButtons);
    connect(m_addButton, &QPushButton::clicked, this, &CustomToolbarDialog::addEntry);
    connect(m_removeButton, &QPushButton::clicked, this, &CustomToolbarDialog::removeEntry);
    connect(m_upButton, &QPushButton::clicked, this, [this] { moveEntry(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { moveEntry(1); });
    connect(restoreButton, &QPushButton::clicked, this, &CustomToolbarDialog::restoreDefaults);
    connect(okButton, &QPushButton::clicked, this, &CustomToolbarDialog::accept);
    connect(m_applyButton, &QPushButton::clicked, this, &CustomToolbarDialog::apply);
    // Cancel drops only the changes made since the last Apply, as those applied earlier are
    // already in the options.
    connect(cancelButton, &QPushButton::clicked, this, &CustomToolbarDialog::reject);
}

// Replaces the working copy with the stored values, or with the default values if defaults is
// true. The options themselves are only read here.
void CustomToolbarDialog::loadToolbars(bool defaults)
{
    const Options *options = globalref::toolbarOptions;
    if (!options)
        return;
    const auto value = [options, defaults](const char *key) {
        const QString name = QLatin1String(key);
        return defaults ? options->getDefaultValue(name) : options->value(name);
    };
    // Setting the quantity box below emits valueChanged, and changeQuantity would then refill the
    // combo from the old m_toolbars. The flag must stay set until the new lists are in place.
    m_loading = true;
    m_sizeCombo->setCurrentIndex(value("ToolbarSize").toInt() < largeIconLimit ? 0 : 1);
    const int quantity = value("ToolbarQuantity").toInt();
    m_quantityBox->setValue(quantity);
    const QVariantList texts = value("ToolbarCommands").toList();
    m_toolbars.clear();
    for (int i = 0; i < quantity; ++i) {
        // value(i) gives an invalid variant past the end of the list, so a quantity larger than
        // the number of stored texts yields empty toolbars. Inside a text, an empty part is a
        // separator: "A,,B" becomes "A", "" and "B".
        const QString text = texts.value(i).toString();
        // an empty text is a toolbar without buttons, not one separator
        m_toolbars.push_back(text.isEmpty() ? QStringList() : text.split(QLatin1Char(',')));
    }
    fillToolbarCombo();
    m_loading = false;
    // Defaults are still unsaved when shown, so they count as a change that needs Apply or OK.
    // Freshly loaded stored values do not.
    if (defaults) {
        setModified();
    } else {
        m_modified = false;
        m_applyButton->setEnabled(false);
    }
}

void CustomToolbarDialog::restoreDefaults()
{
    loadToolbars(true);
}

void CustomToolbarDialog::setModified()
{
    m_modified = true;
    m_applyButton->setEnabled(true);
}

// The command key travels in the item's user data, from which addEntry reads it back, so the
// visible text can be translated freely. The item has no parent until the caller adds it to a
// list, which then owns it. A key without an action is shown as it is.
QListWidgetItem *CustomToolbarDialog::makeItem(const QString &commandKey) const
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::UserRole, commandKey);
    if (commandKey.isEmpty()) {
        item->setText(tr("--Separator--"));
    } else if (const QAction *action = m_allActions.value(commandKey)) {
        item->setIcon(action->icon());
        item->setText(action->toolTip());
    } else {
        item->setText(commandKey);
    }
    return item;
}

// Offers the commands whose category matches the chosen menu. The separator is added last in each
// case, even without keyboard options, so the list is never empty and row 0 can be selected.
void CustomToolbarDialog::fillAvailableList()
{
    m_availableList->clear();
    const std::vector<std::pair<QString, QString>> menus = dialogparts::menuNames();
    const int menu = m_menuCombo->currentIndex();
    const Options *keyboard = globalref::keyboardOptions;
    if (keyboard && menu >= 0 && std::size_t(menu) < menus.size()) {
        for (const auto &item : keyboard->items()) {
            if (item->category() != menus[std::size_t(menu)].first)
                continue;
            // a button needs a picture
            const QAction *action = m_allActions.value(item->name());
            if (action && !action->icon().isNull())
                m_availableList->addItem(makeItem(item->name()));
        }
    }
    m_availableList->addItem(makeItem(QString()));
    m_availableList->setCurrentRow(0);
}

// Rebuilds the combo to match the quantity box and keeps the selection where possible. With the
// third of three toolbars selected, lowering the quantity to 2 clamps index 2 to 1, the new last
// one.
void CustomToolbarDialog::fillToolbarCombo()
{
    const int quantity = m_quantityBox->value();
    const int previous = m_toolbarCombo->currentIndex();
    {
        // Clearing and adding would emit index changes, each refilling the list from a half-built
        // combo. The signals are held back and the list is filled once afterwards.
        const QSignalBlocker blocker(m_toolbarCombo);
        m_toolbarCombo->clear();
        for (int i = 0; i < quantity; ++i)
            m_toolbarCombo->addItem(
                tr("Toolbar {0}").replace(QLatin1String("{0}"), QString::number(i + 1)));
        // std::clamp needs a lower bound that is not above the upper one, so a quantity of 0 is
        // handled apart.
        m_toolbarCombo->setCurrentIndex(quantity > 0 ? std::clamp(previous, 0, quantity - 1) : -1);
    }
    fillToolbarList();
}

// The pointer leads into m_toolbars and is valid only until that vector is resized or refilled. It
// is null when no toolbar is selected.
QStringList *CustomToolbarDialog::currentToolbar()
{
    const int index = m_toolbarCombo->currentIndex();
    if (index < 0 || std::size_t(index) >= m_toolbars.size())
        return nullptr;
    return &m_toolbars[std::size_t(index)];
}

void CustomToolbarDialog::fillToolbarList(int row)
{
    {
        // Row changes during the rebuild would run updateButtons on a partly filled list, so it is
        // called once at the end instead.
        const QSignalBlocker blocker(m_toolbarList);
        m_toolbarList->clear();
        if (const QStringList *toolbar = currentToolbar()) {
            for (const QString &key : *toolbar)
                m_toolbarList->addItem(makeItem(key));
            if (!toolbar->isEmpty())
                m_toolbarList->setCurrentRow(std::clamp(row, 0, int(toolbar->size()) - 1));
        }
    }
    updateButtons();
}

// Enables the buttons that can act on the current row. It must run after each change to the list,
// since the handlers block the signal that would trigger it.
void CustomToolbarDialog::updateButtons()
{
    const QStringList *toolbar = currentToolbar();
    const int count = toolbar ? int(toolbar->size()) : 0;
    const int row = m_toolbarList->currentRow();
    m_addButton->setEnabled(m_quantityBox->value() > 0);
    m_removeButton->setEnabled(count > 0);
    m_upButton->setEnabled(count > 1 && row > 0);
    m_downButton->setEnabled(count > 1 && row >= 0 && row < count - 1);
}

void CustomToolbarDialog::addEntry()
{
    QStringList *toolbar = currentToolbar();
    const QListWidgetItem *chosen = m_availableList->currentItem();
    if (!toolbar || !chosen)
        return;
    // The new entry goes below the current row: with row 1 selected it is inserted at 2 and
    // becomes the current row, so repeated clicks add entries in sequence.
    const int position = toolbar->isEmpty() ? 0 : m_toolbarList->currentRow() + 1;
    toolbar->insert(position, chosen->data(Qt::UserRole).toString());
    fillToolbarList(position);
    setModified();
}

void CustomToolbarDialog::removeEntry()
{
    QStringList *toolbar = currentToolbar();
    const int row = m_toolbarList->currentRow();
    if (!toolbar || row < 0 || row >= toolbar->size())
        return;
    toolbar->removeAt(row);
    // The entry that moves up into the gap becomes current. After removing row 2 of three, the
    // result is row 1, the new last one. For an emptied toolbar this passes -1, which
    // fillToolbarList does not use.
    fillToolbarList(std::min(row, int(toolbar->size()) - 1));
    setModified();
}

// step is -1 for up and 1 for down. A target outside the list leaves everything unchanged, and the
// moved entry stays selected so that it can be moved again.
void CustomToolbarDialog::moveEntry(int step)
{
    QStringList *toolbar = currentToolbar();
    const int row = m_toolbarList->currentRow();
    const int target = row + step;
    if (!toolbar || row < 0 || target < 0 || target >= toolbar->size())
        return;
    toolbar->swapItemsAt(row, target);
    fillToolbarList(target);
    setModified();
}

void CustomToolbarDialog::changeQuantity(int quantity)
{
    if (m_loading)
        return;
    // lists beyond a lowered quantity stay until Apply, so raising it again
    // brings them back
    while (m_toolbars.size() < std::size_t(quantity))
        m_toolbars.emplace_back();
    fillToolbarCombo();
    setModified();
}

void CustomToolbarDialog::apply()
{
    const int quantity = m_quantityBox->value();
    // Here the lists beyond the chosen quantity are finally dropped, so the number of stored texts
    // equals the stored quantity.
    m_toolbars.resize(std::size_t(quantity));
    if (Options *options = globalref::toolbarOptions) {
        options->changeValue(QStringLiteral("ToolbarSize"),
                             m_sizeCombo->currentIndex() == 0 ? smallIconSize : largeIconSize);
        options->changeValue(QStringLiteral("ToolbarQuantity"), quantity);
        QStringList texts;
        // The reverse of the split in loadToolbars, with one comma-separated text per toolbar.
        for (const QStringList &toolbar : m_toolbars)
            texts.append(toolbar.join(QLatin1Char(',')));
        options->changeDataList(QStringLiteral("ToolbarCommands"),
                                JsonValue::fromStringList(texts));
        dialogparts::writeOptionFile(*options, this);
    }
    m_modified = false;
    m_applyButton->setEnabled(false);
    // Comes after the options are changed, so the function finds the new values. An empty function
    // is allowed.
    if (m_updateFunction)
        m_updateFunction();
}

void CustomToolbarDialog::accept()
{
    // After Apply without further edits, OK just closes the dialog and writes nothing again.
    if (m_modified)
        apply();
    QDialog::accept();
}
