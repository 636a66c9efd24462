#pragma once
// The scheme's drawing as an XMILE view: stocks, flows with their pipes, auxiliaries and
// connectors, scaled by XmileViewScale.
#include <pugixml.hpp>

class TTovalModel;
class TXmileNames;

void WriteXmileView(pugi::xml_node views, const TTovalModel& model, const TXmileNames& names);
