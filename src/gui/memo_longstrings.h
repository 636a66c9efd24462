#pragma once
// A list of logical lines bound to a text edit. The list keeps every line whole; the edit
// shows lines longer than FMaxLineLength wrapped at that column, which is display only.
#include <QObject>
#include <QStringList>

class QTextEdit;

class TMemoLongstrings : public QObject {
  Q_OBJECT
public:
  explicit TMemoLongstrings(QTextEdit* aMemo, QObject* parent = nullptr);

  QTextEdit* Memo() const { return FMemo; }
  void SetMemo(QTextEdit* aMemo);
  int MaxLineLength() const { return FMaxLineLength; }

  int Count() const { return static_cast<int>(FLines.size()); }
  const QString& Strings(int index) const { return FLines[index]; }
  void SetStrings(int index, const QString& line);
  void Add(const QString& line);
  void Insert(int index, const QString& line);
  void Delete(int index);
  void Clear();
  const QStringList& Lines() const { return FLines; }
  void SetLines(const QStringList& lines);
  // The lines joined by CR LF, without a line end after the last one.
  QString Text() const;
  // Splits at CR LF, CR or LF.
  void SetText(const QString& text);

  // Changes inside the bracket render the edit once, at its end.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  void UpdateMemo();

signals:
  // The user changed the text in the edit; changes made through the list do not signal.
  void MemoChanged();

private slots:
  void MemoEdited();

private:
  void Changed();
  // The edit's text with real line ends as "\n" and soft breaks kept.
  QString MemoText() const;
  QString DisplayText() const;

  QTextEdit* FMemo = nullptr;
  int FMaxLineLength = 500;
  QStringList FLines;
  int FUpdateCount = 0;
};

// Splits a text into lines at CR LF, CR or LF; a final line end adds no empty line.
QStringList SplitLines(const QString& text);
