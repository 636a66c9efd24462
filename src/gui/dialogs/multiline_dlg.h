#pragma once
// "Edit multi-line expression": a long expression of a component in a large memo, one stored
// line per memo line, with the keypad writing into the memo.
#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;
class TCompFrame;
struct TEditorContext;

class TMultilineDialog : public QDialog {
  Q_OBJECT
public:
  explicit TMultilineDialog(TEditorContext& context);
  ~TMultilineDialog() override;
  // The expression with its line breaks stored as backslash and "n"; shown one piece per line.
  void SetExpression(const std::string& expression);
  // The memo's lines, each followed by CR LF.
  std::string Expression() const;
  TCompFrame* Btns;
  QPlainTextEdit* ExpressionMemo;

private:
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
