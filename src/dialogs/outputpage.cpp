/*
 * Edits the title and output formats of a node type and the equations of math fields, both by
 * inserting and removing field references written as {*...*}. updateContent loads a type's texts
 * into the editors, readChanges writes them back, and fillFields offers the names for the chosen
 * reference level. referencePosition serves both editors: it tells how the cursor or selection
 * lies to a reference, and that turns the insert and delete buttons on or off. A clicked button
 * can take the focus from a line edit, so TitleEdit preserves its selection. The equation dialog
 * changes its field in accept alone.
 */
#include "dialogs/outputpage.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/dialogparts.h"
#include "formats/nodeformat.h"
#include "formats/numberfield.h"
#include "formats/treeformats.h"

namespace {

QTreeWidget *twoColumnList(const QStringList &headers, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels(headers);
    // Without root decoration the tree widget looks like a flat table with two columns.
    list->setRootIsDecorated(false);
    return list;
}

} // namespace

// ---- TitleEdit ----

TitleEdit::TitleEdit(QWidget *parent)
    : QLineEdit(parent)
{}

// Puts back the cursor or selection kept by focusOutEvent. The base class selects the whole text
// when the focus comes by the Tab key, and the next inserted reference would then replace
// everything.
void TitleEdit::focusInEvent(QFocusEvent *event)
{
    // Copied before the base call, so that nothing it sets off can change the values to restore.
    const int cursor = m_cursor;
    const int start = m_selectionStart;
    const int length = m_selectionLength;
    QLineEdit::focusInEvent(event);
    if (start >= 0 && length > 0)
        setSelection(start, length);
    else
        setCursorPosition(std::min(cursor, int(text().size())));
    emit focusIn();
}

// The base class can drop the selection when the focus leaves. It is stored first and set again
// afterwards, so that a button clicked next still finds the text it should work on.
void TitleEdit::focusOutEvent(QFocusEvent *event)
{
    m_cursor = cursorPosition();
    // selectionStart() is -1 without a selection, which sends both handlers to the plain cursor
    // position.
    m_selectionStart = selectionStart();
    m_selectionLength = int(selectedText().size());
    QLineEdit::focusOutEvent(event);
    if (m_selectionStart >= 0 && m_selectionLength > 0)
        setSelection(m_selectionStart, m_selectionLength);
    else
        setCursorPosition(m_cursor);
}

// Inside means that both ends lie in the same reference; refStart and refEnd are written in that
// case alone. In "a {*N*} b" the reference covers 2 to 7: a cursor at 4 is Inside, one at 2 or 7
// is Outside, and a selection from 0 to 3 is Overlapping. A plain cursor is passed as start equal
// to end.
RefPosition referencePosition(const QString &text, int start, int end, int *refStart, int *refEnd)
{
    // the reference holding a position strictly inside it, if any
    const auto holding = [&text](int pos, int *from, int *to) {
        // The search starts one before the position, so a reference that begins right at the
        // cursor does not count. At position 0 this gives -1, which Qt counts from the end of the
        // text, but the last test below then refuses what is found.
        const int open = int(text.lastIndexOf(QLatin1String("{*"), pos - 1));
        if (open < 0)
            return false;
        // Starting behind the opening mark keeps its star from being used again as part of the
        // closing one, as in "{*}".
        const int close = int(text.indexOf(QLatin1String("*}"), open + 2));
        if (close < 0)
            return false;
        *from = open;
        *to = close + 2;
        return pos > open && pos < close + 2;
    };
    int startFrom = -1;
    int startTo = -1;
    int endFrom = -1;
    int endTo = -1;
    const bool startIn = holding(start, &startFrom, &startTo);
    const bool endIn = holding(end, &endFrom, &endTo);
    // Equal starts are enough, since the same opening mark leads to the same closing mark.
    if (startIn && endIn && startFrom == endFrom) {
        *refStart = startFrom;
        *refEnd = startTo;
        return RefPosition::Inside;
    }
    if (startIn || endIn)
        return RefPosition::Overlapping;
    // a selection around a whole reference overlaps it too
    const int open = int(text.indexOf(QLatin1String("{*"), start));
    // With a plain cursor this cannot hold, as open is at least start and start equals end.
    if (open >= 0 && open < end)
        return RefPosition::Overlapping;
    return RefPosition::Outside;
}

