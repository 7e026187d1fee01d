/*
 * Lets the user pick a font through three columns, each a line edit above a list, and writes the
 * choice into settings held by reference. The line edits hold the choice: list clicks copy their
 * text into them, and readFont, the sample and the change test read the edits. A new family
 * refills the style and size lists, and m_filling mutes the list handlers while code does the
 * selecting. The settings stay as they are until saveChanges is called.
 */
#include "dialogs/fontpage.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The label's shortcut moves the focus to the buddy. It is passed apart from the edit because the
// family and style edits are read-only, so their shortcuts go to the lists, while the size
// shortcut goes to the edit.
QVBoxLayout *fontColumn(const QString &title, QLineEdit *edit, QListWidget *list, QWidget *buddy)
{
    auto *layout = new QVBoxLayout;
    auto *label = new QLabel(title, edit->parentWidget());
    label->setBuddy(buddy);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(list);
    return layout;
}

// Selects the entry with that text; none when it is missing.
bool selectText(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    list->setCurrentItem(found.isEmpty() ? nullptr : found.front());
    if (!found.isEmpty())
        list->scrollToItem(found.front());
    return !found.isEmpty();
}

int pointSizeOf(const QFont &font)
{
    // pointSize() is -1 for a font whose size was set in pixels; QFontInfo then gives the size in
    // points.
    return font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
}

} // namespace

FontPage::FontPage(FontPageData data, const QString &defaultLabel, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_fontGroup(new QGroupBox(tr("Select Font"), this))
    , m_familyList(new QListWidget(m_fontGroup))
    , m_styleList(new QListWidget(m_fontGroup))
    , m_sizeList(new QListWidget(m_fontGroup))
    , m_familyEdit(new QLineEdit(m_fontGroup))
    , m_styleEdit(new QLineEdit(m_fontGroup))
    , m_sizeEdit(new QLineEdit(m_fontGroup))
{
    auto *top = new QVBoxLayout(this);
    auto *defaultBox = new QGroupBox(tr("Default Font"), this);
    defaultCheck = new QCheckBox(
        defaultLabel.isEmpty() ? tr("&Use Quarrix output view font") : defaultLabel, defaultBox);
    (new QVBoxLayout(defaultBox))->addWidget(defaultCheck);
    top->addWidget(defaultBox);

    m_familyEdit->setReadOnly(true);
    m_styleEdit->setReadOnly(true);
    // An empty field or a 0 still passes as unfinished input, so readFont checks the number again.
    m_sizeEdit->setValidator(new QIntValidator(1, 512, m_sizeEdit));
    QStringList families = QFontDatabase().families();
    std::sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_familyList->addItems(families);
    auto *columns = new QHBoxLayout(m_fontGroup);
    columns->addLayout(fontColumn(tr("&Font"), m_familyEdit, m_familyList, m_familyList), 30);
    columns->addLayout(fontColumn(tr("Font st&yle"), m_styleEdit, m_styleList, m_styleList), 25);
    columns->addLayout(fontColumn(tr("Si&ze"), m_sizeEdit, m_sizeList, m_sizeEdit), 10);
    top->addWidget(m_fontGroup);

    auto *sampleBox = new QGroupBox(tr("Sample"), this);
    m_sample = new QLineEdit(QStringLiteral("AaBbCcDdEeFfGg...TtUuVvWvXxYyZz"), sampleBox);
    m_sample->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(sampleBox))->addWidget(m_sample);
    top->addWidget(sampleBox);

    connect(m_familyList, &QListWidget::currentTextChanged, this, [this](const QString &family) {
        if (m_filling || family.isEmpty())
            return;
        // Refilling the lists changes their current items. Without the flag the style and size
        // handlers would run halfway, on the new family mixed with the old style or size.
        m_filling = true;
        m_familyEdit->setText(family);
        // The present style and size are passed as preferences, so they survive when the new
        // family has them.
        fillStyles(family, m_styleEdit->text());
        fillSizes(family, m_sizeEdit->text());
        m_filling = false;
        updateSample();
    });
    connect(m_styleList, &QListWidget::currentTextChanged, this, [this](const QString &style) {
        if (m_filling || style.isEmpty())
            return;
        m_styleEdit->setText(style);
        updateSample();
    });
    connect(m_sizeList, &QListWidget::currentTextChanged, this, [this](const QString &size) {
        if (m_filling || size.isEmpty())
            return;
        m_sizeEdit->setText(size);
        updateSample();
    });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, [this](const QString &size) {
        // Muted, so that the matching list item does not write its text back into the edit being
        // typed in.
        m_filling = true;
        selectText(m_sizeList, size);
        m_filling = false;
        updateSample();
    });

    m_savedFont = m_data.mainFont;
    setFont(m_data.mainFont);
    // Taken before changeDefault can put the default font into the selectors, so that saveChanges
    // compares with the stored main font.
    m_storedSelection = selection();
    defaultCheck->setChecked(m_data.useDefaultFont);
    // The check box is connected after this, so its first state has to be applied by hand.
    if (m_data.useDefaultFont)
        changeDefault(true);
    connect(defaultCheck, &QCheckBox::toggled, this, &FontPage::changeDefault);
}

