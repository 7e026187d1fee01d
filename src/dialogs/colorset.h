#pragma once

#include <vector>

#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QString>

class QComboBox;
class QGroupBox;

// The colour theme of the program: the system palette it started with, the
// theme setting and one current colour per palette role it covers. Made at
// start, when a dark or custom theme is put in use at once.
class ColorSet
{
    Q_DECLARE_TR_FUNCTIONS(colorset)

public:
    enum class Theme { System, Dark, Custom };

    struct Role
    {
        const char *key; // the misc option is the key followed by "Color"
        const char *label;
        QPalette::ColorRole role;
        bool disabledOnly; // set in the disabled colour group only
        QColor darkColor;
        QColor color;
    };

    ColorSet();

    Theme theme() const { return m_theme; }
    const std::vector<Role> &roles() const { return m_roles; }
    const QPalette &systemPalette() const { return m_systemPalette; }
    static QString themeName(Theme theme);
    // "system", "dark" or "custom"; anything else counts as the system theme
    static Theme themeFromName(const QString &name);
    static QString optionName(const Role &role);

    // Takes every role's colour from the system palette, the dark table or
    // the stored custom colours.
    void loadColors(Theme theme);
    void setColor(std::size_t index, const QColor &color);
    // Puts the colours in the application palette.
    void setAppColors() const;
    // "Color Settings"; OK stores and applies the chosen theme.
    void showDialog(QWidget *parent);
    // Stores the theme (and for a custom theme its colours), puts it in use
    // and writes the misc file.
    void storeTheme(Theme theme, QWidget *parent);

private:
    QPalette m_systemPalette;
    Theme m_theme = Theme::System;
    std::vector<Role> m_roles;
};

// A raised panel showing a colour; clicking it asks for another.
class ColorSwatch final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSwatch)

public:
    explicit ColorSwatch(const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    const QColor &color() const { return m_color; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
};

// The dialog of ColorSet::showDialog: the theme choice and a swatch per role.
class ColorSettingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSettingsDialog)

public:
    explicit ColorSettingsDialog(ColorSet &colors, QWidget *parent = nullptr);

    QComboBox *themeCombo() const { return m_themeCombo; }
    QGroupBox *colorGroup() const { return m_colorGroup; }
    const std::vector<ColorSwatch *> &swatches() const { return m_swatches; }

    void accept() override;
    void reject() override;

private:
    void changeTheme(int index);
    void chooseColor(std::size_t index);
    void updateGroupTitle();
    void showColors();

    ColorSet &m_colors;
    QComboBox *m_themeCombo = nullptr;
    QGroupBox *m_colorGroup = nullptr;
    std::vector<ColorSwatch *> m_swatches;
    bool m_switching = false;
};
