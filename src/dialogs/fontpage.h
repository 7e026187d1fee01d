#pragma once

#include <optional>

#include <QFont>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;

// The font settings a FontPage edits, lent by reference: the print settings
// lend theirs, the font options a stand-in of their own.
struct FontPageData
{
    bool &useDefaultFont;
    QFont &mainFont;
    const QFont &defaultFont;
};

// Picks a font by family, style and size, or the default font.
class FontPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontPage)

public:
    explicit FontPage(FontPageData data,
                      const QString &defaultLabel = QString(),
                      QWidget *parent = nullptr);

    // none while the family, style or size is empty
    std::optional<QFont> readFont() const;
    // True when the settings changed.
    bool saveChanges();
    // Shows the font in the selectors; the page's own font stays.
    void setFont(const QFont &font);

    QCheckBox *defaultCheck = nullptr;

    QGroupBox *fontGroup() const { return m_fontGroup; }
    QListWidget *familyList() const { return m_familyList; }
    QListWidget *styleList() const { return m_styleList; }
    QListWidget *sizeList() const { return m_sizeList; }
    QLineEdit *familyEdit() const { return m_familyEdit; }
    QLineEdit *styleEdit() const { return m_styleEdit; }
    QLineEdit *sizeEdit() const { return m_sizeEdit; }
    QLineEdit *sampleEdit() const { return m_sample; }

private:
    void changeDefault(bool useDefault);
    void fillStyles(const QString &family, const QString &preferred);
    void fillSizes(const QString &family, const QString &preferred);
    void updateSample();
    QStringList selection() const;

    FontPageData m_data;
    QGroupBox *m_fontGroup;
    QListWidget *m_familyList;
    QListWidget *m_styleList;
    QListWidget *m_sizeList;
    QLineEdit *m_familyEdit;
    QLineEdit *m_styleEdit;
    QLineEdit *m_sizeEdit;
    QLineEdit *m_sample;
    QFont m_savedFont;
    // family, style and size as the stored font showed; a selection equal to
    // it is no change even where QFont would compare unequal
    QStringList m_storedSelection;
    bool m_filling = false;
};
