/*
 * Feeds the stored field text of the chosen branches to a spell check dialog line by line and
 * writes changed lines back into the nodes. The dialog pulls its lines from LineWalk::next(), and
 * its signals come back here to select the node or store a new line. Both handlers act on the
 * spot, field and line where m_walk stands, so the walk may advance only when the dialog asks for
 * a line.
 */
#include "spell/spellcheckoperation.h"

#include <algorithm>

#include <QMessageBox>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "settings/options.h"
#include "spell/spellcheckdialog.h"
#include "spell/spellengine.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

// Read when create() builds an engine, so a later change does not reach an engine already running.
int SpellCheckOperation::timeout = SpellCheckInterface::defaultTimeout;

// Reversed because nextField() takes spots from the back, which makes the first branch the first
// one visited.
SpellCheckOperation::LineWalk::LineWalk(const std::vector<TreeSpot *> &branches)
    : m_stack(branches.rbegin(), branches.rend())
{}

// Finds the next field that holds text, moving on to further spots as needed. m_field stays just
// past the field found, so the next call resumes there.
bool SpellCheckOperation::LineWalk::nextField()
{
    for (;;) {
        if (spot) {
            const auto &fields = spot->nodeRef->formatRef->fields();
            while (m_field < fields.size()) {
                const QString &name = fields[m_field++]->name;
                const QString stored = spot->nodeRef->data.value(name);
                if (!stored.isEmpty()) {
                    fieldName = name;
                    m_lines = stored.split(QLatin1Char('\n'));
                    lineNum = -1;
                    return true;
                }
            }
        }
        if (m_stack.empty())
            return false;
        spot = m_stack.back();
        m_stack.pop_back();
        // Children go on top of the waiting spots, last child first. With D waiting and A taken,
        // A's children B and C make the stack D, C, B, so both come before D.
        const std::vector<TreeSpot *> children = spot->childSpots();
        m_stack.insert(m_stack.end(), children.rbegin(), children.rend());
        m_field = 0;
    }
}

std::optional<QString> SpellCheckOperation::LineWalk::next()
{
    // In a field of two lines, lineNum 0 stays in the field (0 + 1 < 2) and lineNum 1 calls for a
    // new one. A null spot means the walk has not begun.
    if ((!spot || lineNum + 1 >= m_lines.size()) && !nextField())
        return std::nullopt;
    ++lineNum;
    return m_lines.at(lineNum);
}

std::unique_ptr<SpellCheckOperation> SpellCheckOperation::create(TreeLocalControl &control)
{
    const QString path = globalref::miscOptions
                             ? globalref::miscOptions->stringValue(QStringLiteral("SpellCheckPath"))
                             : QString();
    const QString language = control.extras().spellCheckLang;
    std::unique_ptr<SpellCheckInterface> engine;
    try {
        engine = std::make_unique<SpellCheckInterface>(path, language, timeout);
    } catch (const SpellCheckError &) {
        // a configured program that fails gets one search of our own
        if (!path.isEmpty()) {
            try {
                engine = std::make_unique<SpellCheckInterface>(QString(), language, timeout);
            } catch (const SpellCheckError &) {
            }
        }
    }
    if (!engine) {
        QMessageBox::warning(control.activeWindow(), QStringLiteral("Quarrix"),
                             tr("Quarrix Spell Check Error\nMake sure aspell, ispell or hunspell "
                                "is installed"));
        return nullptr;
    }
    return std::make_unique<SpellCheckOperation>(control, std::move(engine));
}

SpellCheckOperation::SpellCheckOperation(TreeLocalControl &control,
                                         std::unique_ptr<SpellCheckInterface> engine)
    : m_control(control)
    , m_engine(std::move(engine))
{}

SpellCheckOperation::~SpellCheckOperation() = default;

void SpellCheckOperation::spellCheck()
{
    TreeSelection *selection = m_control.currentSelectionModel();
    const std::vector<TreeSpot *> initial
        = selection ? selection->selectedBranchSpots() : std::vector<TreeSpot *>();
    const std::vector<TreeSpot *> tops = m_control.structure()->rootSpots();
    const std::vector<TreeSpot *> branches = initial.empty() ? tops : initial;

    SpellCheckDialog dialog(*m_engine, m_control.activeWindow());
    QObject::connect(&dialog, &SpellCheckDialog::misspellFound, &dialog,
                     [this] { updateSelection(); });
    QObject::connect(&dialog, &SpellCheckDialog::changeRequest, &dialog,
                     [this](const QString &line) { changeNode(line); });
    // Each pass needs a fresh walk. The earlier selection is put back because updateSelection()
    // moves it while words are shown.
    const auto check = [&](const std::vector<TreeSpot *> &spots) {
        m_walk.emplace(spots);
        const bool done = dialog.startSpellCheck([this] { return m_walk->next(); });
        selectBranches(initial);
        return done;
    };
    bool completed = false;
    try {
        completed = check(branches);
        // The question appears only when the first branch checked is not a root spot, so a
        // whole-tree check never asks. Answering No leaves completed false, which also drops the
        // closing message.
        if (completed && !branches.empty()
            && std::find(tops.begin(), tops.end(), branches.front()) == tops.end()) {
            completed = QMessageBox::information(
                            m_control.activeWindow(), tr("Quarrix Spell Check"),
                            tr("Finished checking the branch\nContinue from the top?"),
                            QMessageBox::Yes | QMessageBox::No)
                            == QMessageBox::Yes
                        && check(tops);
        }
    } catch (const SpellCheckError &error) {
        selectBranches(initial);
        QMessageBox::warning(m_control.activeWindow(), QStringLiteral("Quarrix"),
                             tr("Quarrix Spell Check Error\n%1").arg(error.text));
        return;
    }
    // With the process gone a later checkLine() would throw, so another run needs a new operation
    // from create().
    m_engine->close();
    if (completed) {
        QMessageBox::information(m_control.activeWindow(), tr("Quarrix Spell Check"),
                                 tr("Finished spell checking"));
    }
}

void SpellCheckOperation::updateSelection()
{
    if (TreeSelection *selection = m_control.currentSelectionModel(); selection && m_walk)
        selection->selectSpots({m_walk->spot}, true, true);
}

void SpellCheckOperation::selectBranches(const std::vector<TreeSpot *> &branches)
{
    TreeSelection *selection = m_control.currentSelectionModel();
    if (selection && !branches.empty())
        selection->selectSpots(branches, true, true);
}

void SpellCheckOperation::changeNode(const QString &newLine)
{
    if (!m_walk || !m_walk->spot)
        return;
    TreeNode *node = m_walk->spot->nodeRef;
    // Has to come before the insert below, while the node still holds the old text.
    DataUndo::record(*m_control.structure()->undoList, {node});
    // Split afresh from the node, since the walk's own copy of the lines lacks earlier
    // replacements in this field.
    QStringList lines = node->data.value(m_walk->fieldName).split(QLatin1Char('\n'));
    if (m_walk->lineNum < lines.size())
        lines[m_walk->lineNum] = newLine;
    node->data.insert(m_walk->fieldName, lines.join(QLatin1Char('\n')));
    m_control.updateTreeNode(node);
    m_control.updateRightViews();
}
