#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>
#include <QVariant>

class QButtonGroup;

// A shared dialog of radio choices; an entry without a value is a bold label
// that groups the buttons below it.
class RadioChoiceDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RadioChoiceDialog)

public:
    using Entry = std::pair<QString, std::optional<QVariant>>;

    RadioChoiceDialog(const QString &title,
                      const QString &heading,
                      const std::vector<Entry> &choices,
                      QWidget *parent = nullptr);
    void addLabelBox(const QString &heading, const QString &text);
    QVariant selectedValue() const;

private:
    QButtonGroup *m_group;
    std::vector<QVariant> m_values;
    class QVBoxLayout *m_topLayout;
};
