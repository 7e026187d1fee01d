/*
 * Keeps one current colour for each palette role it covers and offers a dialog to change them. The
 * constructor copies the system palette, reads the stored theme and puts a dark or custom one in
 * use. The dialog works directly on the same ColorSet: choosing a theme or a colour alters the
 * role table at once, while the application palette and the options wait for storeTheme, called on
 * OK. Cancelling reloads the table from the theme still recorded as in use.
 */
#include "dialogs/colorset.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "dialogs/dialogparts.h"
#include "settings/options.h"

namespace {

// swatch size in font heights
constexpr int swatchWidth = 3;
// Unlike the width above, this is in pixels: it is the line width of the frame.
constexpr int swatchLineWidth = 3;

} // namespace

// The palette is copied before setAppColors can change the application's; a later copy would lose
// the colours that the system theme goes back to. The options must already be set for a stored
// theme to be found, as a null pointer gives the system theme.
ColorSet::ColorSet()
    : m_systemPalette(QApplication::palette())
{
    struct Entry
    {
        const char *key;
        const char *label;
        QPalette::ColorRole role;
        bool disabledOnly;
        QRgb dark;
    };
    // The key makes up the option name, so changing one orphans the colour stored under it. Labels
    // are only marked for translation here and translated when the dialog shows them. The disabled
    // rows reuse the role of an earlier row and have to stay below it, because setAppColors goes
    // through the table in order.
    static const Entry table[] = {
        {"Window", QT_TRANSLATE_NOOP("colorset", "Dialog background color"), QPalette::Window,
         false, 0x353535},
        {"WindowText", QT_TRANSLATE_NOOP("colorset", "Dialog text color"), QPalette::WindowText,
         false, 0xffffff},
        {"Base", QT_TRANSLATE_NOOP("colorset", "Text widget background color"), QPalette::Base,
         false, 0x191919},
        {"Text", QT_TRANSLATE_NOOP("colorset", "Text widget foreground color"), QPalette::Text,
         false, 0xffffff},
        {"Highlight", QT_TRANSLATE_NOOP("colorset", "Selected item background color"),
         QPalette::Highlight, false, 0x2a82da},
        {"HighlightedText", QT_TRANSLATE_NOOP("colorset", "Selected item text color"),
         QPalette::HighlightedText, false, 0x000000},
        {"Link", QT_TRANSLATE_NOOP("colorset", "Link text color"), QPalette::Link, false, 0x2a82da},
        {"ToolTipBase", QT_TRANSLATE_NOOP("colorset", "Tool tip background color"),
         QPalette::ToolTipBase, false, 0x000080},
        {"ToolTipText", QT_TRANSLATE_NOOP("colorset", "Tool tip foreground color"),
         QPalette::ToolTipText, false, 0xc0c0c0},
        {"Button", QT_TRANSLATE_NOOP("colorset", "Button background color"), QPalette::Button,
         false, 0x353535},
        {"ButtonText", QT_TRANSLATE_NOOP("colorset", "Button text color"), QPalette::ButtonText,
         false, 0xffffff},
        {"Text-Disabled", QT_TRANSLATE_NOOP("colorset", "Disabled text foreground color"),
         QPalette::Text, true, 0x808080},
        {"ButtonText-Disabled", QT_TRANSLATE_NOOP("colorset", "Disabled button text color"),
         QPalette::ButtonText, true, 0x808080},
    };
    for (const Entry &entry : table)
        m_roles.push_back(
            {entry.key, entry.label, entry.role, entry.disabledOnly, QColor(entry.dark), {}});
    const Options *misc = globalref::miscOptions;
    m_theme = misc ? themeFromName(misc->stringValue(QStringLiteral("ColorTheme"))) : Theme::System;
    loadColors(m_theme);
    if (m_theme != Theme::System)
        setAppColors();
}

QString ColorSet::themeName(Theme theme)
{
    // Without a default case, a compiler can warn when a new theme is not handled here.
    switch (theme) {
    case Theme::Dark:
        return QStringLiteral("dark");
    case Theme::Custom:
        return QStringLiteral("custom");
    case Theme::System:
        break;
    }
    return QStringLiteral("system");
}

