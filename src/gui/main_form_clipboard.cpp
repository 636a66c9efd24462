// Copying components to the clipboard beside the scheme's pictures, and pasting them.
#include "gui/main_form.h"

#include "gui/main_form_menus.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_fragment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>

bool ClipboardHoldsComponents() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(SchemeFragmentMime);
}

void TMainForm::AddSchemeFragment(QMimeData& data) {
  const TTovalModel& model = TovalModel();
  std::vector<TTovalComponent*> chosen = model.SelectList();
  if (chosen.empty())
    for (const auto& c : model.ComponentList())
      chosen.push_back(c.get());
  const std::string copy = CopySchemeFragment(model, chosen);
  if (!copy.empty())
    data.setData(SchemeFragmentMime, QByteArray::fromStdString(copy));
}

void TMainForm::Paste1Click() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(SchemeFragmentMime))
    return;
  // Another program may have put anything there: the model refuses what is no whole copy.
  const QString text = QString::fromUtf8(data->data(SchemeFragmentMime));
  const TPasteResult result = PasteSchemeFragment(TovalModel(), text.toStdString());
  if (!result.Error.empty()) {
    QMessageBox::warning(this, "skizza", QString::fromStdString(result.Error));
    return;
  }
  SelectBtn->setChecked(true);
  SyncMenuItems();
  UpdatePaintBox(false);
}
