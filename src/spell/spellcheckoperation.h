#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class SpellCheckInterface;
class TreeLocalControl;
class TreeSpot;

// Spell checks the stored text of every field of the selected branches (or
// the whole tree), line by line, writing replacements into the nodes with an
// undo step each.
class SpellCheckOperation
{
    Q_DECLARE_TR_FUNCTIONS(SpellCheckOperation)

public:
    // Starts the engine; none, after telling the user, when there is none.
    static std::unique_ptr<SpellCheckOperation> create(TreeLocalControl &control);
    SpellCheckOperation(TreeLocalControl &control, std::unique_ptr<SpellCheckInterface> engine);
    ~SpellCheckOperation();

    void spellCheck();

    // the engine's answers are waited for this long
    static int timeout;

private:
    // The field lines of branches in tree order, a spot at a time.
    class LineWalk
    {
    public:
        explicit LineWalk(const std::vector<TreeSpot *> &branches);
        std::optional<QString> next();

        TreeSpot *spot = nullptr;
        QString fieldName;
        int lineNum = 0;

    private:
        bool nextField();
        std::vector<TreeSpot *> m_stack;
        std::size_t m_field = 0;
        QStringList m_lines;
    };

    bool checkBranches(const std::vector<TreeSpot *> &branches);
    void updateSelection();
    void changeNode(const QString &newLine);
    void selectBranches(const std::vector<TreeSpot *> &branches);

    TreeLocalControl &m_control;
    std::unique_ptr<SpellCheckInterface> m_engine;
    std::optional<LineWalk> m_walk;
};