std::optional<QFont> FontPage::readFont() const
{
    const QString family = m_familyEdit->text();
    const QString style = m_styleEdit->text();
    bool ok = false;
    const int size = m_sizeEdit->text().toInt(&ok);
    if (family.isEmpty() || style.isEmpty() || !ok || size < 1)
        return std::nullopt;
    return QFontDatabase().font(family, style, size);
}

// Returns false and leaves the settings alone when the default was in use and still is, when the
// choice is incomplete, or when an own font was in use and the three texts are unchanged. Leaving
// the default counts as a change even if the texts match the stored ones.
bool FontPage::saveChanges()
{
    if (defaultCheck->isChecked()) {
        if (m_data.useDefaultFont)
            return false;
        m_data.useDefaultFont = true;
        m_data.mainFont = m_data.defaultFont;
        return true;
    }
    const std::optional<QFont> font = readFont();
    if (!font || (!m_data.useDefaultFont && selection() == m_storedSelection))
        return false;
    m_data.useDefaultFont = false;
    m_data.mainFont = *font;
    return true;
}

void FontPage::setFont(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    const QString size = QString::number(pointSizeOf(font));
    m_filling = true;
    if (selectText(m_familyList, family))
        m_familyList->scrollToItem(m_familyList->currentItem(), QAbstractItemView::PositionAtTop);
    m_familyEdit->setText(family);
    fillStyles(family, QFontDatabase().styleString(font));
    fillSizes(family, size);
    // fillSizes puts the first listed size into the edit when the wanted one is missing, so the
    // real size is written again: with 8, 10 and 12 listed, 11 would otherwise turn into 8.
    m_sizeEdit->setText(size);
    selectText(m_sizeList, size);
    m_filling = false;
    updateSample();
}

void FontPage::changeDefault(bool useDefault)
{
    if (useDefault) {
        // The choice is kept before the default overwrites the selectors, so unticking the box
        // brings it back. An incomplete choice leaves the earlier saved font in place.
        if (const std::optional<QFont> font = readFont())
            m_savedFont = *font;
        setFont(m_data.defaultFont);
    } else {
        setFont(m_savedFont);
    }
    m_fontGroup->setEnabled(!useDefault);
}

void FontPage::fillStyles(const QString &family, const QString &preferred)
{
    m_styleList->clear();
    m_styleList->addItems(QFontDatabase().styles(family));
    // Falls back to the first style; a family with none leaves the edit empty, and readFont then
    // returns nothing.
    if (!selectText(m_styleList, preferred) && m_styleList->count() > 0)
        m_styleList->setCurrentRow(0);
    m_styleEdit->setText(m_styleList->currentItem() ? m_styleList->currentItem()->text()
                                                    : QString());
}

void FontPage::fillSizes(const QString &family, const QString &preferred)
{
    m_sizeList->clear();
    for (const int size : QFontDatabase().pointSizes(family))
        m_sizeList->addItem(QString::number(size));
    if (!selectText(m_sizeList, preferred) && m_sizeList->count() > 0)
        m_sizeList->setCurrentRow(0);
    // A family without listed sizes keeps the preferred size, unlike the style, which is cleared.
    m_sizeEdit->setText(m_sizeList->currentItem() ? m_sizeList->currentItem()->text() : preferred);
}

void FontPage::updateSample()
{
    if (const std::optional<QFont> font = readFont())
        m_sample->setFont(*font);
    m_sample->setFixedHeight(m_sample->sizeHint().height() * 2);
}

QStringList FontPage::selection() const
{
    return {m_familyEdit->text(), m_styleEdit->text(), m_sizeEdit->text()};
}
