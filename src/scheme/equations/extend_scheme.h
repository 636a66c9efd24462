#pragma once
// "Extend scheme": the components that the expressions of a scheme mention are added to it and
// connected, connectors that lead nowhere are removed. ExtractParameters (a member of the
// components) does the work for one component.
#include <string>

class TTovalModel;

// Extends from the selected component when it alone is selected and has an expression, else from
// every component with an expression and then removes the components left isolated, except those
// a state variable's initial value needs. An expression keeps the lines the user wrote, less the
// function definitions it hands to user functions. Returns the message for the user:
// "%d component(s) removed; %d new added" or "No problems found".
std::string ExtendScheme(TTovalModel& model);
