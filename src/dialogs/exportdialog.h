#pragma once

#include <vector>

#include <QString>
#include <QWizard>

#include "io/textexport.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QVBoxLayout;

// The export chosen last, kept for the rest of the run so that the next
// export starts where the previous one left off; never saved.
struct ExportChoices
{
    QString type = QStringLiteral("html");
    QString subtype = QStringLiteral("htmlSingle");
    ExportOptions::Scope what = ExportOptions::Scope::EntireTree;
    bool includeRoot = false;
    bool openOnly = false;
    bool addHeader = false;
    int numColumns = 1;
    int navPaneLevels = 2;
};

struct ExportSubtypeInfo
{
    const char *key;
    const char *label; // translatable; none for the only subtype of a type
};

struct ExportTypeInfo
{
    const char *key;
    const char *label; // translatable
    // false while the type's exports are not written yet: it is left off the type page
    bool available;
    std::vector<ExportSubtypeInfo> subtypes;
};

// "File Export": a wizard choosing the format type, its subtype and the
// options of the export, all stored in the shared choices as they change.
class ExportDialog final : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportDialog)

public:
    enum PageId { TypePage, SubtypePage, OptionsPage };

    explicit ExportDialog(bool selectionAvailable, QWidget *parent = nullptr);

    static ExportChoices &choices();
    // back to the choices a run starts with
    static void resetChoices();
    // The remembered choices with what the chosen subtype forces applied; a
    // forced value is used for this export but never remembered.
    static ExportChoices effectiveChoices();
    // every type in button order, the unavailable ones included
    static const std::vector<ExportTypeInfo> &types();
    static const ExportTypeInfo *typeInfo(const QString &typeKey);

    int nextId() const override;

    // type buttons are numbered by their row in types(), subtype buttons by
    // their position in the current type's subtypes, scope buttons by Scope
    QButtonGroup *typeGroup() const { return m_typeGroup; }
    QButtonGroup *subtypeGroup() const { return m_subtypeGroup; }
    QButtonGroup *whatGroup() const { return m_whatGroup; }
    QCheckBox *includeRootBox() const { return m_includeRoot; }
    QCheckBox *openOnlyBox() const { return m_openOnly; }
    QCheckBox *headerBox() const { return m_addHeader; }
    QSpinBox *columnsBox() const { return m_numColumns; }
    QSpinBox *navLevelsBox() const { return m_navLevels; }

protected:
    void initializePage(int id) override;

private:
    QWizardPage *createTypePage();
    QWizardPage *createSubtypePage();
    QWizardPage *createOptionsPage();
    void rebuildSubtypeButtons();
    void showChoices();
    // Enables and sets the options the current subtype and scope allow;
    // false when nothing may be exported at all.
    bool applyOptionRules();

    bool m_selectionAvailable;
    // the rules are setting the boxes: not a choice of the user
    bool m_applyingRules = false;
    QButtonGroup *m_typeGroup;
    QButtonGroup *m_subtypeGroup;
    QButtonGroup *m_whatGroup;
    QVBoxLayout *m_subtypeLayout = nullptr;
    QCheckBox *m_includeRoot = nullptr;
    QCheckBox *m_openOnly = nullptr;
    QCheckBox *m_addHeader = nullptr;
    QSpinBox *m_numColumns = nullptr;
    QLabel *m_numColumnsLabel = nullptr;
    QSpinBox *m_navLevels = nullptr;
    QLabel *m_navLevelsLabel = nullptr;
};
