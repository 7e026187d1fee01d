/*
 * Two dialogs that build link text, one for external addresses and one for nodes of the tree. In
 * the external dialog the address field, the scheme buttons and the path type buttons describe the
 * same address, so a handler that changes one brings the others in line and then emits
 * contentsChanged. The setters fill the fields without that signal, and the results are put
 * together from the fields on demand. The internal dialog keeps a node id and refreshes its label,
 * name and OK button whenever the id is set.
 */
#include "dialogs/linkdialogs.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "io/linkaddress.h"
#include "model/treestructure.h"

namespace {

// Serves for the button labels, the object names and the typed prefixes. addressTyped uses the
// button of a matching name without a null test, so each entry needs a button, which the
// constructor makes from this same list.
const char *const schemeNames[] = {"http", "https", "mailto", "file"};

// The prefix a user types for each scheme.
QString schemePrefix(const QString &scheme)
{
    return scheme == QLatin1String("mailto") ? QStringLiteral("mailto:")
                                             : scheme + QStringLiteral("://");
}

} // namespace

// ---- ExtLinkDialog ----

ExtLinkDialog::ExtLinkDialog(bool popupDialog, const QString &defaultDir, QWidget *parent)
    : QDialog(parent, popupDialog ? Qt::Popup : Qt::Dialog)
    , m_defaultDir(defaultDir)
    , m_schemes(new QButtonGroup(this))
{
    setWindowTitle(tr("External Link"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->addWidget(new QLabel(tr("Scheme")));
    auto *schemeRow = new QHBoxLayout;
    for (const char *name : schemeNames) {
        auto *button = new QRadioButton(QLatin1String(name));
        button->setObjectName(QLatin1String(name));
        // The group keeps the scheme buttons exclusive among themselves. The two path type buttons
        // lie outside it, so checking one of those leaves the scheme alone.
        m_schemes->addButton(button);
        schemeRow->addWidget(button);
        // clicked comes from the user and not from setChecked, so code can check a button without
        // having the address rewritten.
        connect(button, &QRadioButton::clicked, this,
                [this, name] { schemeClicked(QLatin1String(name)); });
    }
    schemeButton(QStringLiteral("http"))->setChecked(true);
    layout->addLayout(schemeRow);
    layout->addSpacing(8);
    m_browse = new QPushButton(tr("&Browse for File"));
    connect(m_browse, &QPushButton::clicked, this, &ExtLinkDialog::browse);
    layout->addWidget(m_browse);
    m_pathTypeLabel = new QLabel(tr("File Path Type"));
    layout->addWidget(m_pathTypeLabel);
    auto *pathRow = new QHBoxLayout;
    m_absolute = new QRadioButton(tr("Absolute"));
    m_relative = new QRadioButton(tr("Relative"));
    m_absolute->setChecked(true);
    pathRow->addWidget(m_absolute);
    pathRow->addWidget(m_relative);
    layout->addLayout(pathRow);
    connect(m_absolute, &QRadioButton::clicked, this, [this] { pathTypeClicked(false); });
    connect(m_relative, &QRadioButton::clicked, this, [this] { pathTypeClicked(true); });
    layout->addSpacing(8);
    layout->addWidget(new QLabel(tr("Address")));
    m_address = new QLineEdit;
    layout->addWidget(m_address);
    // setText does not emit textEdited, so filling the field from code does not lead into
    // addressTyped.
    connect(m_address, &QLineEdit::textEdited, this, &ExtLinkDialog::addressTyped);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(tr("Display Name")));
    m_name = new QLineEdit;
    layout->addWidget(m_name);
    connect(m_name, &QLineEdit::textEdited, this, &ExtLinkDialog::contentsChanged);
    if (!popupDialog) {
        layout->addSpacing(8);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *ok = new QPushButton(tr("&OK"));
        auto *cancel = new QPushButton(tr("&Cancel"));
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    m_address->setFocus();
    updateFileControls();
}

QRadioButton *ExtLinkDialog::schemeButton(const QString &scheme) const
{
    for (QAbstractButton *button : m_schemes->buttons()) {
        // The names are lower case and compared exactly, so callers lower the scheme first; one
        // without a button gives null.
        if (button->objectName() == scheme)
            return static_cast<QRadioButton *>(button);
    }
    return nullptr;
}

QString ExtLinkDialog::checkedScheme() const
{
    QAbstractButton *checked = m_schemes->checkedButton();
    return checked ? checked->objectName() : QStringLiteral("http");
}

void ExtLinkDialog::setFromComponents(const QString &address, const QString &name)
{
    QString scheme = LinkAddress::extractScheme(address);
    QString text = address;
    // An address without a scheme is taken as a file and gets the file prefix through
    // replaceScheme.
    if (scheme.isEmpty()) {
        scheme = QStringLiteral("file");
        text = LinkAddress::replaceScheme(scheme, address);
    }
    if (QRadioButton *button = schemeButton(scheme.toLower()))
        button->setChecked(true);
    else
        schemeButton(QStringLiteral("file"))->setChecked(true);
    // The address is tested as it was passed in, and an empty one counts as absolute.
    const bool relative = !address.isEmpty() && LinkAddress::isRelative(address);
    (relative ? m_relative : m_absolute)->setChecked(true);
    m_address->setText(text);
    m_name->setText(name);
    updateFileControls();
}

void ExtLinkDialog::setFromEditor(const QString &text)
{
    // The first group is greedy, so the last bracket after a space starts the name: "a [b] [c]"
    // gives the address "a [b]" and the name "c".
    static const QRegularExpression exp(QStringLiteral("^(.*)\\s\\[(.*)\\]\\s*$"));
    const QRegularExpressionMatch match = exp.match(text);
    if (match.hasMatch()) {
        setFromComponents(match.captured(1).trimmed(), match.captured(2));
    } else {
        const QString address = text.trimmed();
        setFromComponents(address, LinkAddress::shortName(address));
    }
}

QString ExtLinkDialog::currentAddress() const
{
    // The scheme comes from the checked button, not from the text in the field.
    return LinkAddress::replaceScheme(checkedScheme(), m_address->text().trimmed());
}

QString ExtLinkDialog::displayName() const
{
    const QString name = m_name->text().trimmed();
    return name.isEmpty() ? LinkAddress::shortName(currentAddress()) : name;
}

QString ExtLinkDialog::htmlText() const
{
    // The raw field is tested because currentAddress passes even an empty text through
    // replaceScheme.
    if (m_address->text().trimmed().isEmpty())
        return QString();
    // Both values go into one arg call, so a %2 inside the address, as in the encoded slash %2F,
    // is not taken for the place of the name.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(currentAddress().toHtmlEscaped(), displayName().toHtmlEscaped());
}

QString ExtLinkDialog::editorText() const
{
    if (m_address->text().trimmed().isEmpty())
        return QString();
    // This is the form setFromEditor reads back, plain text with no HTML escaping.
    return QStringLiteral("%1 [%2]").arg(currentAddress(), displayName());
}

// Browsing and the path type matter for files alone. Checking a scheme button from code does not
// lead here, so this has to be called afterwards.
void ExtLinkDialog::updateFileControls()
{
    const bool file = checkedScheme() == QLatin1String("file");
    m_browse->setEnabled(file);
    m_pathTypeLabel->setEnabled(file);
    m_absolute->setEnabled(file);
    m_relative->setEnabled(file);
}

void ExtLinkDialog::addressTyped()
{
    const QString text = m_address->text().trimmed();
    for (const char *name : schemeNames) {
        const QString scheme = QLatin1String(name);
        // The prefix includes the colon and slashes, so http does not match a typed https address,
        // and an unfinished "htt" leaves the buttons as they are.
        if (text.startsWith(schemePrefix(scheme), Qt::CaseInsensitive)) {
            schemeButton(scheme)->setChecked(true);
            // Relative paths are offered for files alone, so the other schemes go back to
            // absolute.
            if (scheme != QLatin1String("file"))
                m_absolute->setChecked(true);
            break;
        }
    }
    updateFileControls();
    emit contentsChanged();
}

void ExtLinkDialog::schemeClicked(const QString &scheme)
{
    const QString address = LinkAddress::replaceScheme(scheme, m_address->text().trimmed());
    m_address->setText(address);
    // A new prefix can change whether the address counts as relative, so the path type is worked
    // out again from the rewritten text.
    const bool relative = !address.isEmpty() && LinkAddress::isRelative(address);
    (relative ? m_relative : m_absolute)->setChecked(true);
    updateFileControls();
    emit contentsChanged();
}

void ExtLinkDialog::pathTypeClicked(bool relative)
{
    const QString address = m_address->text().trimmed();
    // With no address the click changes the button alone, which browse reads later to choose the
    // form of the picked file.
    if (!address.isEmpty()) {
        m_address->setText(relative ? LinkAddress::toRelative(address, m_defaultDir)
                                    : LinkAddress::toAbsolute(address, m_defaultDir));
    }
    emit contentsChanged();
}

void ExtLinkDialog::browse()
{
    QString start = m_defaultDir;
    const QString address = m_address->text().trimmed();
    const QString scheme = LinkAddress::extractScheme(address);
    // The file dialog opens at the present file if it exists; another scheme or a missing file
    // opens it at the default directory.
    if (!address.isEmpty() && (scheme.isEmpty() || scheme == QLatin1String("file"))) {
        const QString path = LinkAddress::toAbsolute(address, m_defaultDir, false);
        if (QFileInfo::exists(path))
            start = path;
    }
    const QString chosen
        = QFileDialog::getOpenFileName(this, tr("Quarrix - External Link File"), start,
                                       globalref::fileFilter(QStringLiteral("all")));
    if (!chosen.isEmpty()) {
        // The button is read before setFromComponents, which sets it again from the target.
        const QString target
            = m_relative->isChecked() ? LinkAddress::toRelative(chosen, m_defaultDir) : chosen;
        setFromComponents(target, LinkAddress::shortName(target));
    }
    show(); // a popup closes while the file dialog is open
    // Emitted after a cancelled file dialog too.
    emit contentsChanged();
}

// ---- EmbedIntLinkDialog ----

EmbedIntLinkDialog::EmbedIntLinkDialog(const TreeStructure *structure, QWidget *parent)
    : QDialog(parent)
    , m_structure(structure)
{
    setWindowTitle(tr("Internal Link"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    m_target = new QLabel;
    layout->addWidget(m_target);
    layout->addWidget(new QLabel(tr("(Click link target in tree)")));
    layout->addWidget(new QLabel(tr("Display Name")));
    m_name = new QLineEdit;
    layout->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(tr("&OK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateLabel();
}

void EmbedIntLinkDialog::setFromNode(const TreeNode *node)
{
    // A null node clears the target, which turns OK off.
    m_address = node ? node->uId : QString();
    updateLabel();
}

void EmbedIntLinkDialog::setFromComponents(const QString &address, const QString &name)
{
    m_address = address;
    // The name goes in before updateLabel, which would fill an empty name with the node's title.
    m_name->setText(name);
    updateLabel();
}

void EmbedIntLinkDialog::updateLabel()
{
    const TreeNode *node
        = m_address.isEmpty() || !m_structure ? nullptr : m_structure->nodeDict.value(m_address);
    const QString title = node ? node->title() : QString();
    m_target->setText(tr("LinkTo: {0}").replace(QLatin1String("{0}"), title));
    // An empty name field alone takes the title, so a name typed or filled earlier stays when
    // another node is picked.
    if (node && m_name->text().isEmpty())
        m_name->setText(title);
    m_ok->setEnabled(!m_address.isEmpty());
}

QString EmbedIntLinkDialog::htmlText() const
{
    // An empty name becomes the translated word "link", so that the anchor has text to show.
    const QString name = m_name->text().trimmed();
    return QStringLiteral("<a href=\"#%1\">%2</a>")
        .arg(m_address.toHtmlEscaped(), (name.isEmpty() ? tr("link") : name).toHtmlEscaped());
}
