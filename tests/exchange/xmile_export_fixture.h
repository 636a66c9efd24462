#pragma once
// A model file written as XMILE and read back as an XML tree, for looking at what was written.
#include "exchange/xmile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

struct TExportedModel {
  TXmileExport Export;
  pugi::xml_document Xml;

  pugi::xml_node Root() const { return Xml.child("xmile"); }
  pugi::xml_node Variables() const { return Root().child("model").child("variables"); }
  pugi::xml_node View() const { return Root().child("model").child("views").child("view"); }
  // The variable or view element of that name.
  pugi::xml_node Variable(const char* name) const {
    return Variables().find_child_by_attribute("name", name);
  }
  pugi::xml_node Shown(const char* name) const {
    return View().find_child_by_attribute("name", name);
  }
  std::string Eqn(const char* name) const { return Variable(name).child_value("eqn"); }
  // The reasons noted for a variable, one after the other.
  std::string NotesOf(const std::string& variable) const {
    std::string reasons;
    for (const TXmileNote& n : Export.Notes)
      if (n.Variable == variable)
        reasons += n.Reason + "\n";
    return reasons;
  }
};

inline void ExportFile(const std::string& path, TExportedModel& exported) {
  TModelDocument doc;
  ASSERT_TRUE(LoadInifile(doc, path)) << path;
  exported.Export = ExportXmile(doc);
  ASSERT_TRUE(exported.Export.Ok) << exported.Export.Error;
  const pugi::xml_parse_result parsed = exported.Xml.load_string(exported.Export.Text.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
}

inline std::string ExampleFile(const std::string& name) {
  return std::string(SKIZZA_EXAMPLES) + "/" + name;
}

inline std::string DataFile(const std::string& name) {
  return std::string(SKIZZA_TEST_DATA) + "/" + name;
}
