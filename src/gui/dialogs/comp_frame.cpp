/*
 * Builds the keypad panel: a grid of tool buttons made from the Keys table plus a "vect" button, a
 * list of the parser's functions, and a list of the information available to a component. Every
 * button click and list double click goes through InsertText. It takes the current edit's
 * selection, lets InsertKeypadText combine it with the new text, and writes the result back as one
 * edit of that widget, so the widget's own undo still works. Insertions do nothing until
 * SetCurrentEdit names an edit. FCurrentEdit is a QPointer, so an edit that has been destroyed
 * reads as null and is skipped.
 */
#include "gui/dialogs/comp_frame.h"

#include "editor/component_edit.h"
#include "expr/matlab_parser.h"
#include "gui/editor_context.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Side of one key in pixels; the lists are at least five keys high, matching the keypad's five
// rows.
constexpr int KeySize = 30;

// One keypad button: Caption is both its label and the text it inserts, Name is its object name,
// and Row, Col and ColSpan give its cell in the grid.
struct TKey {
  const char* Caption;
  const char* Hint; // also the accessible name; digits go by their caption
  const char* Name;
  int Row, Col, ColSpan;
};

// Laid out like a calculator: digits on the left, operators to their right.
constexpr TKey Keys[] = {
    {"7", "", "Key7", 0, 0, 1},
    {"8", "", "Key8", 0, 1, 1},
    {"9", "", "Key9", 0, 2, 1},
    {"+", "plus", "PlusBtn", 0, 3, 1},
    {"-", "minus", "MinusBtn", 0, 4, 1},
    {"^", "power", "PowerBtn", 0, 5, 1},
    {"4", "", "Key4", 1, 0, 1},
    {"5", "", "Key5", 1, 1, 1},
    {"6", "", "Key6", 1, 2, 1},
    {"*", "multiplication", "TimesBtn", 1, 3, 1},
    {"/", "division", "DivideBtn", 1, 4, 1},
    {"~", "logical not", "NotBtn", 1, 5, 1},
    {"1", "", "Key1", 2, 0, 1},
    {"2", "", "Key2", 2, 1, 1},
    {"3", "", "Key3", 2, 2, 1},
    {"(", "left bracket", "LeftBracketBtn", 2, 3, 1},
    {")", "right bracket", "RightBracketBtn", 2, 4, 1},
    {"|", "logical or", "OrBtn", 2, 5, 1},
    {"0", "", "Key0", 3, 0, 1},
    {".", "decimal dot", "DotBtn", 3, 1, 1},
    {" ", "space", "SpaceBtn", 3, 2, 2},
    {"<", "less than", "LessBtn", 3, 4, 1},
    {">", "greater than", "GreaterBtn", 3, 5, 1},
    {"<=", "Less or equal", "LessEqualBtn", 4, 0, 1},
    {">=", "Greater or equal", "GreaterEqualBtn", 4, 1, 1},
    {"==", "is equal", "EqualBtn", 4, 2, 1},
    {"~=", "is not equal", "NotEqualBtn", 4, 3, 1},
    {"&&", "logical and", "AndBtn", 4, 4, 1},
};

// True only for a connector or a cloud; a null component gives false, so the keypad stays enabled
// when there is no component.
bool DisablesKeypad(const TTovalComponent* comp) {
  return comp && (comp->TheType() == ctConnector || comp->TheType() == ctCloud);
}

// The selection of an edit in Qt's UTF-16 positions with the selected text; without a
// selection the caret with an empty text.
struct TSelection {
  int Start = 0;
  QString Text;
};

// Paragraph separators of a text document become plain line breaks.
QString PlainSelection(const QTextCursor& cursor) {
  // QTextCursor::selectedText puts U+2029 between blocks, so a selection over two paragraphs would
  // otherwise reach the keypad logic without a '\n'.
  return cursor.selectedText().replace(QChar::ParagraphSeparator, '\n');
}

// For a QLineEdit the selection is read directly; for the two text edits it is read from a copy of
// their cursor.
TSelection CurrentSelection(QWidget* edit) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    if (!line->hasSelectedText())
      return {line->cursorPosition(), {}};
    return {line->selectionStart(), line->selectedText()};
  }
  QTextCursor cursor;
  if (auto* text = qobject_cast<QTextEdit*>(edit))
    cursor = text->textCursor();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
    cursor = plain->textCursor();
  return {cursor.selectionStart(), PlainSelection(cursor)};
}

