#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "model/jsonvalue.h"

class JsonWriter;

// One typed setting of an option set. Values arrive as QVariant from code,
// dialogs and files alike; each kind decides what it accepts.
class OptionItem
{
public:
    enum class Kind { String, Int, Bool, List, Key, DataList };

    virtual ~OptionItem();

    virtual Kind kind() const = 0;
    const QString &name() const { return m_name; }
    const QString &category() const { return m_category; }
    const QString &description() const { return m_description; }
    int columnNum() const { return m_columnNum; }

    virtual QVariant value() const = 0;
    virtual QVariant defaultValue() const = 0;
    // True only when the value is accepted and differs from the current one.
    virtual bool setValue(const QVariant &value) = 0;
    // Files give JSON; most kinds read it through the QVariant rules.
    virtual bool setJsonValue(const JsonValue &value);
    virtual void resetToDefault() = 0;
    virtual void write(JsonWriter &writer) const = 0;

protected:
    OptionItem(const QString &name,
               const QString &category,
               const QString &description,
               int columnNum);

private:
    QString m_name;
    QString m_category;
    QString m_description;
    int m_columnNum;
};

class StringOptionItem final : public OptionItem
{
public:
    StringOptionItem(const QString &name,
                     const QString &defaultValue,
                     bool emptyOk,
                     bool stripSpaces,
                     const QString &category = QString(),
                     const QString &description = QString(),
                     int columnNum = 0);

    Kind kind() const override { return Kind::String; }
    QVariant value() const override { return m_value; }
    QVariant defaultValue() const override { return m_default; }
    bool setValue(const QVariant &value) override;
    void resetToDefault() override { m_value = m_default; }
    void write(JsonWriter &writer) const override;
    const QString &text() const { return m_value; }

private:
    QString m_value;
    QString m_default;
    bool m_emptyOk;
    bool m_stripSpaces;
};

class IntOptionItem final : public OptionItem
{
public:
    IntOptionItem(const QString &name,
                  int defaultValue,
                  std::optional<int> minimum,
                  std::optional<int> maximum,
                  const QString &category = QString(),
                  const QString &description = QString(),
                  int columnNum = 0);

    Kind kind() const override { return Kind::Int; }
    QVariant value() const override { return m_value; }
    QVariant defaultValue() const override { return m_default; }
    bool setValue(const QVariant &value) override;
    void resetToDefault() override { m_value = m_default; }
    void write(JsonWriter &writer) const override;
    int number() const { return m_value; }
    std::optional<int> minimum() const { return m_minimum; }
    std::optional<int> maximum() const { return m_maximum; }

private:
    int m_value = 0;
    int m_default = 0;
    std::optional<int> m_minimum;
    std::optional<int> m_maximum;
};

class BoolOptionItem final : public OptionItem
{
public:
    BoolOptionItem(const QString &name,
                   bool defaultValue,
                   const QString &category = QString(),
                   const QString &description = QString(),
                   int columnNum = 0);

    Kind kind() const override { return Kind::Bool; }
    QVariant value() const override { return m_value; }
    QVariant defaultValue() const override { return m_default; }
    bool setValue(const QVariant &value) override;
    void resetToDefault() override { m_value = m_default; }
    void write(JsonWriter &writer) const override;
    bool isOn() const { return m_value; }

    // yes/y/true and no/n/false in any case; other text is refused; anything
    // else counts by its truth.
    static std::optional<bool> toBool(const QVariant &value);

private:
    bool m_value = false;
    bool m_default = false;
};

class ListOptionItem final : public OptionItem
{
public:
    ListOptionItem(const QString &name,
                   const QString &defaultValue,
                   const QStringList &choices,
                   const QString &category = QString(),
                   const QString &description = QString(),
                   int columnNum = 0);

    Kind kind() const override { return Kind::List; }
    QVariant value() const override { return m_value; }
    QVariant defaultValue() const override { return m_default; }
    bool setValue(const QVariant &value) override;
    void resetToDefault() override { m_value = m_default; }
    void write(JsonWriter &writer) const override;
    const QString &text() const { return m_value; }
    const QStringList &choices() const { return m_choices; }

private:
    QString m_value;
    QString m_default;
    QStringList m_choices;
};

// A command's shortcut; the category is the untranslated menu name that groups
// the commands in the customization dialogs.
class KeyOptionItem final : public OptionItem
{
public:
    KeyOptionItem(const QString &name, const QString &defaultValue, const QString &category);

