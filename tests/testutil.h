/*
 * Pastes short node descriptions into a JSON template and returns a whole document with one text
 * format, DEFAULT.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds a small document text: each node is described as "id:Title:child1,child2".
inline QByteArray makeDocument(const QStringList &nodes,
                               const QStringList &topNodes,
                               const QByteArray &extraProperties = QByteArray())
{
    QByteArray text = R"({"formats": [{"formatname": "DEFAULT", "fields": [{"fieldname": "Name",
        "fieldtype": "Text"}], "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [)";
    QStringList records;
    for (const QString &entry : nodes) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        QStringList children;
        // "a:Title" and "a:Title:" both mean no children; splitting the empty third part would
        // give one child with an empty id.
        if (parts.size() > 2 && !parts[2].isEmpty()) {
            for (const QString &child : parts[2].split(QLatin1Char(',')))
                children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        }
        // One arg call with three values fills the places in a single pass, so a "%3" inside a
        // title stays as it is.
        records.append(
            QStringLiteral(
                R"({"uid": "%1", "format": "DEFAULT", "data": {"Name": "%2"}, "children": [%3]})")
                .arg(parts[0], parts[1], children.join(QLatin1Char(','))));
    }
    text += records.join(QLatin1Char(',')).toUtf8();
    QStringList top;
    for (const QString &id : topNodes)
        top.append(QLatin1Char('"') + id + QLatin1Char('"'));
    // extraProperties must begin with a comma, as it follows the topnodes array directly.
    text += "], \"properties\": {\"topnodes\": [" + top.join(QLatin1Char(',')).toUtf8() + "]"
            + extraProperties + "}}";
    return text;
}
