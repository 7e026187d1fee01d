#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QString>

class FontPage;
class Options;
class QTabWidget;

// One font option as a font page edits it, in place of the print settings
// the page was made for.
struct CustomFontData
{
    // Starts from the option's font, or the default font when it is empty.
    CustomFontData(const QString &optionName, const QFont &defaultFont, const Options *options);

    // Stores the font in the option, empty for the default; true when that
    // changed the option.
    bool recordChanges(Options &options) const;

    QString optionName;
    QFont defaultFont;
    bool useDefaultFont = true;
    QFont mainFont;
};

// "Customize Fonts": the application font and the fonts of the tree, output
// and editor views. Applying stores the changed fonts and asks for them to be
// put in use with updateRequired.
class CustomFontDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomFontDialog)

public:
    // systemFont is the application font the program started with.
    explicit CustomFontDialog(const QFont &systemFont, QWidget *parent = nullptr);
    ~CustomFontDialog() override;

    void applyChanges();
    void accept() override;

    QTabWidget *tabs() const { return m_tabs; }
    FontPage *page(int index) const { return m_pages.at(std::size_t(index)); }

signals:
    void updateRequired();

private:
    // the views follow the application font unless they have their own
    void updateTabDefault(int index);

    QFont m_systemFont;
    std::vector<std::unique_ptr<CustomFontData>> m_data;
    std::vector<FontPage *> m_pages;
    QTabWidget *m_tabs = nullptr;
};
