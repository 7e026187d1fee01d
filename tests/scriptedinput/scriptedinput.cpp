// A generic input plugin that stands in for a user at the keyboard of a real
// program process, for tests that must act on the real binary (for example
// edit a document, then kill the process). Loaded by Qt itself through
// QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=scriptedinput; the keys come from
// SCRIPTED_INPUT, steps separated by blanks:
//   @Text   wait until the active window's title contains Text ("_" for a blank)
//   Keys    a key sequence such as Ctrl+Alt+P, Tab, Return or d, typed into
//           the widget that has the focus
#include <QApplication>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

namespace {

class ScriptedKeyboard final : public QObject
{
public:
    explicit ScriptedKeyboard(QStringList steps)
        : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ScriptedKeyboard::step);
        // slow enough for a mnemonic's animated click to land before the next key
        m_timer.start(150);
    }

private:
    void step()
    {
        QWidget *window = QApplication::activeWindow();
        if (m_steps.isEmpty() || !window)
            return;
        QString next = m_steps.first();
        if (next.startsWith(QLatin1Char('@'))) {
            if (window->windowTitle().contains(
                    next.mid(1).replace(QLatin1Char('_'), QLatin1Char(' '))))
                m_steps.removeFirst();
            return;
        }
        m_steps.removeFirst();
        const int combined = QKeySequence::fromString(next)[0];
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        // typed from the event loop, not from this tick: a key that opens a
        // modal dialog would otherwise hold this timer until the dialog closes
        QTimer::singleShot(0, target, [target, combined] {
            QTest::keyClick(target, Qt::Key(combined & ~int(Qt::KeyboardModifierMask)),
                            Qt::KeyboardModifiers(combined & int(Qt::KeyboardModifierMask)));
        });
    }

    QStringList m_steps;
    QTimer m_timer;
};

} // namespace

class ScriptedInputPlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "scriptedinput.json")

public:
    QObject *create(const QString &name, const QString &) override
    {
        if (name.compare(QLatin1String("scriptedinput"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new ScriptedKeyboard(QString::fromLocal8Bit(qgetenv("SCRIPTED_INPUT"))
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
};

#include "scriptedinput.moc"