// Replaces the selection by the text and puts the caret `caret` UTF-16 units into it; as an
// edit of the widget, so that its undo still works.
void ReplaceSelection(QWidget* edit, const QString& text, int caret) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    // The start is taken before insert() replaces the selection and moves the cursor, because the
    // caret offset counts from where the replacement begins: a selection starting at 4 with caret
    // 6 ends at 10.
    const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    line->insert(text);
    line->setCursorPosition(start + caret);
    return;
  }
  // QTextEdit and QPlainTextEdit share textCursor and setTextCursor without a common base, hence
  // the generic lambda.
  auto replaceIn = [&](auto* widget) {
    QTextCursor cursor = widget->textCursor();
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    cursor.setPosition(start + caret);
    // The cursor is a copy, so the moved caret only shows once it is set back on the widget.
    widget->setTextCursor(cursor);
  };
  if (auto* rich = qobject_cast<QTextEdit*>(edit))
    replaceIn(rich);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
    replaceIn(plain);
}

// Used before vectorizing so that the whole text is read and replaced.
void SelectAll(QWidget* edit) {
  if (auto* line = qobject_cast<QLineEdit*>(edit))
    line->selectAll();
  else if (auto* rich = qobject_cast<QTextEdit*>(edit))
    rich->selectAll();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
    plain->selectAll();
}

QListWidget* MakeList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setMinimumSize(130, 5 * KeySize);
  list->setUniformItemSizes(true);
  return list;
}

// The label sits above its buddy, and the buddy gets stretch 1 so that it takes the column's spare
// height.
QVBoxLayout* Captioned(const char* caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(label);
  column->addWidget(buddy, 1);
  return column;
}

} // namespace

// The lists are made first because FillFunctions fills one of them. AddKeys creates VectBtn, so it
// must run before UpdateVectorizeButton.
TCompFrame::TCompFrame(TEditorContext& context, QWidget* parent)
    : QWidget(parent), FContext(context) {
  setObjectName("Btns");
  FunctionList = MakeList("FunctionList", this);
  InfoList = MakeList("InfoList", this);
  FunctionList->setAccessibleName("Functions");
  InfoList->setAccessibleName("Available information");

  auto* keys = new QGridLayout;
  keys->setSpacing(2);
  AddKeys(keys);
  auto* keyColumn = new QVBoxLayout;
  keyColumn->setSpacing(2);
  keyColumn->addWidget(new QLabel("Keypad", this));
  keyColumn->addLayout(keys);
  keyColumn->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(keyColumn);
  layout->addLayout(Captioned("Functions:", FunctionList, this), 1);
  layout->addLayout(Captioned("Available information:", InfoList, this), 1);

  connect(FunctionList, &QListWidget::itemDoubleClicked, this, &TCompFrame::ItemDoubleClicked);
  connect(InfoList, &QListWidget::itemDoubleClicked, this, &TCompFrame::ItemDoubleClicked);
  // Reads the parser of FContext's model, so the context must already hold a model here.
  FillFunctions();
  UpdateVectorizeButton();
}

TCompFrame::~TCompFrame() = default;

void TCompFrame::AddKeys(QGridLayout* keys) {
  for (const TKey& key : Keys) {
    auto* button = new QToolButton(this);
    button->setObjectName(key.Name);
    // A single "&" would be taken as a mnemonic marker.
    button->setText(QString(key.Caption).replace("&", "&&"));
    // Digits have an empty Hint, so their caption serves as the accessible name and they get no
    // tooltip.
    const QString hint = *key.Hint ? QString(key.Hint) : QString(key.Caption);
    if (*key.Hint)
      button->setToolTip(hint);
    button->setAccessibleName(hint);
    // The edit keeps the focus, and with it its selection, while the keypad is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // The width scales with the span: the space key spans two columns and is at least 60 pixels
    // wide.
    button->setMinimumSize(KeySize * key.ColSpan, KeySize);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString caption = key.Caption;
    // Each lambda captures its own caption by value, because the TKey loop variable is only a
    // reference.
    connect(button, &QToolButton::clicked, this, [this, caption] { InsertText(caption); });
    keys->addWidget(button, key.Row, key.Col, 1, key.ColSpan);
  }
  VectBtn = new QToolButton(this);
  VectBtn->setObjectName("VectBtn");
  VectBtn->setText("vect");
  VectBtn->setToolTip("Vectorize expression (add dots)");
  VectBtn->setAccessibleName("Vectorize expression (add dots)");
  VectBtn->setFocusPolicy(Qt::NoFocus);
  VectBtn->setMinimumSize(KeySize, KeySize);
  VectBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(VectBtn, &QToolButton::clicked, this, &TCompFrame::VectorizeClick);
  // Row 4, column 5 is the cell left free after "&&".
  keys->addWidget(VectBtn, 4, 5);
}

