#pragma once
// The recent files at the end of the File menu.
#include "editor/recent_files.h"

#include <functional>
#include <string>

class QMenu;

class TFileListMenuAdapter : public TFileListMenu {
public:
  // Clicked gets the caption as the list made it.
  TFileListMenuAdapter(QMenu* menu, std::function<void(const std::string&)> Clicked)
      : FMenu(menu), FClicked(std::move(Clicked)) {}
  int ItemCount() const override;
  void DeleteItemsFrom(int index) override;
  void AddSeparator() override;
  void AddItem(const std::string& caption) override;

private:
  QMenu* FMenu;
  std::function<void(const std::string&)> FClicked;
};
