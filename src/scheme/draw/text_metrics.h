#pragma once
// Text measurement without a font engine: advance widths of a proportional sans-serif face.
#include "scheme/draw/canvas.h"

#include <string>
#include <vector>

// Unicode code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& Text);

// The advance of every code point of Text in pixels, rounded so that their sum is the text width.
std::vector<int> ApproxCharAdvances(const TFont& Font, const std::vector<char32_t>& Chars);

// Width of the text and height of a line in pixels.
TSize ApproxTextExtent(const TFont& Font, const std::string& Text);
