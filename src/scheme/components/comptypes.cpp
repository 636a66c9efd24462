/*
 * One type name and one default text per component kind, in TComptype order so a kind's value
 * indexes its entry; built on the first call and shared afterwards.
 */
#include "scheme/components/comptypes.h"

const TComponentDataArray& DefaultCompData() {
  static const TComponentDataArray data{{
      {"State variable", "State var"},
      {"Auxiliary variable", "Auxiliary var"},
      {"Parameter", "Parameter"},
      {"External variable", "Externvar"},
      {"Connector", ""},
      {"Flow", "Flow"},
      {"Train", "Discrete flow"},
      {"Cloud", ""},
      {"Permanent variable", "Permanent var"},
      {"User function", "User function"},
      {"Model equations", "Model equations"},
      {"Text Only", "Text"},
  }};
  return data;
}
