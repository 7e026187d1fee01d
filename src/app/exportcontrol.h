#pragma once

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "io/textexport.h"

class QWidget;
class TreeLocalControl;
class TreeSpot;
class TreeStructure;

// Writes one document, or the part of it selected when the control was made,
// in another format: asks for the export and its file, runs it with the
// wait cursor and tells the user when it fails.
class ExportControl
{
    Q_DECLARE_TR_FUNCTIONS(ExportControl)

public:
    explicit ExportControl(TreeLocalControl *localControl);

    // Shows the export dialog and runs the export chosen there; true when written.
    bool interactiveExport();

    // An export operation; none when the key has no operation yet.
    using Operation = bool (ExportControl::*)(const QString &path);
    static Operation operation(const QString &exportKey);

    // A file to write, asked for with a save dialog; empty when cancelled.
    QString getFileName(const QString &dialogTitle, const QString &defaultExt) const;
    // An existing directory to write into; empty when cancelled.
    QString getDirName(const QString &dialogTitle) const;
    // The options of the next export: the dialog's remembered choices, the
    // selection, the tree view's expansion state and the document's settings.
    ExportOptions exportOptions() const;

    // Each export writes to path, or asks for it when none is given; true
    // when written.
    bool exportHtmlSingle(const QString &path = QString());
    bool exportHtmlNavSingle(const QString &path = QString());
    bool exportHtmlPages(const QString &path = QString());
    bool exportHtmlTables(const QString &path = QString());
    bool exportHtmlLiveLink(const QString &path = QString());
    bool exportHtmlLiveSingle(const QString &path = QString());
    bool exportTextTitles(const QString &path = QString());
    bool exportTextPlain(const QString &path = QString());
    bool exportTextTableMultiCsv(const QString &path = QString());
    bool exportTextTableCsv(const QString &path = QString());
    bool exportTextTableTab(const QString &path = QString());
    bool exportOldQuarrix(const QString &path = QString());
    bool exportSubtree(const QString &path = QString());
    bool exportXmlGeneric(const QString &path = QString());
    bool exportOdfText(const QString &path = QString());
    bool exportBookmarksHtml(const QString &path = QString());
    bool exportBookmarksXbel(const QString &path = QString());
    bool exportOpml(const QString &path = QString());
    bool exportMarkdown(const QString &path = QString());

private:
    using Writer
        = bool (*)(const TreeStructure &, const ExportOptions &, const QString &, QString *);
    bool exportToFile(const QString &path,
                      const QString &dialogTitle,
                      const QString &defaultExt,
                      Writer writer);
    bool exportToDir(const QString &path, Writer writer);
    // Runs write with the wait cursor; reports a failure.
    bool runWrite(const std::function<bool(QString *)> &write) const;
    void showWarning(const QString &text, const QString &detail = QString()) const;
    // the live views' templates, empty (after telling the user) when missing
    QString templateDir() const;
    QString documentPath() const;
    QWidget *dialogParent() const;

    TreeLocalControl *m_localControl;
    std::vector<TreeSpot *> m_selectedSpots;
    QString m_defaultPath;
};
