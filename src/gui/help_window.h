#pragma once
// The help window: the HTML topic pages that ship beside the program in the "help" folder.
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

private:
  QString FHelpFolder;
  QTextBrowser* FBrowser;
};
