/*
 * Runs a spell engine as a child process and turns its text answers into misspelled words with
 * positions. The constructors try commands in turn until one starts, prints its banner line and
 * takes the switch to terse mode. After that checkLine() sends one line and reads answers up to a
 * blank line, so requests and answers must stay in step. Failures while checking or sending words
 * go through fail(), which ends the process and throws, leaving the object unable to check
 * anything more.
 */
#include "spell/spellengine.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

namespace {

// One engine and the ways to start it, the preferred option set first. languageOption goes in
// front of the language code.
struct EngineKind
{
    const char *name;
    std::vector<const char *> optionSets;
    const char *languageOption;
};

const std::vector<EngineKind> &engineKinds()
{
    static const std::vector<EngineKind> kinds = {
        {"aspell", {"-a -H --encoding=utf-8"}, "-l"},
        {"ispell", {"-a -h -Tutf8", "-a"}, "-d"},
        {"hunspell", {"-a -H -i utf-8"}, "-d"},
    };
    return kinds;
}

// an answer longer than this is not a spell engine talking
constexpr int maxAnswerLines = 100000;

// Compares the nearest '<' and '>' to the left. In "<b>wrold", position 1 sees only the '<' and
// counts as markup, while position 3 finds the '>' at 2 after the '<' at 0.
bool insideMarkup(const QString &line, int position)
{
    const int open = int(line.lastIndexOf(QLatin1Char('<'), position - 1));
    return open >= 0 && open > int(line.lastIndexOf(QLatin1Char('>'), position - 1));
}

} // namespace

