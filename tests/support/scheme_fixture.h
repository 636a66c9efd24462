#pragma once
// A model on a headless host, and a readable picture of a scheme for comparisons.
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Host is the headless host or a window built on it.
template <class Host> class SchemeTestOn : public ::testing::Test {
public:
  Host host;
  TTovalModel model{&host};

  TTovalComponent* Add(TComptype t, int x = 100, int y = 100) {
    return model.AddComponent(x, y, t);
  }

  // What the user sees of the scheme, one line per component, independent of list order.
  std::vector<std::string> Picture() const {
    std::vector<std::string> lines;
    for (const auto& c : model.ComponentList()) {
      std::string s =
          std::to_string(c->TheType()) + "|" + c->Symbol() + "|" + std::to_string(c->X()) + "," +
          std::to_string(c->Y()) + "|" + std::to_string(c->FromX()) + "," +
          std::to_string(c->FromY()) + "|" + (c->From() ? c->From()->Symbol() : "-") + ">" +
          (c->aTo() ? c->aTo()->Symbol() : "-") + "|" + c->Text() + "|" + c->Expression() + "|" +
          c->Expression2() + "|" + c->Description() + "|" + c->TheUnit() + "|" +
          std::to_string(c->NRows()) + "x" + std::to_string(c->NCols()) + "|" +
          (c->HasData() ? "D" : "-") + (c->Visible() ? "V" : "-");
      lines.push_back(s);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // Types text into the in-place editors, as the user does while the component is selected.
  void TypeInEditors(const std::string& text, const std::string& symbol,
                     const std::string& expression) {
    host.Edits = {text, symbol, expression};
  }
};

using SchemeTest = SchemeTestOn<TNullHost>;
