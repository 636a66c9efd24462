#pragma once
// A canvas that writes what is drawn on it as an Enhanced Metafile, one device pixel per
// logical unit at 96 pixels per inch.
#include "scheme/draw/canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TEmfWriter : public TCanvas {
public:
  // The picture is AWidth by AHeight pixels. Creator and description are stored in the header
  // for the programs that show metafile properties.
  TEmfWriter(int AWidth, int AHeight, std::string ACreator = "", std::string ADescription = "");

  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void Rectangle(const TRect& R) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void Ellipse(const TRect& R) override;
  void Polygon(const std::vector<TPoint>& Points) override;
  void PolyBezier(const std::vector<TPoint>& Points) override;
  void DrawFocusRect(const TRect& R) override;
  void TextOut(int X, int Y, const std::string& Text) override;
  void TextRect(const TRect& R, int X, int Y, const std::string& Text) override;
  // The fixed approximation of text_metrics.h; the text records carry the same advances, so the
  // layout the drawing measured is the layout a reader shows.
  TSize TextExtent(const std::string& Text) override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // The complete file: header, the records drawn so far, end of file. Drawing may go on after.
  std::vector<std::uint8_t> Bytes() const;
  // Throws std::runtime_error when the file cannot be written.
  void SaveToFile(const std::string& FileName) const;

private:
  class TRecord;

  void Emit(const TRecord& Record);
  void SelectPen(const TPen& APen);
  void SelectBrush(const TBrush& ABrush);
  void SelectFont(const TFont& AFont);
  void SelectShapeState();
  std::uint32_t AllocHandle();
  void ReleaseHandle(std::uint32_t Handle);
  void IncludeInBounds(TRect Inclusive, int PenWidth);
  void WriteText(const TRect* Clip, int X, int Y, const std::string& Text);
  void WritePoints(std::uint32_t Type16, std::uint32_t Type32, const std::vector<TPoint>& Points);

  int FWidth;
  int FHeight;
  std::string FCreator;
  std::string FDescription;
  std::vector<std::uint8_t> FRecords;
  std::uint32_t FRecordCount = 0;
  std::optional<TRect> FBounds;
  std::vector<bool> FHandleUsed; // index 0 stands for the metafile itself
  std::optional<TPen> FPenSelected;
  std::optional<TBrush> FBrushSelected;
  std::optional<TFont> FFontSelected;
  std::optional<TColor> FTextColor;
  std::optional<TColor> FBkColor;
  std::uint32_t FPenHandle = 0;
  std::uint32_t FBrushHandle = 0;
  std::uint32_t FFontHandle = 0;
};