// Clearing first lets the list be refilled without duplicates; each function shows its name, with
// its description as the tooltip.
void TCompFrame::FillFunctions() {
  FunctionList->clear();
  for (const auto& [name, description] : KeypadFunctions(FContext.Model().Parser())) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), FunctionList);
    item->setToolTip(QString::fromStdString(description));
  }
}

// The information list is cleared first, so a null or disabling component leaves it empty.
// setEnabled comes before UpdateVectorizeButton because the button's visibility reads isEnabled.
void TCompFrame::SetComponent(TTovalComponent* comp) {
  InfoList->clear();
  setEnabled(!DisablesKeypad(comp));
  UpdateVectorizeButton();
  if (!comp || DisablesKeypad(comp))
    return;
  for (const TAvailableItem& info : AvailableItems(*comp)) {
    auto* item = new QListWidgetItem(QString::fromStdString(info.Text), InfoList);
    item->setToolTip(QString::fromStdString(info.Comp->HintText()));
  }
}

void TCompFrame::SetCurrentEdit(QWidget* edit) {
  FCurrentEdit = edit;
}

QWidget* TCompFrame::CurrentEdit() const {
  return FCurrentEdit;
}

// Only the selected text is handed to InsertKeypadText, as a whole string selected from 0 to its
// size. Its SelStart is a byte offset into the UTF-8 result, so the caret comes from decoding that
// prefix and counting UTF-16 units: a 3-byte prefix holding one character such as "≤" gives a
// caret of 1, not 3.
void TCompFrame::InsertText(const QString& text) {
  QWidget* edit = FCurrentEdit;
  if (!edit)
    return;
  // Only the selection takes part, so positions need converting within it alone.
  const TSelection selection = CurrentSelection(edit);
  const std::string selected = selection.Text.toStdString();
  const TTextEdit result = InsertKeypadText({selected, 0, selected.size()}, text.toStdString());
  const QString replacement = QString::fromStdString(result.Text);
  const int caret =
      QString::fromUtf8(result.Text.data(), static_cast<qsizetype>(result.SelStart)).size();
  ReplaceSelection(edit, replacement, caret);
  // A double click moves the focus to the list, so focus goes back to the edit so that the user
  // can keep typing.
  edit->setFocus();
}

void TCompFrame::SetVectorizeVisible(bool visible) {
  FVectorizeWanted = visible;
  UpdateVectorizeButton();
}

void TCompFrame::UpdateVectorizeButton() {
  // Hidden while the panel is disabled even when vectorizing is wanted, for example for a
  // connector.
  VectBtn->setVisible(FVectorizeWanted && isEnabled());
}

// Inserts the item's visible text, the function name or the information text.
void TCompFrame::ItemDoubleClicked(QListWidgetItem* item) {
  if (item)
    InsertText(item->text());
}

// The whole text is selected and vectorized. It is replaced only when vectorizing changed it, so
// an unchanged text adds no undo step and stays fully selected. After a replacement the caret sits
// at the end.
void TCompFrame::VectorizeClick() {
  QWidget* edit = FCurrentEdit;
  if (!edit)
    return;
  SelectAll(edit);
  const QString text = CurrentSelection(edit).Text;
  const QString vectorized = QString::fromStdString(Vectorize(text.toStdString()));
  if (vectorized != text)
    ReplaceSelection(edit, vectorized, static_cast<int>(vectorized.size()));
  edit->setFocus();
}
