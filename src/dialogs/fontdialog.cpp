/*
 * Edits four font options, one tab each, and stores them on Apply or OK. Each tab pairs a
 * CustomFontData, which reads and writes the option, with a FontPage that edits it; tabs, m_data
 * and m_pages share one index, with the application font at 0. Switching to a view's tab first
 * refreshes its default font from the application page. applyChanges collects the changed pages,
 * writes the option file once and then emits updateRequired.
 */
#include "dialogs/fontdialog.h"

#include <optional>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "dialogs/dialogparts.h"
#include "dialogs/fontpage.h"
#include "settings/options.h"

CustomFontData::CustomFontData(const QString &optionName,
                               const QFont &defaultFont,
                               const Options *options)
    : optionName(optionName)
    , defaultFont(defaultFont)
    , mainFont(defaultFont)
{
    const QString text = options ? options->stringValue(optionName) : QString();
    QFont font = defaultFont;
    // The text is parsed into a copy, so when it is empty or cannot be read as a font, mainFont
    // keeps the default and useDefaultFont stays true.
    if (!text.isEmpty() && font.fromString(text)) {
        mainFont = font;
        useDefaultFont = false;
    }
}

bool CustomFontData::recordChanges(Options &options) const
{
    return options.changeValue(optionName, useDefaultFont ? QString() : mainFont.toString());
}

CustomFontDialog::CustomFontDialog(const QFont &systemFont, QWidget *parent)
    : QDialog(parent)
    , m_systemFont(systemFont)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Customize Fonts"));
    auto *topLayout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setUsesScrollButtons(false);
    topLayout->addWidget(m_tabs);

    struct Tab
    {
        QString title;
        const char *option;
        QString defaultLabel;
    };
    const QString useAppFont = tr("&Use app default font");
    const Tab tabs[] = {
        {tr("App Default Font"), "AppFont", tr("&Use system default font")},
        {tr("Tree View Font"), "TreeFont", useAppFont},
        {tr("Output View Font"), "OutputFont", useAppFont},
        {tr("Editor View Font"), "EditorFont", useAppFont},
    };
    const QFont documentFont = QTextDocument().defaultFont();
    for (const Tab &tab : tabs) {
        // m_data is empty only on the first pass, so the application tab defaults to the system
        // font and the three view tabs to the document font.
        const QFont &defaultFont = m_data.empty() ? m_systemFont : documentFont;
        // Each entry is allocated on its own so that its address stays the same while the vector
        // grows; the pages refer to this data.
        m_data.push_back(std::make_unique<CustomFontData>(QLatin1String(tab.option), defaultFont,
                                                          globalref::miscOptions));
        CustomFontData &data = *m_data.back();
        auto *page
            = new FontPage(FontPageData{data.useDefaultFont, data.mainFont, data.defaultFont},
                           tab.defaultLabel, m_tabs);
        m_tabs->addTab(page, tab.title);
        m_pages.push_back(page);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &CustomFontDialog::updateTabDefault);

    auto *buttons = new QHBoxLayout;
    topLayout->addLayout(buttons);
    buttons->addStretch();
    auto *okButton = new QPushButton(tr("&OK"), this);
    buttons->addWidget(okButton);
    auto *applyButton = new QPushButton(tr("&Apply"), this);
    applyButton->setAutoDefault(false);
    buttons->addWidget(applyButton);
    auto *cancelButton = new QPushButton(tr("&Cancel"), this);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(cancelButton);
    connect(okButton, &QPushButton::clicked, this, &CustomFontDialog::accept);
    connect(applyButton, &QPushButton::clicked, this, &CustomFontDialog::applyChanges);
    connect(cancelButton, &QPushButton::clicked, this, &CustomFontDialog::reject);
}

// Members are destroyed before QDialog deletes its child widgets, so the pages have to go first,
// while m_data still exists.
CustomFontDialog::~CustomFontDialog()
{
    // the pages refer to the font data
    delete m_tabs;
}

void CustomFontDialog::updateTabDefault(int index)
{
    // Index 0 is the application font, which does not follow another tab, and -1 means there is no
    // current tab.
    if (index <= 0 || std::size_t(index) >= m_pages.size())
        return;
    FontPage *appPage = m_pages.front();
    CustomFontData &data = *m_data[std::size_t(index)];
    // Uses what the application page shows now, even if it has not been applied. If that page
    // yields no font, the former default stays.
    if (appPage->defaultCheck->isChecked()) {
        data.defaultFont = m_systemFont;
    } else if (const std::optional<QFont> appFont = appPage->readFont()) {
        data.defaultFont = *appFont;
    }
    FontPage *page = m_pages[std::size_t(index)];
    // A page with its own font keeps it; only one set to follow the default shows the new font.
    if (page->defaultCheck->isChecked()) {
        data.mainFont = data.defaultFont;
        page->setFont(data.defaultFont);
    }
}

void CustomFontDialog::applyChanges()
{
    Options *misc = globalref::miscOptions;
    bool changed = false;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // The order matters: saveChanges first brings the page's edits into the data, and
        // recordChanges then stores that data. A page without changes is skipped.
        if (m_pages[i]->saveChanges() && misc && m_data[i]->recordChanges(*misc))
            changed = true;
    }
    // changed can be true only if misc was not null, which is why misc can be dereferenced below.
    if (!changed)
        return;
    // The file is written before the signal, so receivers run after the options have been saved.
    dialogparts::writeOptionFile(*misc, this);
    emit updateRequired();
}

void CustomFontDialog::accept()
{
    applyChanges();
    QDialog::accept();
}
