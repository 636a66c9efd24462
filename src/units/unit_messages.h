#pragma once
// Every text of the unit check. Units arrive written in the model's style.
#include <string>

// "unit inferred": the note beside a parameter whose unit its uses told.
extern const char* const UnitInferredNote;

std::string NoTimeUnitMessage();
std::string BadTimeUnitMessage(const std::string& text);
std::string NoUnitsMessage();
std::string BadUnitTextMessage(const std::string& symbol, const std::string& text);
std::string NoStateUnitMessage(const std::string& symbol);

// Where an expression is: "the equation of growth", "the initial value of N".
std::string ExpressionPlace(const std::string& what, const std::string& symbol);
std::string DifferentUnitsMessage(const std::string& place, const std::string& word,
                                  const std::string& a, const std::string& b);
std::string ScaleMixMessage(const std::string& place, const std::string& word, const std::string& a,
                            const std::string& b, double factor);
std::string ArgumentMessage(const std::string& place, const std::string& word,
                            const std::string& a);
std::string ExponentUnitMessage(const std::string& place, const std::string& word,
                                const std::string& a);
std::string ExponentVariesMessage(const std::string& place, const std::string& a);

// perWhat: "day" for a flow, blank for a discrete flow (per step).
std::string FlowMessage(const std::string& flow, const std::string& expected,
                        const std::string& state, const std::string& perWhat,
                        const std::string& found);
std::string FlowStatedMessage(const std::string& flow, const std::string& stated,
                              const std::string& state, const std::string& expected);
// kind: "auxiliary variable", "flow", "parameter"; what: "equation", "value".
std::string StatedUnitMessage(const std::string& kind, const std::string& symbol,
                              const std::string& stated, const std::string& what,
                              const std::string& found);
std::string InitialValueMessage(const std::string& state, const std::string& unit,
                                const std::string& found);
