#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

// Picks fields in an order: the "#" column numbers them as they are chosen.
class FieldSelectDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldSelectDialog)

public:
    FieldSelectDialog(const QString &title,
                      const QString &heading,
                      const QStringList &fieldNames,
                      QWidget *parent = nullptr);

    QStringList selectedFields;
    QTreeWidget *list() const { return m_list; }

private:
    void updateOrder();
    QTreeWidget *m_list;
    QPushButton *m_ok;
};
