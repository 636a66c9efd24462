/*
 * Puts the recent-file entries into a menu: each caption becomes an action, and clicking it passes
 * the caption as given, not the escaped menu text, to the stored callback.
 */
#include "gui/file_list_menu.h"

#include <QMenu>

int TFileListMenuAdapter::ItemCount() const {
  return static_cast<int>(FMenu->actions().size());
}

void TFileListMenuAdapter::DeleteItemsFrom(int index) {
  // The list is copied first because removing actions changes what actions() returns; deletion
  // waits for the event loop rather than happening during the loop.
  const QList<QAction*> items = FMenu->actions();
  for (qsizetype i = index; i < items.size(); ++i) {
    FMenu->removeAction(items[i]);
    items[i]->deleteLater();
  }
}

void TFileListMenuAdapter::AddSeparator() {
  FMenu->addSeparator();
}

// An "&" in a file name would underline the next letter instead of showing.
void TFileListMenuAdapter::AddItem(const std::string& caption) {
  QString text = QString::fromStdString(caption);
  const qsizetype blank = text.indexOf(' ');
  if (blank >= 0)
    text = text.left(blank + 1) + text.mid(blank + 1).replace("&", "&&");
  QAction* a = FMenu->addAction(text);
  QObject::connect(a, &QAction::triggered, FMenu, [this, caption] { FClicked(caption); });
}
