#include "formats/treeformats.h"

namespace {

std::unique_ptr<NodeFormat> makeFileInfoFormat()
{
    auto format = std::make_unique<NodeFormat>(TreeFormats::fileInfoTypeName());
    const char *const names[] = {"File_Name",     "File_Path",  "File_Size",   "File_Mod_Date",
                                 "File_Mod_Time", "File_Owner", "Page_Number", "Number_of_Pages"};
    for (const char *name : names) {
        TextField *field = format->addField(QString::fromLatin1(name));
        field->useFileInfo = true;
    }
    return format;
}

} // namespace

TreeFormats::TreeFormats(bool setDefault)
    : m_fileInfoFormat(makeFileInfoFormat())
{
    if (setDefault)
        addDefaultFormat();
}

TreeFormats::~TreeFormats() = default;

QString TreeFormats::defaultTypeName()
{
    return tr("DEFAULT");
}

NodeFormat *TreeFormats::addFormat(std::unique_ptr<NodeFormat> format)
{
    NodeFormat *ptr = format.get();
    m_formats[format->name] = std::move(format);
    return ptr;
}

NodeFormat *TreeFormats::addDefaultFormat()
{
    auto format = std::make_unique<NodeFormat>(defaultTypeName());
    const QString fieldName = tr("Name");
    format->addField(fieldName);
    const QString ref = QLatin1String("{*") + fieldName + QLatin1String("*}");
    format->titleLine = ref;
    format->outputLines = QStringList{ref};
    return addFormat(std::move(format));
}

NodeFormat *TreeFormats::formatByName(const QString &name) const
{
    const auto it = m_formats.find(name);
    return it == m_formats.end() ? nullptr : it->second.get();
}

std::unique_ptr<NodeFormat> TreeFormats::takeFormat(const QString &name)
{
    const auto it = m_formats.find(name);
    if (it == m_formats.end())
        return nullptr;
    std::unique_ptr<NodeFormat> format = std::move(it->second);
    m_formats.erase(it);
    return format;
}

void TreeFormats::setFileInfoRecord(std::unique_ptr<NodeFormat> record)
{
    if (record) {
        for (const auto &stored : record->fieldList) {
            if (TextField *field = m_fileInfoFormat->fieldByName(stored->name)) {
                field->format = stored->format;
                field->prefix = stored->prefix;
                field->suffix = stored->suffix;
            }
        }
    }
    m_fileInfoRecord = std::move(record);
}
