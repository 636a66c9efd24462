#pragma once
// Reading the statements of a model file's equation and command lines.
#include "modelfile/command_words.h"

#include <functional>
#include <string>
#include <vector>

// A name of the dialect: an ASCII letter or "_" first, then letters, digits and "_".
bool IsIdentifier(const std::string& s);

std::string WithoutBlanks(const std::string& s);

// The text before a "%" comment, without trailing ";".
std::string Statement(const std::string& line);

// A statement in double quotes, as messages cite it.
std::string Quoted(const std::string& statement);

// The "=" of an assignment: not part of "==", "<=", ">=" or "~="; npos without one.
size_t AssignmentPos(const std::string& s);

// "X(t)" means X now, which the parser would read as a function call: it becomes "X" for every
// name of the model.
std::string DropCurrentTime(const std::string& s,
                            const std::function<bool(const std::string&)>& isName);
