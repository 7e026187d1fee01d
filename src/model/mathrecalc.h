#pragma once

#include <vector>

#include <QString>

class TreeFormats;
class TreeNode;
class TreeStructure;

// Recalculation of math fields: all of them in the order of the type
// collection's levels, or those that depend on one changed node.
namespace MathRecalc {

// Stores the value of every math field of the document; true when one changed.
bool updateAllMathFields(TreeStructure &structure);
// Recalculates what a structural edit can have changed: the given parents
// (their children changed) with their children, the given nodes (their data
// or type changed) with their parents and children, and the nodes that moved
// (children of the changed parents before the change), then whatever reads
// a changed value, until nothing changes. Ends with the same values as
// updateAllMathFields when the equations do not read each other in a circle
// (with a circle it recalculates everything); true when a value changed.
bool updateMathFieldsAround(TreeStructure &structure,
                            const std::vector<TreeNode *> &changedParents,
                            const std::vector<TreeNode *> &changedNodes,
                            const std::vector<TreeNode *> &movedNodes);
// Recalculates the equations that read the node's fields, and what depends on
// those in turn; true when a value changed.
bool updateNodeMathFields(TreeNode &node, const TreeFormats &formats, bool zeroBlanks);
// Whether a new value of the field can change a math result: an equation
// reads a field of that name, or some type has a math field of that name.
bool fieldAffectsMath(const TreeFormats &formats, const QString &fieldName);
// Recalculates one math field of the node and, when its value changed, the
// equations that read it; true when the node's value changed.
bool recalcMathField(TreeNode &node,
                     const QString &eqnFieldName,
                     const TreeFormats &formats,
                     bool zeroBlanks);

} // namespace MathRecalc