// The language is added to a copy of the first option set, and the plain sets stay as fallbacks:
// ispell with "en" gives "-a -h -Tutf8 -d en", then "-a -h -Tutf8", then "-a". A path that
// contains none of the engine names gives an empty list, which makes start() throw.
std::vector<SpellEngineCommand> SpellCheckInterface::engineCommands(QString spellPath,
                                                                    const QString &langCode)
{
    spellPath = spellPath.trimmed();
    if (spellPath.size() >= 2 && spellPath.startsWith(QLatin1Char('"'))
        && spellPath.endsWith(QLatin1Char('"')))
        spellPath = spellPath.mid(1, spellPath.size() - 2);
    std::vector<SpellEngineCommand> commands;
    for (const EngineKind &kind : engineKinds()) {
        const QString name = QLatin1String(kind.name);
        if (!spellPath.isEmpty() && !spellPath.contains(name))
            continue;
        const QString program = spellPath.isEmpty() ? name : spellPath;
        QStringList optionSets;
        for (const char *options : kind.optionSets)
            optionSets.append(QLatin1String(options));
        if (!langCode.isEmpty()) {
            optionSets.prepend(optionSets.front() + QLatin1Char(' ')
                               + QLatin1String(kind.languageOption) + QLatin1Char(' ') + langCode);
        }
        for (const QString &options : optionSets)
            commands.push_back({program, options.split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return commands;
}

SpellCheckInterface::SpellCheckInterface(const QString &spellPath,
                                         const QString &langCode,
                                         int timeout)
    : m_timeout(timeout)
{
    start(engineCommands(spellPath, langCode));
}

SpellCheckInterface::SpellCheckInterface(const std::vector<SpellEngineCommand> &commands,
                                         int timeout)
    : m_timeout(timeout)
{
    start(commands);
}

SpellCheckInterface::~SpellCheckInterface()
{
    close();
}

void SpellCheckInterface::start(const std::vector<SpellEngineCommand> &commands)
{
    for (const SpellEngineCommand &command : commands) {
        if (tryStart(command)) {
            m_command = command;
            return;
        }
    }
    throw SpellCheckError(tr("Could not initialize aspell, ispell or hunspell"));
}

// Closes the process of an earlier attempt first. The banner must be read here, or checkLine()
// would take it for the first line of an answer.
bool SpellCheckInterface::tryStart(const SpellEngineCommand &command)
{
    close();
    m_process = std::make_unique<QProcess>();
    // the engine's complaints are not read; unread they would pile up
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(command.program, command.arguments);
    QByteArray banner;
    // terse mode: correct words give no answer
    if (!m_process->waitForStarted(m_timeout) || !readLine(banner, m_timeout)
        || !send(QByteArrayLiteral("!\n"))) {
        close();
        return false;
    }
    return true;
}

// Closing the input lets the engine end by itself; after a second it is killed. A repeated call
// finds no process and returns.
void SpellCheckInterface::close()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(1000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
    m_process.reset();
}

void SpellCheckInterface::fail()
{
    close();
    throw SpellCheckError(tr("The spell engine stopped answering"));
}

// The deadline covers the whole wait for a line, however many pieces it arrives in.
bool SpellCheckInterface::readLine(QByteArray &line, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!m_process->canReadLine()) {
        if (m_process->state() != QProcess::Running) {
            // what it wrote before ending may still end in a full line
            if (m_process->canReadLine())
                break;
            return false;
        }
        if (deadline.hasExpired() || !m_process->waitForReadyRead(int(deadline.remainingTime())))
            return m_process->canReadLine();
    }
    line = m_process->readLine();
    return true;
}

// Waits until everything is handed over. The time limit starts again with each wait, so it bounds
// a stall and not the whole transfer.
bool SpellCheckInterface::send(const QByteArray &text)
{
    if (!m_process || m_process->state() != QProcess::Running
        || m_process->write(text) != text.size())
        return false;
    while (m_process->bytesToWrite() > 0) {
        if (!m_process->waitForBytesWritten(m_timeout))
            return false;
    }
    return true;
}

// The line must not contain a line break, because the engine would answer each part separately and
// reading stops at the first blank line.
std::vector<SpellCheckInterface::Misspelling>
SpellCheckInterface::checkLine(const QString &line, const QSet<QString> &skipWords)
{
    // the caret keeps a line from being read as a command
    if (!send("^" + line.toUtf8() + "\n"))
        fail();
    // Matches answers such as "& wrold 2 5: world, wold": the word, the number of guesses, the
    // offset and the guesses. The pattern below takes words without guesses, such as "# wrold 5".
    static const QRegularExpression guessed(QStringLiteral("^[&?] (\\S+) \\d+ (\\d+): (.*)$"));
    static const QRegularExpression unguessed(QStringLiteral("^# (\\S+) (\\d+)$"));
    std::vector<Misspelling> found;
    const QDeadlineTimer deadline(m_timeout);
    for (int count = 0;; ++count) {
        QByteArray answer;
        // One deadline serves the whole answer. Lines already buffered can still be read after it
        // has passed, so the count is what stops an endless flow.
        if (count >= maxAnswerLines || !readLine(answer, int(deadline.remainingTime())))
            fail();
        const QString text = QString::fromUtf8(answer).trimmed();
        if (text.isEmpty())
            break;
        QRegularExpressionMatch match = guessed.match(text);
        QStringList guesses;
        if (match.hasMatch()) {
            guesses = match.captured(3).split(QLatin1String(", "), Qt::SkipEmptyParts);
        } else {
            match = unguessed.match(text);
            if (!match.hasMatch())
                continue;
        }
        const QString word = match.captured(1);
        if (skipWords.contains(word))
            continue;
        const int position = findWord(line, word, match.captured(2).toInt());
        if (position >= 0)
            found.push_back({word, position, guesses});
    }
    return found;
}

// The offset includes the caret that checkLine() puts in front, hence the - 1. Byte offsets in
// UTF-8 can only be too large, so the search goes back first: in "éé wrold is" a byte offset of 6
// starts at 5 and finds the word at 3.
int SpellCheckInterface::findWord(const QString &line, const QString &word, int offset)
{
    if (word.isEmpty() || word.size() > line.size())
        return -1;
    const int last = int(line.size() - word.size());
    const int from = std::clamp(offset - 1, 0, last);
    const auto matches = [&](int position) {
        return line.midRef(position, word.size()) == word && !insideMarkup(line, position);
    };
    for (int position = from; position >= 0; --position) {
        if (matches(position))
            return position;
    }
    for (int position = from + 1; position <= last; ++position) {
        if (matches(position))
            return position;
    }
    return -1;
}

// No answer is read, as the engine gives none to this command.
void SpellCheckInterface::acceptWord(const QString &word)
{
    if (!send("@" + word.toUtf8() + "\n"))
        fail();
}

void SpellCheckInterface::addToDict(const QString &word, bool lowCase)
{
    // "&" adds the word in lower case and "*" as written; the "#" line sent after it saves the
    // dictionary.
    const QByteArray command = lowCase ? QByteArrayLiteral("&") : QByteArrayLiteral("*");
    if (!send(command + word.toUtf8() + "\n#\n"))
        fail();
}
