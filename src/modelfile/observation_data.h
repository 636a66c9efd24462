#pragma once
// The observation data table: row 0 holds "t" and a symbol per column, the rows below one
// time point each.
#include <string>

class TTextGrid;

// Index of the last column headed by the symbol (exact comparison), or -1.
int HasData(const TTextGrid& grid, const std::string& Symb);
// Removes the column of the symbol; the columns to its right move one place left.
void deletedata(TTextGrid& grid, const std::string& Symb);
// Renames every header equal to Old, leaving the time column alone.
void RenameSymbolData(TTextGrid& grid, const std::string& Old, const std::string& New);
// Any value below the headers and beside the time column that is neither blank nor "nan".
bool HasAnyData(const TTextGrid& grid);
