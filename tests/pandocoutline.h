#pragma once

// Reads an exported file back with pandoc, another program that reads
// outlines, and gives its headings as lines of "title" indented by two
// spaces per level below the first. Items of bullet lists that stand after a
// heading of level 6 count as the levels below it, as the Markdown export
// writes them.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace PandocOutline {

inline QString pandocPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("pandoc"));
}

// the plain text of a list of pandoc inlines
inline QString inlineText(const QJsonArray &inlines)
{
    QString text;
    for (const QJsonValue &value : inlines) {
        const QJsonObject object = value.toObject();
        const QString type = object.value("t").toString();
        const QJsonValue content = object.value("c");
        if (type == "Str") {
            text += content.toString();
        } else if (type == "Space" || type == "SoftBreak" || type == "LineBreak") {
            text += ' ';
        } else if (type == "Code") {
            text += content.toArray().at(1).toString();
        } else if (type == "Quoted") {
            const bool single
                = content.toArray().at(0).toObject().value("t").toString() == "SingleQuote";
            const QString mark = single ? QStringLiteral("'") : QStringLiteral("\"");
            text += mark + inlineText(content.toArray().at(1).toArray()) + mark;
        } else if (type == "Link" || type == "Image" || type == "Span") {
            text += inlineText(content.toArray().at(1).toArray());
        } else if (type == "Emph" || type == "Strong" || type == "Strikeout") {
            text += inlineText(content.toArray());
        }
    }
    return text;
}

// bullet list items below a level-6 heading, as deeper levels
inline void addListItems(const QJsonArray &items, int level, QStringList &lines)
{
    for (const QJsonValue &item : items) {
        const QJsonArray blocks = item.toArray();
        bool titled = false;
        for (const QJsonValue &value : blocks) {
            const QJsonObject block = value.toObject();
            const QString type = block.value("t").toString();
            if (!titled && (type == "Plain" || type == "Para")) {
                lines.append(QString(level * 2, ' ') + inlineText(block.value("c").toArray()));
                titled = true;
            } else if (type == "BulletList") {
                addListItems(block.value("c").toArray(), level + 1, lines);
            }
        }
    }
}

// The outline, or an empty list with the reason in `error`.
inline QStringList read(const QString &path, const QString &format, QString *error)
{
    QProcess process;
    process.start(pandocPath(), {"-f", format, "-t", "json", path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    const QJsonObject document = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QStringList lines;
    int lastLevel = 0;
    for (const QJsonValue &value : document.value("blocks").toArray()) {
        const QJsonObject block = value.toObject();
        const QString type = block.value("t").toString();
        const QJsonArray content = block.value("c").toArray();
        if (type == "Header") {
            lastLevel = content.at(0).toInt();
            lines.append(QString((lastLevel - 1) * 2, ' ') + inlineText(content.at(2).toArray()));
        } else if (type == "BulletList" && lastLevel == 6) {
            addListItems(content, 6, lines);
        }
    }
    return lines;
}

} // namespace PandocOutline
