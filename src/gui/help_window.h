#pragma once
// The help window: the HTML topic pages that ship beside the program in the "help" folder.
#include <QPointer>
#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

  // An empty topic opens the start page; topic "x" opens x.htm.
  void ShowTopic(const QString& topic);
  QString HelpFolder() const { return FHelpFolder; }
  QTextBrowser* Browser() const { return FBrowser; }

  // A modal dialog blocks every window but its own, so help asked for from one becomes a window
  // of that dialog while it shows; once the dialog goes, help belongs to the next modal dialog
  // behind it, or stands alone again. Null: help stands alone.
  void KeepUsableBeside(QWidget* modal);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetOwner(QWidget* owner);

  QString FHelpFolder;
  QTextBrowser* FBrowser;
  QPointer<QWidget> FOwner;
};
