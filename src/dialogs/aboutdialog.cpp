/*
 * Lays out an icon beside a read-only text box and puts one centred OK button below, which accepts
 * the dialog. The constructor shows whatever lines it is handed, while the static programLines
 * builds the program's own set of lines and needs no dialog to do so.
 */
#include "dialogs/aboutdialog.h"

#include <gmp.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString &title,
                         const QStringList &textLines,
                         const QIcon &icon,
                         QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto *topLayout = new QVBoxLayout(this);
    auto *mainLayout = new QHBoxLayout;
    topLayout->addLayout(mainLayout);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(128, 128));
    mainLayout->addWidget(iconLabel);
    m_textBox = new QPlainTextEdit(this);
    m_textBox->setReadOnly(true);
    m_textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString text = textLines.join(QLatin1Char('\n'));
    m_textBox->setPlainText(text);
    // With wrapping and both scroll bars off, the box has to be big enough for its text, so its
    // minimum size is measured from it. The 10 extra pixels each way leave room around the text:
    // one measuring 300 by 112 gives at least 310 by 122.
    const QSize textSize = m_textBox->fontMetrics().size(0, text);
    m_textBox->setMinimumSize(textSize + QSize(10, 10));
    mainLayout->addWidget(m_textBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addStretch();
    topLayout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList AboutDialog::programLines()
{
    // Each {0} is filled in after translation, so a translation may move it. The Qt version comes
    // from the library at run time, not from the headers.
    return {
        tr("Quarrix version {0}").replace(QLatin1String("{0}"), QStringLiteral(QUARRIX_VERSION)),
        tr("written by {0}")
            .replace(QLatin1String("{0}"), QStringLiteral("the Quarrix developers")),
        QString(),
        tr("Library versions:"),
        QStringLiteral("   Qt:  ") + QLatin1String(qVersion()),
        QStringLiteral("   GMP:  ") + QLatin1String(gmp_version),
        QStringLiteral("   OS:  ") + QSysInfo::prettyProductName()};
}