// ---- OutputPage ----

OutputPage::OutputPage(ConfigDialog *dialog)
    : ConfigPage(dialog)
{
    auto *top = new QGridLayout(this);
    m_typeCombo = typeCombo(this);
    top->addWidget(dialogparts::boxed(tr("&Data Type"), m_typeCombo, this), 0, 0);
    auto *refBox = new QGroupBox(tr("Other Field References"), this);
    auto *refLayout = new QHBoxLayout(refBox);
    m_level = new QComboBox(refBox);
    // mark() goes by the index of the entry, so this order has to match its table.
    for (const char *level :
         {"No Other Reference", "File Info Reference", "Any Ancestor Reference", "Parent Reference",
          "Grandparent Reference", "Great Grandparent Reference", "Child Reference", "Child Count"})
        m_level->addItem(QLatin1String(level));
    m_refType = new QComboBox(refBox);
    refLayout->addWidget(new QLabel(tr("Reference Le&vel"), refBox));
    refLayout->addWidget(m_level);
    refLayout->addWidget(new QLabel(tr("Refere&nce Type"), refBox));
    refLayout->addWidget(m_refType);
    top->addWidget(refBox, 0, 1, 1, 3);
    m_advanced = {refBox};
    m_fields = twoColumnList({tr("Name"), tr("Type")}, this);
    m_fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->addWidget(dialogparts::boxed(tr("F&ield List"), m_fields, this), 1, 0, 2, 1);
    m_titleAdd = new QPushButton(QStringLiteral(">>"), this);
    m_titleDelete = new QPushButton(QStringLiteral("<<"), this);
    m_outputAdd = new QPushButton(QStringLiteral(">>"), this);
    m_outputDelete = new QPushButton(QStringLiteral("<<"), this);
    auto *titleButtons = new QVBoxLayout;
    titleButtons->addWidget(m_titleAdd);
    titleButtons->addWidget(m_titleDelete);
    top->addLayout(titleButtons, 1, 1);
    auto *outputButtons = new QVBoxLayout;
    outputButtons->addWidget(m_outputAdd);
    outputButtons->addWidget(m_outputDelete);
    top->addLayout(outputButtons, 2, 1);
    m_title = new TitleEdit(this);
    top->addWidget(dialogparts::boxed(tr("&Title Format"), m_title, this), 1, 2);
    m_output = new QPlainTextEdit(this);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next widget instead of being typed into the format.
    m_output->setTabChangesFocus(true);
    top->addWidget(dialogparts::boxed(tr("Out&put Format"), m_output, this), 2, 2);
    // The flag mutes this while updateContent refills the page, which calls fillFields itself at
    // the end.
    connect(m_level, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_refreshing)
            fillFields();
    });
    connect(m_refType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_refreshing)
            fillFields();
    });
    connect(m_fields, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QStringList names = selectedNames();
        // A field is remembered only for a single selection among the type's own fields. With a
        // mark set, the name belongs to a reference level and need not exist in this type.
        if (!m_refreshing && names.size() == 1 && mark().isEmpty())
            m_dialog->currentFieldName = names.front();
        updateButtons();
    });
    connect(m_titleAdd, &QPushButton::clicked, this, &OutputPage::insertTitleRefs);
    connect(m_titleDelete, &QPushButton::clicked, this, &OutputPage::deleteTitleRef);
    connect(m_outputAdd, &QPushButton::clicked, this, &OutputPage::insertOutputRefs);
    connect(m_outputDelete, &QPushButton::clicked, this, &OutputPage::deleteOutputRef);
    connect(m_title, &QLineEdit::cursorPositionChanged, this, &OutputPage::updateButtons);
    connect(m_title, &QLineEdit::selectionChanged, this, &OutputPage::updateButtons);
    // setText does not emit textEdited, so loading a title does not mark the dialog as changed.
    // The output editor has no such signal, and its textChanged needs the flag below.
    connect(m_title, &QLineEdit::textEdited, m_dialog, &ConfigDialog::setModified);
    connect(m_output, &QPlainTextEdit::cursorPositionChanged, this, &OutputPage::updateButtons);
    connect(m_output, &QPlainTextEdit::selectionChanged, this, &OutputPage::updateButtons);
    connect(m_output, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_dialog->setModified();
    });
}

