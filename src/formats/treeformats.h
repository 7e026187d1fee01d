#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "formats/nodeformat.h"

// The type collection of one document.
class TreeFormats
{
    Q_DECLARE_TR_FUNCTIONS(treeformats)

public:
    explicit TreeFormats(bool setDefault = false);
    ~TreeFormats();
    TreeFormats(const TreeFormats &) = delete;
    TreeFormats &operator=(const TreeFormats &) = delete;

    static QString defaultTypeName();
    static QString fileInfoTypeName() { return QStringLiteral("INT_QX_FILE_DATA_FORM"); }

    NodeFormat *addFormat(std::unique_ptr<NodeFormat> format);
    NodeFormat *addDefaultFormat();
    NodeFormat *formatByName(const QString &name) const;
    bool contains(const QString &name) const { return formatByName(name) != nullptr; }
    const std::map<QString, std::unique_ptr<NodeFormat>> &formats() const { return m_formats; }
    std::unique_ptr<NodeFormat> takeFormat(const QString &name);

    // The file-info type; a stored record of its changed field settings is kept here.
    NodeFormat *fileInfoFormat() const { return m_fileInfoFormat.get(); }
    NodeFormat *fileInfoRecord() const { return m_fileInfoRecord.get(); }
    void setFileInfoRecord(std::unique_ptr<NodeFormat> record);

    // document-wide saved conditions: name -> condition text
    std::map<QString, QString> savedConditions;

private:
    std::map<QString, std::unique_ptr<NodeFormat>> m_formats;
    std::unique_ptr<NodeFormat> m_fileInfoFormat;
    std::unique_ptr<NodeFormat> m_fileInfoRecord;
};
