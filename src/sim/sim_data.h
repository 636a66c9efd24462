#pragma once
// The observed data of a run: the series of a table, and the data file "loaddata 'file'" names.
#include "sim/simulation.h"

#include <string>
#include <vector>

// Every named column of the table (row 0: "t" and the names) with its times, blanks and
// non-numbers left out, sorted by time.
std::vector<TSimSeries> DataSeries(const TTextGrid& grid);

// Reads the data file at that path into the table, as the data file of a scheme is read. Only a
// plain file that can be read is opened; otherwise the table stays as it is and the result says
// why.
std::string ReadDataFile(const std::string& path, TTextGrid& table);