// Gives the characters that stand between "{*" and the field name for the chosen level. Parent
// Reference has index 3 and gives "*", so the field Name is inserted as "{**Name*}". With no
// current entry the index is -1 and the mark is empty.
QString OutputPage::mark() const
{
    static const char *const marks[] = {"", "!", "?", "*", "**", "***", "&", "#"};
    const int level = m_level->currentIndex();
    return level >= 0 && level < 8 ? QLatin1String(marks[level]) : QString();
}

// Loads the current type into the page. The flag is on meanwhile, so that the combo boxes and the
// output editor neither rebuild the list nor mark a change. fillFields comes after the flag is
// cleared, because it sets and clears the same flag itself.
void OutputPage::updateContent()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    m_refreshing = true;
    fillTypeCombo(m_typeCombo);
    const QString refType = m_refType->currentText();
    m_refType->clear();
    m_refType->addItems(formats()->typeNames());
    const int keep = m_refType->findText(refType);
    // The chosen reference type stays if its name still exists. Otherwise the current type is
    // taken, and the first entry if that is not listed either, since findText gives -1 for a
    // missing name.
    m_refType->setCurrentIndex(keep >= 0 ? keep : std::max(0, m_refType->findText(type->name)));
    m_title->setText(type->getTitleLine());
    m_title->setCursorPosition(int(m_title->text().size()));
    m_output->setPlainText(type->getOutputLines().join(QLatin1Char('\n')));
    m_output->moveCursor(QTextCursor::End);
    m_refreshing = false;
    fillFields();
}

// Collects the rows for the reference level first and then rebuilds the list under the flag. Names
// come from the current type, the file info format or the chosen reference type, or are the three
// fixed child count levels.
void OutputPage::fillFields()
{
    NodeFormat *type = currentType();
    if (!type)
        return;
    const QString flag = mark();
    // The star test covers parent, grandparent and great grandparent at once, as their marks are
    // one, two and three stars.
    const bool needsType = flag == QLatin1String("?") || flag.startsWith(QLatin1Char('*'))
                           || flag == QLatin1String("&");
    m_refType->setEnabled(needsType);
    QList<QPair<QString, QString>> rows;
    // A child count has no field behind it; the level name itself goes into the reference, as in
    // "{*#Level1*}".
    if (flag == QLatin1String("#")) {
        for (const char *name : {"Level1", "Level2", "Level3"})
            rows.append({QLatin1String(name), tr("Number of Children")});
    } else {
        const NodeFormat *source = type;
        if (flag == QLatin1String("!"))
            source = formats()->fileInfoFormat();
        else if (needsType)
            source = formats()->formatByName(m_refType->currentText());
        // A reference type that is not found falls back to the fields of the current type.
        if (!source)
            source = type;
        for (const auto &field : source->fields()) {
            if (!field->showInDialog)
                continue;
            if (flag == QLatin1String("!") && field->name.startsWith(QLatin1String("Page_")))
                continue;
            rows.append({field->name, TextField::translatedTypeName(field->typeName())});
        }
    }
    // Clearing and selecting would otherwise run the selection handler, which could replace the
    // remembered field name with that of the first row.
    m_refreshing = true;
    m_fields->clear();
    QTreeWidgetItem *current = nullptr;
    for (const auto &row : rows) {
        auto *item = new QTreeWidgetItem(m_fields, {row.first, row.second});
        if (row.first == m_dialog->currentFieldName)
            current = item;
    }
    // If the remembered field is not in this list the first row is taken; in an empty list this
    // stays null.
    if (!current)
        current = m_fields->topLevelItem(0);
    if (current) {
        m_fields->setCurrentItem(current);
        current->setSelected(true);
    }
    m_refreshing = false;
    updateButtons();
}

// Walks the rows from top to bottom, so several references are inserted in list order and not in
// the order they were clicked.
QStringList OutputPage::selectedNames() const
{
    QStringList names;
    for (int i = 0; i < m_fields->topLevelItemCount(); ++i) {
        if (m_fields->topLevelItem(i)->isSelected())
            names.append(m_fields->topLevelItem(i)->text(0));
    }
    return names;
}