    Kind kind() const override { return Kind::Key; }
    QVariant value() const override { return m_value; }
    QVariant defaultValue() const override { return m_default; }
    bool setValue(const QVariant &value) override;
    void resetToDefault() override { m_value = m_default; }
    void write(JsonWriter &writer) const override;
    const QKeySequence &keySequence() const { return m_value; }

private:
    QKeySequence m_value;
    QKeySequence m_default;
};

// A list of plain values (texts, numbers, objects). Kept as JSON so that object
// members keep the order they were built or read in.
class DataListOptionItem final : public OptionItem
{
public:
    DataListOptionItem(const QString &name, const JsonValue &defaultValue);

    Kind kind() const override { return Kind::DataList; }
    QVariant value() const override;
    QVariant defaultValue() const override;
    bool setValue(const QVariant &value) override;
    bool setJsonValue(const JsonValue &value) override;
    void resetToDefault() override { m_value = m_default; }
    void write(JsonWriter &writer) const override;
    const JsonValue &list() const { return m_value; }
    const JsonValue &defaultList() const { return m_default; }

private:
    JsonValue m_value;
    JsonValue m_default;
};

// An ordered set of option items kept in one JSON file of the configuration
// directory. The directory is chosen once per process, by the first set that
// is given a program name and a company directory name.
class Options
{
    Q_DECLARE_TR_FUNCTIONS(options)

public:
    enum class LocationChoice { User, Portable, Cancelled };
    // Asks where to keep the configuration when neither place exists yet; gets
    // the program name for the title.
    using LocationChooser = std::function<LocationChoice(const QString &programName)>;

    struct DirChoice
    {
        QString path; // empty when no directory could be made
        bool cancelled = false;
    };

    explicit Options(const QString &fileName = QString(),
                     const QString &progName = QString(),
                     const QString &version = QString(),
                     const QString &coDirName = QString());
    ~Options();
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;

    // Adds an item at the end of the set's order.
    template <class Item, class... Args> Item &add(Args &&...args)
    {
        auto item = std::make_unique<Item>(std::forward<Args>(args)...);
        Item &ref = *item;
        addItem(std::move(item));
        return ref;
    }
    void addItem(std::unique_ptr<OptionItem> item);

    const std::vector<std::unique_ptr<OptionItem>> &items() const { return m_items; }
    OptionItem *item(const QString &key) const;
    bool contains(const QString &key) const { return m_index.contains(key); }

    QVariant value(const QString &key) const;
    bool boolValue(const QString &key) const;
    int intValue(const QString &key) const;
    QString stringValue(const QString &key) const;
    QKeySequence keyValue(const QString &key) const;
    JsonValue dataList(const QString &key) const;
    QVariant getDefaultValue(const QString &key) const;

    // True when the value was accepted and differs; then the set is modified.
    bool changeValue(const QString &key, const QVariant &value);
    bool changeDataList(const QString &key, const JsonValue &list);
    void resetToDefaults(const QStringList &keys);

    // Reads the file; a missing or damaged file is replaced by the current
    // values. False with a message only when that replacement fails too.
    bool readFile(QString *error = nullptr);
    // Sets the known keys from an option file's text; false when it is no JSON object.
    bool readText(const QByteArray &text);
    // False on failure; callers stay silent about it.
    bool writeFile();
    QByteArray toJson() const;

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    const QString &path() const { return m_path; }

    // The class-wide configuration directory; empty when there is none.
    static QString basePath();
    // Fixes the directory (empty for none); later sets use it without choosing.
    static void setBasePath(const QString &path);
    // Forgets the choice so that the next set with a program name chooses again.
    static void resetBasePath();
    // True when the user declined to choose a configuration directory: the
    // program then ends with status 0 before any window.
    static bool startCancelled();
    static void setLocationChooser(LocationChooser chooser);
    // Finds or creates the configuration directory; programDir is where the
    // executable lives.
    static DirChoice chooseBasePath(const QString &progName,
                                    const QString &version,
                                    const QString &coDirName,
                                    const QString &programDir);
    static QString dirName(const QString &progName, const QString &version);
    static QString
    userLocation(const QString &progName, const QString &version, const QString &coDirName);
    static QString fileSuffix();

private:
    std::vector<std::unique_ptr<OptionItem>> m_items;
    QHash<QString, OptionItem *> m_index;
    QString m_path;
    bool m_modified = false;
};
