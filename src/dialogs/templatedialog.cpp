/*
 * Builds a pick list from template files found on disk. findItems does this without a window: it
 * parses the file names, drops repeated entries and other languages, then sorts. The constructor
 * keeps the result in m_items and adds one list row per entry in the same order, so the current
 * row is also the index by which selectedPath and selectedName find the chosen entry. Sorting or
 * filtering the list widget alone would break that link.
 */
#include "dialogs/templatedialog.h"

#include <algorithm>
#include <climits>
#include <set>

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/globalref.h"

QString TemplateItem::displayName() const
{
    return QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
}

std::vector<TemplateItem>
TemplateFileDialog::findItems(const QStringList &searchPaths, const QString &lang, bool addDefault)
{
    // The letters between the digits and the first underscore are the language code and may be
    // missing: "10_Plain" gives 10, no code and "Plain". A name such as "Notes" does not match and
    // stays whole as an unnumbered entry.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)([A-Za-z]*?)_(.*)$"));
    std::vector<TemplateItem> items;
    std::set<std::pair<QString, QString>> seen;
    for (const QString &dirPath : searchPaths) {
        const QDir dir(dirPath);
        const QStringList files
            = dir.entryList({QStringLiteral("*.qrrx")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &file : files) {
            TemplateItem item;
            item.path = dir.absoluteFilePath(file);
            // Cuts off the five characters of ".qrrx".
            const QString base = file.left(file.size() - 5);
            const QRegularExpressionMatch match = pattern.match(base);
            if (match.hasMatch()) {
                bool ok = false;
                item.number = match.captured(1).toInt(&ok);
                item.numbered = true;
                if (!ok)
                    item.number = INT_MAX; // too many digits to sort by
                item.langCode = match.captured(2);
                item.name = match.captured(3);
            } else {
                item.name = base;
            }
            // the first directory that has an entry wins
            if (seen.insert({item.displayName(), item.langCode}).second)
                items.push_back(std::move(item));
        }
    }
    std::set<QString> codes;
    for (const TemplateItem &item : items)
        codes.insert(item.langCode);
    // With one code shared by all entries there is nothing to choose between, so the list stays
    // whole whatever lang says. A missing code counts as a code of its own here.
    if (codes.size() > 1) {
        QString chosen = lang.left(2);
        // An empty lang would match the entries without a code, so it needs its own test to reach
        // the fallback.
        if (!codes.count(chosen) || chosen.isEmpty())
            chosen = QStringLiteral("en");
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&chosen](const TemplateItem &item) {
                                       return !item.langCode.isEmpty() && item.langCode != chosen;
                                   }),
                    items.end());
    }
    if (addDefault) {
        TemplateItem item;
        // Numbers read from file names are not negative, so -1 sorts this entry to the top.
        item.number = -1;
        item.numbered = true;
        item.name = tr("Default - Single Line Text");
        items.push_back(std::move(item));
    }
    // unnumbered names come after all numbered ones
    std::stable_sort(items.begin(), items.end(), [](const TemplateItem &a, const TemplateItem &b) {
        if (a.numbered != b.numbered)
            return a.numbered;
        // Unnumbered entries share the number 0, so between two of them the names decide.
        if (a.number != b.number)
            return a.number < b.number;
        return a.displayName() < b.displayName();
    });
    return items;
}

TemplateFileDialog::TemplateFileDialog(const QString &title,
                                       const QString &heading,
                                       const QStringList &searchPaths,
                                       bool addDefault,
                                       QWidget *parent)
    : QDialog(parent)
    , m_items(findItems(searchPaths, globalref::lang, addDefault))
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto *topLayout = new QVBoxLayout(this);
    auto *box = new QGroupBox(heading, this);
    topLayout->addWidget(box);
    auto *boxLayout = new QVBoxLayout(box);
    m_list = new QListWidget(box);
    boxLayout->addWidget(m_list);
    for (const TemplateItem &item : m_items)
        m_list->addItem(item.displayName());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okButton = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    m_okButton->setDefault(true);
    // An empty list leaves nothing to accept, so only Cancel works then.
    m_okButton->setEnabled(m_list->count() > 0);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    topLayout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
}

QString TemplateFileDialog::selectedPath() const
{
    // The row is -1 when the list is empty, which gives the same empty path as the default entry.
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_items.size()) ? m_items[std::size_t(row)].path : QString();
}

QString TemplateFileDialog::selectedName() const
{
    // Returns the name with its underscores, not the text shown in the list.
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_items.size()) ? m_items[std::size_t(row)].name : QString();
}