ColorSet::Theme ColorSet::themeFromName(const QString &name)
{
    if (name == QLatin1String("dark"))
        return Theme::Dark;
    if (name == QLatin1String("custom"))
        return Theme::Custom;
    return Theme::System;
}

QString ColorSet::optionName(const Role &role)
{
    return QLatin1String(role.key) + QStringLiteral("Color");
}

void ColorSet::loadColors(Theme theme)
{
    const Options *misc = globalref::miscOptions;
    for (Role &role : m_roles) {
        // The system colour is set first as the fallback for a custom theme without options or
        // without a usable stored colour. m_theme is left alone, which lets the dialog try out a
        // theme and go back.
        role.color = m_systemPalette.color(
            role.disabledOnly ? QPalette::Disabled : QPalette::Active, role.role);
        if (theme == Theme::Dark) {
            role.color = role.darkColor;
        } else if (theme == Theme::Custom && misc) {
            // a stored text that names no colour leaves the system colour
            const QString stored = misc->stringValue(optionName(role));
            if (QColor::isValidColor(stored))
                role.color = QColor(stored);
        }
    }
}

// An index past the end is ignored. Only the table changes; the palette follows when setAppColors
// runs.
void ColorSet::setColor(std::size_t index, const QColor &color)
{
    if (index < m_roles.size())
        m_roles[index].color = color;
}

void ColorSet::setAppColors() const
{
    // Starting from the palette in use keeps the roles that the table does not cover.
    QPalette palette = QApplication::palette();
    // Setting a role without a group sets it in all groups, the disabled one included. In the dark
    // theme Text first becomes 0xffffff everywhere, then Text-Disabled puts 0x808080 in the
    // disabled group; the other way round the grey would be lost.
    for (const Role &role : m_roles) {
        if (role.disabledOnly)
            palette.setColor(QPalette::Disabled, role.role, role.color);
        else
            palette.setColor(role.role, role.color);
    }
    QApplication::setPalette(palette);
}

void ColorSet::showDialog(QWidget *parent)
{
    ColorSettingsDialog dialog(*this, parent);
    dialog.exec();
}

void ColorSet::storeTheme(Theme theme, QWidget *parent)
{
    m_theme = theme;
    Options *misc = globalref::miscOptions;
    if (misc)
        misc->changeValue(QStringLiteral("ColorTheme"), themeName(theme));
    // The saved palette goes back whole, since setAppColors would give the inactive and disabled
    // groups the active colours for most roles.
    if (theme == Theme::System) {
        QApplication::setPalette(m_systemPalette);
    } else {
        // The colours are written for a custom theme only, so using the dark theme leaves the
        // stored custom ones as they were. They are stored in a form like "#2a82da", which
        // loadColors can read back.
        if (theme == Theme::Custom && misc) {
            for (const Role &role : m_roles)
                misc->changeValue(optionName(role), role.color.name());
        }
        setAppColors();
    }
    if (misc)
        dialogparts::writeOptionFile(*misc, parent);
}

ColorSwatch::ColorSwatch(const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(swatchLineWidth);
    setColor(color);
}

