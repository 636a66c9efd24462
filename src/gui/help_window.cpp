/*
 * Shows help as .htm pages from one folder in a separate window. The window can be reparented
 * under a modal dialog so it stays usable while that dialog is open. When that dialog hides, help
 * moves to the next visible modal window, or to none.
 */
#include "gui/help_window.h"

#include <QDir>
#include <QEvent>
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
  // An empty topic opens index.htm; a missing page gets an inline message that names the topic and
  // the folder.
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

void THelpWindow::KeepUsableBeside(QWidget* modal) {
  // The owner is the modal's top-level window; as its child, the help window is not blocked by
  // that dialog's modality.
  SetOwner(modal ? modal->window() : nullptr);
}

void THelpWindow::SetOwner(QWidget* owner) {
  // Returns early for the same owner, which keeps the event filter from being installed twice.
  if (owner == FOwner)
    return;
  if (FOwner)
    FOwner->removeEventFilter(this);
  // Changing the parent hides a window; it comes back where it was.
  const bool shown = isVisible();
  const QRect place = geometry();
  setParent(owner, windowFlags() | Qt::Window);
  FOwner = owner;
  if (owner)
    owner->installEventFilter(this);
  if (!shown)
    return;
  setGeometry(place);
  show();
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // A dialog hides before it is destroyed, so help never goes down with it.
  if (watched == FOwner && event->type() == QEvent::Hide && !event->spontaneous()) {
    // Walks up through the windows of the owner's ancestors to the nearest one that is both modal
    // and visible; if none is found, help is left without an owner.
    QWidget* next = FOwner->parentWidget() ? FOwner->parentWidget()->window() : nullptr;
    while (next && !(next->isModal() && next->isVisible()))
      next = next->parentWidget() ? next->parentWidget()->window() : nullptr;
    SetOwner(next);
  }
  return QWidget::eventFilter(watched, event);
}
