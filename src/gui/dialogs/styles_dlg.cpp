#include "gui/dialogs/styles_dlg.h"

#include "gui/editor_context.h"
#include "scheme/model/model.h"

#include <QComboBox>
#include <QFontDialog>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>
#include <array>

namespace {

// Every kind with a style slot has a page. "Function" stays the ninth page, so the permanent
// variable's page comes last.
constexpr std::array<int, TStylesDialog::PageCount> PageSlots{0, 1, 2, 3, 4, 5, 6, 7, 9, 8};

} // namespace

TStylesDialog::TStylesDialog(TEditorContext& context)
    : QDialog(&context.Window), FContext(context) {
  setObjectName("StylesDialog");
  setWindowTitle("Customize styles");
  CreateControls();
  aStyles = FContext.Model().Styles();
  LoadPage();
  connect(PageControl, &QTabBar::currentChanged, this, [this](int page) { PageChange(page); });
  connect(StyleCombo, &QComboBox::currentIndexChanged, this,
          [this](int scheme) { StyleComboChange(scheme); });
}

int TStylesDialog::PageSlot(int page) {
  return PageSlots.at(page);
}

int TStylesDialog::PageOfKind(TComptype kind) {
  const int slot = StyleSlot(kind);
  if (slot < 0)
    return -1;
  return static_cast<int>(std::find(PageSlots.begin(), PageSlots.end(), slot) - PageSlots.begin());
}

void TStylesDialog::ShowPage(int page) {
  if (page >= 0 && page < PageCount)
    PageControl->setCurrentIndex(page);
}

void TStylesDialog::SetPageOfKind(TComptype kind) {
  ShowPage(PageOfKind(kind));
}

void TStylesDialog::showEvent(QShowEvent* event) {
  currentStyle = std::max(0, FContext.StyleScheme());
  {
    // Showing picks the scheme; only the user's choice writes the working copy back.
    const QSignalBlocker blocker(StyleCombo);
    StyleCombo->setCurrentIndex(currentStyle);
  }
  aStyles = FContext.Model().StyleSchemes(currentStyle);
  FPage = PageControl->currentIndex();
  LoadPage();
  QDialog::showEvent(event);
  move(FContext.Window.frameGeometry().center() - QRect(QPoint(), frameSize()).center());
}

void TStylesDialog::PageChange(int page) {
  StorePage();
  FPage = page;
  LoadPage();
}

void TStylesDialog::StyleComboChange(int scheme) {
  if (scheme < 0)
    return;
  TTovalModel& model = FContext.Model();
  StorePage();
  model.SetStyleSchemes(currentStyle, aStyles);
  currentStyle = scheme;
  aStyles = model.StyleSchemes(currentStyle);
  LoadPage();
}

void TStylesDialog::ResetClick() {
  // Built as the schemes are first built, each scheme over the ones before it: filling in over
  // the working copy would keep fields the defaults do not name, such as a second pen colour.
  TComponentStyles defaults{};
  for (int scheme = 0; scheme <= currentStyle; ++scheme)
    FContext.Model().SetDefaultStyles(defaults, scheme);
  aStyles = defaults;
  LoadPage();
}

void TStylesDialog::FontClick() {
  QFontDialog dialog(FContext.SurfaceFont(), this);
  dialog.setObjectName("FontDialog");
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() == QDialog::Accepted)
    ApplyFont(dialog.selectedFont());
}

void TStylesDialog::ApplyFont(const QFont& AFont) {
  FContext.SetSurfaceFontFace(AFont);
  FContext.Repaint();
}

void TStylesDialog::accept() {
  TTovalModel& model = FContext.Model();
  StorePage();
  model.SetStyleSchemes(currentStyle, aStyles);
  // The window's list reacts to the user only, so this does not load the scheme a second time.
  FContext.SetStyleScheme(currentStyle);
  model.SetStyles(aStyles);
  QDialog::accept();
}