void ColorSwatch::setColor(const QColor &color)
{
    m_color = color;
    // The swatch scales with the font: a height of 16 gives a pixmap of 48 by 16.
    const int height = fontMetrics().height();
    QPixmap pixmap(swatchWidth * height, height);
    pixmap.fill(color);
    setPixmap(pixmap);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button outside the label, as after dragging off it, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

ColorSettingsDialog::ColorSettingsDialog(ColorSet &colors, QWidget *parent)
    : QDialog(parent)
    , m_colors(colors)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Color Settings"));
    auto *topLayout = new QVBoxLayout(this);
    auto *themeBox = new QGroupBox(tr("Color Theme"), this);
    topLayout->addWidget(themeBox);
    m_themeCombo = new QComboBox(themeBox);
    // The entries must keep the order of the Theme enum, as the index is cast to a theme and back.
    m_themeCombo->addItems({tr("Default system theme"), tr("Dark theme"), tr("Custom theme")});
    m_themeCombo->setCurrentIndex(int(colors.theme()));
    (new QVBoxLayout(themeBox))->addWidget(m_themeCombo);

    m_colorGroup = new QGroupBox(this);
    topLayout->addWidget(m_colorGroup);
    auto *grid = new QGridLayout(m_colorGroup);
    const std::vector<ColorSet::Role> &roles = colors.roles();
    for (std::size_t i = 0; i < roles.size(); ++i) {
        grid->addWidget(new QLabel(ColorSet::tr(roles[i].label), m_colorGroup), int(i), 0);
        auto *swatch = new ColorSwatch(roles[i].color, m_colorGroup);
        grid->addWidget(swatch, int(i), 1);
        m_swatches.push_back(swatch);
        // The captured index is valid for both the swatches and the roles, which are filled in the
        // same order.
        connect(swatch, &ColorSwatch::clicked, this, [this, i] { chooseColor(i); });
    }
    updateGroupTitle();

    auto *buttons = new QHBoxLayout;
    topLayout->addLayout(buttons);
    buttons->addStretch();
    auto *okButton = new QPushButton(tr("&OK"), this);
    buttons->addWidget(okButton);
    auto *cancelButton = new QPushButton(tr("&Cancel"), this);
    buttons->addWidget(cancelButton);
    connect(okButton, &QPushButton::clicked, this, &ColorSettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ColorSettingsDialog::reject);
    // Connected last, so that setting the first index above does not run changeTheme while the
    // dialog is half built.
    connect(m_themeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColorSettingsDialog::changeTheme);
}

void ColorSettingsDialog::changeTheme(int index)
{
    // When chooseColor moves the combo box, loading the custom theme would replace the colour just
    // picked with the stored one, so the table is left alone.
    if (!m_switching) {
        m_colors.loadColors(ColorSet::Theme(index));
        showColors();
    }
    updateGroupTitle();
}

void ColorSettingsDialog::chooseColor(std::size_t index)
{
    const ColorSet::Role &role = m_colors.roles().at(index);
    const QColor color = QColorDialog::getColor(
        role.color, this,
        tr("Select {0} color").replace(QLatin1String("{0}"), QLatin1String(role.key)));
    // A cancelled colour dialog returns an invalid colour. Picking the same colour again also ends
    // here, so that a dark theme does not turn into a custom one for nothing.
    if (!color.isValid() || color == role.color)
        return;
    m_colors.setColor(index, color);
    m_swatches[index]->setColor(color);
    // one colour of a theme changed makes a custom theme of it, colours kept
    m_switching = true;
    m_themeCombo->setCurrentIndex(int(ColorSet::Theme::Custom));
    m_switching = false;
    // Needed for a theme that was custom already: the index then stays the same and no signal
    // updates the title.
    updateGroupTitle();
}

void ColorSettingsDialog::updateGroupTitle()
{
    m_colorGroup->setTitle(m_themeCombo->currentIndex() == int(ColorSet::Theme::Custom)
                               ? tr("Custom Colors")
                               : tr("Theme Colors"));
}

void ColorSettingsDialog::showColors()
{
    const std::vector<ColorSet::Role> &roles = m_colors.roles();
    for (std::size_t i = 0; i < m_swatches.size() && i < roles.size(); ++i)
        m_swatches[i]->setColor(roles[i].color);
}

void ColorSettingsDialog::accept()
{
    // The colours are already in the table, so storing the theme is enough. This has to happen
    // before the dialog closes, as it serves as the parent here.
    m_colors.storeTheme(ColorSet::Theme(m_themeCombo->currentIndex()), this);
    QDialog::accept();
}

// Escape and the window's close button end up here too. The application palette was not touched by
// the dialog, so only the table has to be restored.
void ColorSettingsDialog::reject()
{
    // what the dialog changed goes back to the theme in use
    m_colors.loadColors(m_colors.theme());
    QDialog::reject();
}