// Gives the selection relative to its line, because referencePosition is used on one line at a
// time. A selection across lines returns false and leaves the three values unset. With the lines
// "ab" and "cdef", selecting "de" covers 4 to 6 in the document; the line starts at 3, so the
// result is 1 to 3.
bool OutputPage::outputCursor(int *start, int *end, int *lineStart) const
{
    const QTextCursor cursor = m_output->textCursor();
    const QTextBlock block = m_output->document()->findBlock(cursor.selectionStart());
    if (!block.contains(cursor.selectionEnd())
        && cursor.selectionEnd() != block.position() + block.length() - 1)
        return false;
    *lineStart = block.position();
    *start = cursor.selectionStart() - block.position();
    *end = cursor.selectionEnd() - block.position();
    return true;
}

// Adding needs a selected field and a cursor or selection clear of any reference, so that no
// reference is put inside another or cut in half. Deleting needs both ends inside one reference.
void OutputPage::updateButtons()
{
    const bool fields = !selectedNames().isEmpty();
    int from = 0;
    int to = 0;
    // selectionStart() is -1 without a selection, so the cursor position serves as an empty range.
    const int titleStart
        = m_title->hasSelectedText() ? m_title->selectionStart() : m_title->cursorPosition();
    const int titleEnd = titleStart + int(m_title->selectedText().size());
    const RefPosition title = referencePosition(m_title->text(), titleStart, titleEnd, &from, &to);
    m_titleAdd->setEnabled(fields && title == RefPosition::Outside);
    m_titleDelete->setEnabled(title == RefPosition::Inside);
    int start = 0;
    int end = 0;
    int lineStart = 0;
    // Stays in force when the selection spans several lines, and turns both output buttons off.
    RefPosition output = RefPosition::Overlapping;
    if (outputCursor(&start, &end, &lineStart)) {
        const QString line = m_output->document()->findBlock(lineStart).text();
        output = referencePosition(line, start, end, &from, &to);
    }
    m_outputAdd->setEnabled(fields && output == RefPosition::Outside);
    m_outputDelete->setEnabled(output == RefPosition::Inside);
}

void OutputPage::insertTitleRefs()
{
    QStringList refs;
    for (const QString &name : selectedNames())
        refs.append(QStringLiteral("{*") + mark() + name + QStringLiteral("*}"));
    // insert replaces selected text. The title is a single line, so several references are joined
    // by spaces: A and B give "{*A*} {*B*}".
    m_title->insert(refs.join(QLatin1Char(' ')));
    m_title->setFocus();
    m_dialog->setModified();
}

// Works out the range again in the same way as updateButtons, since the bounds of the reference
// are not kept between the calls.
void OutputPage::deleteTitleRef()
{
    int from = 0;
    int to = 0;
    const int start
        = m_title->hasSelectedText() ? m_title->selectionStart() : m_title->cursorPosition();
    const int end = start + int(m_title->selectedText().size());
    if (referencePosition(m_title->text(), start, end, &from, &to) != RefPosition::Inside)
        return;
    // The whole reference is selected first, because del removes the selection if there is one and
    // a single character otherwise.
    m_title->setSelection(from, to - from);
    m_title->del();
    m_title->setFocus();
    m_dialog->setModified();
}

void OutputPage::insertOutputRefs()
{
    QStringList refs;
    for (const QString &name : selectedNames())
        refs.append(QStringLiteral("{*") + mark() + name + QStringLiteral("*}"));
    // Unlike in the title, each reference gets a line of its own, so A and B add two output lines.
    m_output->insertPlainText(refs.join(QLatin1Char('\n')));
    m_output->setFocus();
    m_dialog->setModified();
}

