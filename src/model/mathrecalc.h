#pragma once

#include <QString>

class TreeFormats;
class TreeNode;
class TreeStructure;

// Recalculation of math fields: all of them in the order of the type
// collection's levels, or those that depend on one changed node.
namespace MathRecalc {

// Stores the value of every math field of the document; true when one changed.
bool updateAllMathFields(TreeStructure &structure);
// Recalculates the equations that read the node's fields, and what depends on
// those in turn; true when a value changed.
bool updateNodeMathFields(TreeNode &node, const TreeFormats &formats, bool zeroBlanks);
// Recalculates one math field of the node and, when its value changed, the
// equations that read it; true when the node's value changed.
bool recalcMathField(TreeNode &node,
                     const QString &eqnFieldName,
                     const TreeFormats &formats,
                     bool zeroBlanks);

} // namespace MathRecalc
