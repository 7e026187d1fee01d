#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

class QProcess;

// A spell engine that cannot be started, stops answering or dies.
class SpellCheckError : public std::runtime_error
{
public:
    explicit SpellCheckError(const QString &message)
        : std::runtime_error(message.toStdString())
        , text(message)
    {}
    QString text;
};

// One way of starting an engine: the program and its arguments.
struct SpellEngineCommand
{
    QString program;
    QStringList arguments;
};

// An external spell engine (aspell, ispell or hunspell) run as a child
// process and spoken to through its pipe mode ("-a"). Every answer is waited
// for with a time limit, so an engine that hangs or dies gives an error
// instead of a frozen program.
class SpellCheckInterface
{
    Q_DECLARE_TR_FUNCTIONS(SpellCheckInterface)

public:
    struct Misspelling
    {
        QString word;
        int position; // in the line, in characters
        QStringList guesses;
    };

    static constexpr int defaultTimeout = 20000; // ms

    // The commands tried in order: aspell, ispell, hunspell, each first with
    // the language when one is given; with a path only the engines it names,
    // run from that path.
    static std::vector<SpellEngineCommand> engineCommands(QString spellPath,
                                                          const QString &langCode);

    // Starts the first engine that answers, or throws.
    SpellCheckInterface(const QString &spellPath,
                        const QString &langCode,
                        int timeout = defaultTimeout);
    // Starts the given commands only (for engines of one's own).
    SpellCheckInterface(const std::vector<SpellEngineCommand> &commands, int timeout);
    ~SpellCheckInterface();
    SpellCheckInterface(const SpellCheckInterface &) = delete;
    SpellCheckInterface &operator=(const SpellCheckInterface &) = delete;

    // The misspelled words of a line in the engine's order, those in
    // skipWords left out; words that cannot be found in the line are left
    // out too. Throws when the engine fails.
    std::vector<Misspelling> checkLine(const QString &line,
                                       const QSet<QString> &skipWords = QSet<QString>());
    // Accepted while this engine runs.
    void acceptWord(const QString &word);
    // Into the personal dictionary, which is saved at once.
    void addToDict(const QString &word, bool lowCase);
    void close();

    // the command that answered
    const SpellEngineCommand &command() const { return m_command; }

    // Where the word stands in the line: searched back from the engine's
    // offset (engines may count bytes instead of characters), then forward;
    // never inside markup. -1 when it is not there.
    static int findWord(const QString &line, const QString &word, int offset);

private:
    void start(const std::vector<SpellEngineCommand> &commands);
    bool tryStart(const SpellEngineCommand &command);
    bool readLine(QByteArray &line, int timeout);
    bool send(const QByteArray &text);
    [[noreturn]] void fail();

    std::unique_ptr<QProcess> m_process;
    SpellEngineCommand m_command;
    int m_timeout;
};