void OutputPage::deleteOutputRef()
{
    int start = 0;
    int end = 0;
    int lineStart = 0;
    if (!outputCursor(&start, &end, &lineStart))
        return;
    const QString line = m_output->document()->findBlock(lineStart).text();
    int from = 0;
    int to = 0;
    if (referencePosition(line, start, end, &from, &to) != RefPosition::Inside)
        return;
    QTextCursor cursor = m_output->textCursor();
    // The bounds count from the start of the line and the cursor from the start of the document.
    // With a line starting at 10 and a reference from 2 to 7, the text from 12 to 17 is removed.
    cursor.setPosition(lineStart + from);
    cursor.setPosition(lineStart + to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // textCursor() returned a copy, so the editor has to be given the moved cursor.
    m_output->setTextCursor(cursor);
    m_output->setFocus();
    m_dialog->setModified();
}

// Passes the editors' texts to the type, each only if it differs from what the type returns. While
// the page is being filled nothing is read, as the widgets may then hold a mix of two types.
void OutputPage::readChanges()
{
    NodeFormat *type = currentType();
    if (!type || m_refreshing)
        return;
    if (m_title->text() != type->getTitleLine())
        type->changeTitleLine(m_title->text());
    // Blank lines are output in a plain type, so only the ends are trimmed
    // of empty lines there; an HTML type drops them all.
    QStringList lines = m_output->toPlainText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    if (lines != type->getOutputLines()) {
        type->changeOutputLines(lines, !type->formatHtml);
        // Runs after the lines are replaced, as it works on the new ones. Bullets come first if
        // both flags are set.
        if (type->useBullets)
            type->addBullets();
        else if (type->useTables)
            type->addTables();
    }
}

// ---- MathEquationDialog ----

namespace {

// The text goes into the equation as it stands. The description is only marked for translation
// here and is translated when fillOperators shows it.
struct Operator
{
    const char *text;
    const char *description;
};

// An entry with parentheses is inserted with the cursor before its first closing one, so the order
// of the characters matters for where typing goes on.
const Operator arithmetic[] = {
    {"+", QT_TRANSLATE_NOOP("MathEquationDialog", "add")},
    {"-", QT_TRANSLATE_NOOP("MathEquationDialog", "subtract")},
    {"*", QT_TRANSLATE_NOOP("MathEquationDialog", "multiply")},
    {"/", QT_TRANSLATE_NOOP("MathEquationDialog", "divide")},
    {"//", QT_TRANSLATE_NOOP("MathEquationDialog", "floor divide")},
    {"%", QT_TRANSLATE_NOOP("MathEquationDialog", "modulus")},
    {"**", QT_TRANSLATE_NOOP("MathEquationDialog", "power")},
    {"sum()", QT_TRANSLATE_NOOP("MathEquationDialog", "sum of items")},
    {"max()", QT_TRANSLATE_NOOP("MathEquationDialog", "maximum")},
    {"min()", QT_TRANSLATE_NOOP("MathEquationDialog", "minimum")},
    {"mean()", QT_TRANSLATE_NOOP("MathEquationDialog", "average")},
    {"abs()", QT_TRANSLATE_NOOP("MathEquationDialog", "absolute value")},
    {"sqrt()", QT_TRANSLATE_NOOP("MathEquationDialog", "square root")},
    {"log()", QT_TRANSLATE_NOOP("MathEquationDialog", "natural logarithm")},
    {"log10()", QT_TRANSLATE_NOOP("MathEquationDialog", "base-10 logarithm")},
    {"factorial()", QT_TRANSLATE_NOOP("MathEquationDialog", "factorial")},
    {"round()", QT_TRANSLATE_NOOP("MathEquationDialog", "round to num digits")},
    {"floor()", QT_TRANSLATE_NOOP("MathEquationDialog", "lower integer")},
    {"ceil()", QT_TRANSLATE_NOOP("MathEquationDialog", "higher integer")},
    {"int()", QT_TRANSLATE_NOOP("MathEquationDialog", "truncated integer")},
    {"float()", QT_TRANSLATE_NOOP("MathEquationDialog", "floating point")},
    {"sin()", QT_TRANSLATE_NOOP("MathEquationDialog", "sine of radians")},
    {"cos()", QT_TRANSLATE_NOOP("MathEquationDialog", "cosine of radians")},
    {"tan()", QT_TRANSLATE_NOOP("MathEquationDialog", "tangent of radians")},
    {"asin()", QT_TRANSLATE_NOOP("MathEquationDialog", "arc sine")},
    {"acos()", QT_TRANSLATE_NOOP("MathEquationDialog", "arc cosine")},
    {"atan()", QT_TRANSLATE_NOOP("MathEquationDialog", "arc tangent")},
    {"degrees()", QT_TRANSLATE_NOOP("MathEquationDialog", "radians to degrees")},
    {"radians()", QT_TRANSLATE_NOOP("MathEquationDialog", "degrees to radians")},
    {"pi", QT_TRANSLATE_NOOP("MathEquationDialog", "pi constant")},
    {"e", QT_TRANSLATE_NOOP("MathEquationDialog", "natural log constant")},
};

// In the conditional entry the first closing parenthesis is at index 1, so the cursor lands in the
// pair for the true value.
const Operator comparison[] = {
    {"==", QT_TRANSLATE_NOOP("MathEquationDialog", "equal to")},
    {"<", QT_TRANSLATE_NOOP("MathEquationDialog", "less than")},
    {">", QT_TRANSLATE_NOOP("MathEquationDialog", "greater than")},
    {"<=", QT_TRANSLATE_NOOP("MathEquationDialog", "less than or equal to")},
    {">=", QT_TRANSLATE_NOOP("MathEquationDialog", "greater than or equal to")},
    {"!=", QT_TRANSLATE_NOOP("MathEquationDialog", "not equal to")},
    {"() if () else ()",
     QT_TRANSLATE_NOOP("MathEquationDialog", "true value, condition, false value")},
    {"and", QT_TRANSLATE_NOOP("MathEquationDialog", "logical and")},
    {"or", QT_TRANSLATE_NOOP("MathEquationDialog", "logical or")},
    {"startswith()",
     QT_TRANSLATE_NOOP("MathEquationDialog", "true if 1st text arg starts with 2nd arg")},
    {"endswith()",
     QT_TRANSLATE_NOOP("MathEquationDialog", "true if 1st text arg ends with 2nd arg")},
    {"contains()",
     QT_TRANSLATE_NOOP("MathEquationDialog", "true if 1st text arg contains 2nd arg")},
};

// For join the first closing parenthesis is at index 10, behind the separator and the comma, so
// typing goes on with the items to join.
const Operator textOperators[] = {
    {"+", QT_TRANSLATE_NOOP("MathEquationDialog", "concatenate text")},
    {"join(' ', )",
     QT_TRANSLATE_NOOP("MathEquationDialog", "join text using 1st arg as separator")},
    {"upper()", QT_TRANSLATE_NOOP("MathEquationDialog", "convert text to upper case")},
    {"lower()", QT_TRANSLATE_NOOP("MathEquationDialog", "convert text to lower case")},
    {"replace()",
     QT_TRANSLATE_NOOP("MathEquationDialog", "in 1st arg, replace 2nd arg with 3rd arg")},
};

// Indexed by the reference level of the equation dialog, in the order self, parent, root, child
// and count. The list differs from the one of the output page, so the two cannot be exchanged.
const char *const levelMarks[] = {"", "*", "$", "&", "#"};

} // namespace

MathEquationDialog::MathEquationDialog(NodeFormat *format,
                                       MathField *field,
                                       TreeFormats *formats,
                                       QWidget *parent)
    : QDialog(parent)
    , m_format(format)
    , m_field(field)
    , m_formats(formats)
{
    setWindowTitle(tr("Define Math Field Equation"));
    auto *top = new QGridLayout(this);
    auto *refBox = new QGroupBox(tr("Field References"), this);
    auto *refLayout = new QVBoxLayout(refBox);
    m_level = new QComboBox(refBox);
    // insertField uses the index of these entries to look up the mark, and fillFields tests for 0
    // and 4, so the order is fixed.
    m_level->addItems({tr("Self Reference"), tr("Parent Reference"), tr("Root Reference"),
                       tr("Child Reference"), tr("Child Count")});
    m_refType = new QComboBox(refBox);
    m_refType->addItems(formats->typeNames());
    m_fields = twoColumnList({tr("Name"), tr("Type")}, refBox);
    refLayout->addWidget(new QLabel(tr("Reference &Level"), refBox));
    refLayout->addWidget(m_level);
    refLayout->addWidget(new QLabel(tr("Reference &Type"), refBox));
    refLayout->addWidget(m_refType);
    refLayout->addWidget(new QLabel(tr("Available &Field List"), refBox));
    refLayout->addWidget(m_fields);
    auto *fieldButtons = new QHBoxLayout;
    m_insertField = new QPushButton(QStringLiteral("\u25bc"), refBox);
    m_deleteField = new QPushButton(QStringLiteral("\u25b2"), refBox);
    fieldButtons->addWidget(m_insertField);
    fieldButtons->addWidget(m_deleteField);
    refLayout->addLayout(fieldButtons);
    top->addWidget(refBox, 0, 0);
    auto *right = new QVBoxLayout;
    m_result = new QComboBox(this);
    m_result->addItems({tr("Number Result"), tr("Date Result"), tr("Time Result"),
                        tr("Boolean Result"), tr("Text Result")});
    // The index stands for the enum value, and accept casts it back, so the entries must keep the
    // order of MathResultType.
    m_result->setCurrentIndex(int(field->resultType()));
    right->addWidget(new QLabel(tr("&Result Type"), this));
    right->addWidget(m_result);
    auto *opBox = new QGroupBox(tr("Operations"), this);
    auto *opLayout = new QVBoxLayout(opBox);
    m_operatorType = new QComboBox(opBox);
    m_operatorType->addItems(
        {tr("Arithmetic Operators"), tr("Comparison Operators"), tr("Text Operators")});
    m_operators = twoColumnList({tr("Name"), tr("Description")}, opBox);
    opLayout->addWidget(new QLabel(tr("O&perator Type"), opBox));
    opLayout->addWidget(m_operatorType);
    opLayout->addWidget(new QLabel(tr("Oper&ator List"), opBox));
    opLayout->addWidget(m_operators);
    m_insertOperator = new QPushButton(QStringLiteral("\u25bc"), opBox);
    opLayout->addWidget(m_insertOperator);
    right->addWidget(opBox);
    top->addLayout(right, 0, 1);
    // A TitleEdit, so that the cursor and selection outlast a click on the insert and delete
    // buttons.
    m_equation = new TitleEdit(this);
    m_equation->setText(field->equationText());
    top->addWidget(dialogparts::boxed(tr("&Equation"), m_equation, this), 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &MathEquationDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_level, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MathEquationDialog::fillFields);
    connect(m_refType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MathEquationDialog::fillFields);
    connect(m_operatorType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MathEquationDialog::fillOperators);
    connect(m_insertField, &QPushButton::clicked, this, &MathEquationDialog::insertField);
    connect(m_deleteField, &QPushButton::clicked, this, &MathEquationDialog::deleteField);
    connect(m_insertOperator, &QPushButton::clicked, this, &MathEquationDialog::insertOperator);
    connect(m_equation, &QLineEdit::cursorPositionChanged, this,
            &MathEquationDialog::updateButtons);
    connect(m_equation, &QLineEdit::selectionChanged, this, &MathEquationDialog::updateButtons);
    // The combo boxes were filled before their signals were connected, so both lists need a first
    // fill by hand.
    fillFields();
    fillOperators();
    m_equation->setFocus();
}

// Rebuilds the field list for the level and type. Self references and the child count belong to
// the field's own format, so the type is then set to that format and locked.
void MathEquationDialog::fillFields()
{
    const int level = m_level->currentIndex();
    const bool own = level == 0 || level == 4;
    m_refType->setEnabled(!own);
    if (own) {
        // Without the blocker a changed index would call this method again from within itself.
        const QSignalBlocker blocker(m_refType);
        m_refType->setCurrentIndex(std::max(0, m_refType->findText(m_format->name)));
    }
    m_fields->clear();
    if (level == 4) {
        // Created with the list as parent, which adds the item and makes the list its owner.
        new QTreeWidgetItem(m_fields, {tr("Count"), tr("Number of Children")});
    } else if (const NodeFormat *type = m_formats->formatByName(m_refType->currentText())) {
        for (const auto &field : type->fields()) {
            // The field being defined is left out of its own references, as its value would depend
            // on itself. On the other levels it stays, because there it belongs to another node.
            if (!field->showInDialog || (level == 0 && field.get() == m_field))
                continue;
            new QTreeWidgetItem(m_fields,
                                {field->name, TextField::translatedTypeName(field->typeName())});
        }
    }
    if (m_fields->topLevelItemCount() > 0)
        m_fields->setCurrentItem(m_fields->topLevelItem(0));
    updateButtons();
}

void MathEquationDialog::fillOperators()
{
    m_operators->clear();
    // The argument is generic because the three tables are arrays of different lengths.
    const auto add = [this](const auto &list) {
        for (const Operator &op : list)
            new QTreeWidgetItem(m_operators, {QLatin1String(op.text), tr(op.description)});
    };
    switch (m_operatorType->currentIndex()) {
    case 1:
        add(comparison);
        break;
    case 2:
        add(textOperators);
        break;
    // The first entry comes here, and so does an index of -1.
    default:
        add(arithmetic);
        break;
    }
    m_operators->setCurrentItem(m_operators->topLevelItem(0));
    updateButtons();
}

// Uses the same rule as the output page: inserting, here for operators too, needs a place outside
// the references, and deleting one around both ends. An empty field list turns field insertion
// off.
void MathEquationDialog::updateButtons()
{
    int from = 0;
    int to = 0;
    const int start = m_equation->hasSelectedText() ? m_equation->selectionStart()
                                                    : m_equation->cursorPosition();
    const int end = start + int(m_equation->selectedText().size());
    const RefPosition position = referencePosition(m_equation->text(), start, end, &from, &to);
    m_insertField->setEnabled(position == RefPosition::Outside
                              && m_fields->topLevelItemCount() > 0);
    m_deleteField->setEnabled(position == RefPosition::Inside);
    m_insertOperator->setEnabled(position == RefPosition::Outside);
}

void MathEquationDialog::insertField()
{
    QTreeWidgetItem *item = m_fields->currentItem();
    if (!item)
        return;
    const int level = m_level->currentIndex();
    // The list shows the count under a translated name, but the equation gets the fixed word, so
    // its text does not depend on the language. This gives "{*#Count*}", while a parent's field
    // Cost gives "{**Cost*}".
    const QString name = level == 4 ? QStringLiteral("Count") : item->text(0);
    m_equation->insert(QStringLiteral("{*") + QLatin1String(levelMarks[level]) + name
                       + QStringLiteral("*}"));
    m_equation->setFocus();
}

void MathEquationDialog::deleteField()
{
    int from = 0;
    int to = 0;
    const int start = m_equation->hasSelectedText() ? m_equation->selectionStart()
                                                    : m_equation->cursorPosition();
    const int end = start + int(m_equation->selectedText().size());
    if (referencePosition(m_equation->text(), start, end, &from, &to) != RefPosition::Inside)
        return;
    // For "{*A*}+1" with the cursor at 2 the range is 0 to 5, and "+1" is left.
    m_equation->setSelection(from, to - from);
    m_equation->del();
    m_equation->setFocus();
}

// Puts the operator in with a space behind it, and one before it unless the cursor is at the start
// or already follows a space.
void MathEquationDialog::insertOperator()
{
    QTreeWidgetItem *item = m_operators->currentItem();
    if (!item)
        return;
    const QString op = item->text(0);
    // Read before the insertion moves the cursor, as the final position is counted from here.
    const int cursor = m_equation->cursorPosition();
    const QString text = m_equation->text();
    const bool spaceBefore = cursor > 0 && text.at(cursor - 1) != QLatin1Char(' ');
    const QString inserted
        = (spaceBefore ? QStringLiteral(" ") : QString()) + op + QLatin1Char(' ');
    m_equation->insert(inserted);
    const int close = int(op.indexOf(QLatin1Char(')')));
    // With "{*A*}", the cursor at 5 and max(), the inserted text is " max() ". The parenthesis has
    // index 4 in the operator, so the cursor goes to 5 + 1 + 4 = 10, between the two. An operator
    // without parentheses leaves it behind the last space.
    if (close >= 0)
        m_equation->setCursorPosition(cursor + (spaceBefore ? 1 : 0) + close);
    m_equation->setFocus();
}

// Checks the equation before anything is stored. An error shows a message and returns, so the
// dialog stays open and the field keeps both its equation and its result type.
void MathEquationDialog::accept()
{
    const QString text = m_equation->text().trimmed();
    if (!text.isEmpty()) {
        auto equation = std::make_unique<MathEquation>(text);
        if (const std::optional<QString> error = equation->validate()) {
            QMessageBox::warning(this, QStringLiteral("Quarrix"),
                                 tr("Equation error: {}").replace(QLatin1String("{}"), *error));
            return;
        }
        m_field->setEquation(std::move(equation));
        // The field has an equation again, so its name is taken out of the list of emptied ones.
        // The lookup uses find, which adds no entry for a format that has none.
        const auto emptied = m_formats->emptiedMathDict.find(m_format->name);
        if (emptied != m_formats->emptiedMathDict.end())
            emptied->second.erase(m_field->name);
    } else if (m_field->equation()) {
        m_field->setEquation(nullptr);
        m_formats->emptiedMathDict[m_format->name].insert(m_field->name);
    }
    // The result type is applied with or without an equation, but not after a failed check.
    m_field->changeResultType(MathResultType(m_result->currentIndex()));
    QDialog::accept();
}
