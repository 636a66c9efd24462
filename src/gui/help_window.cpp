#include "gui/help_window.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

THelpWindow::THelpWindow(const QString& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), FHelpFolder(helpFolder), FBrowser(new QTextBrowser(this)) {
  setObjectName("HelpWindow");
  setWindowTitle("skizza Help");
  resize(640, 560);
  FBrowser->setObjectName("HelpBrowser");
  FBrowser->setOpenExternalLinks(true);
  FBrowser->setSearchPaths({helpFolder});
  auto* tools = new QToolBar(this);
  tools->addAction("Back", FBrowser, &QTextBrowser::backward);
  tools->addAction("Forward", FBrowser, &QTextBrowser::forward);
  tools->addAction("Contents", this, [this] { ShowTopic(QString()); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tools);
  layout->addWidget(FBrowser);
}

void THelpWindow::ShowTopic(const QString& topic) {
  const QString page = QDir(FHelpFolder).filePath((topic.isEmpty() ? "index" : topic) + ".htm");
  if (QFileInfo::exists(page))
    FBrowser->setSource(QUrl::fromLocalFile(page));
  else
    FBrowser->setHtml(QString("<h2>Help</h2><p>The help page \"%1\" was not found in %2.</p>")
                          .arg(topic.toHtmlEscaped(), FHelpFolder.toHtmlEscaped()));
  show();
  raise();
  activateWindow();
}
