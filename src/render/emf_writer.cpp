/*
 * Builds an Enhanced Metafile in memory as the canvas is drawn on. Each drawing call appends
 * finished records to FRecords. Bytes later puts the header in front and the end record behind,
 * because the header needs the bounds, total size and record and handle counts known only at the
 * end. TRecord builds one little-endian record and fills in size and offset fields once they are
 * known. Pens, brushes and fonts become metafile objects only when they differ from the ones
 * selected; the new object is selected before the old one is deleted, and freed handle slots are
 * reused.
 */
#include "render/emf_writer.h"

#include "scheme/draw/text_metrics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// Record types
constexpr std::uint32_t EMR_HEADER = 1;
constexpr std::uint32_t EMR_POLYBEZIER = 2;
constexpr std::uint32_t EMR_POLYGON = 3;
constexpr std::uint32_t EMR_EOF = 14;
constexpr std::uint32_t EMR_SETBKMODE = 18;
constexpr std::uint32_t EMR_SETPOLYFILLMODE = 19;
constexpr std::uint32_t EMR_SETTEXTALIGN = 22;
constexpr std::uint32_t EMR_SETTEXTCOLOR = 24;
constexpr std::uint32_t EMR_SETBKCOLOR = 25;
constexpr std::uint32_t EMR_MOVETOEX = 27;
constexpr std::uint32_t EMR_SELECTOBJECT = 37;
constexpr std::uint32_t EMR_CREATEPEN = 38;
constexpr std::uint32_t EMR_CREATEBRUSHINDIRECT = 39;
constexpr std::uint32_t EMR_DELETEOBJECT = 40;
constexpr std::uint32_t EMR_ELLIPSE = 42;
constexpr std::uint32_t EMR_RECTANGLE = 43;
constexpr std::uint32_t EMR_ROUNDRECT = 44;
constexpr std::uint32_t EMR_LINETO = 54;
constexpr std::uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr std::uint32_t EMR_EXTTEXTOUTW = 84;
constexpr std::uint32_t EMR_POLYBEZIER16 = 85;
constexpr std::uint32_t EMR_POLYGON16 = 86;
constexpr std::uint32_t EMR_EXTCREATEPEN = 95;

constexpr std::uint32_t EmfSignature = 0x464D4520;
constexpr std::uint32_t EmfVersion = 0x00010000;
constexpr std::uint32_t HeaderSize = 108; // with both header extensions

constexpr std::uint32_t TRANSPARENT = 1;
constexpr std::uint32_t ALTERNATE = 1;
constexpr std::uint32_t TA_TOP_LEFT_NOUPDATECP = 0;
constexpr std::uint32_t PS_GEOMETRIC = 0x00010000;
constexpr std::uint32_t BS_SOLID = 0;
constexpr std::uint32_t BS_HATCHED = 2;
constexpr std::uint32_t NULL_BRUSH = 0x80000005;
constexpr std::uint32_t NULL_PEN = 0x80000008;
constexpr std::uint32_t ETO_OPAQUE = 0x0002;
constexpr std::uint32_t ETO_CLIPPED = 0x0004;
constexpr std::uint32_t GM_COMPATIBLE = 1;
constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t ANTIALIASED_QUALITY = 4;

// The reference device: a screen of 96 pixels per inch.
constexpr std::int32_t DevicePixelsX = 1920;
// 1440 pixels over 381 mm (15 inches) give 96 per inch, as 1920 pixels over 508 mm (20 inches) do;
// the header states both sizes.
constexpr std::int32_t DevicePixelsY = 1440;
constexpr std::int32_t DeviceMillimetersX = 508;
constexpr std::int32_t DeviceMillimetersY = 381;
// An inch is 2540 hundredths of a millimetre, so dividing by the pixels per inch gives one pixel's
// size, used for the header frame and the text scale fields.
constexpr double HundredthsMmPerPixel = 2540.0 / FontPixelsPerInch;

std::uint32_t PenStyleCode(TPenStyle Style) {
  // PS_SOLID 0, PS_DASH 1, PS_DOT 2, PS_DASHDOT 3, PS_DASHDOTDOT 4, PS_NULL 5: the same order
  return static_cast<std::uint32_t>(Style);
}

std::uint32_t HatchCode(TBrushStyle Style) {
  // HS_HORIZONTAL 0, HS_VERTICAL 1, HS_FDIAGONAL 2, HS_BDIAGONAL 3, HS_CROSS 4, HS_DIAGCROSS 5
  return static_cast<std::uint32_t>(Style) - bsHorizontal;
}

std::u16string ToUtf16(const std::vector<char32_t>& Chars) {
  std::u16string result;
  for (char32_t c : Chars) {
    if (c < 0x10000) {
      result.push_back(static_cast<char16_t>(c));
      continue;
    }
    // For example, U+1F600 minus 0x10000 is 0xF600, whose top ten bits 0x3D and low ten bits 0x200
    // give the pair D83D DE00.
    c -= 0x10000;
    result.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    result.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
  return result;
}

bool FitsInt16(const TPoint& p) {
  return p.x >= INT16_MIN && p.x <= INT16_MAX && p.y >= INT16_MIN && p.y <= INT16_MAX;
}

TRect PointsBounds(const std::vector<TPoint>& Points) {
  // Points must not be empty; every caller passes at least two.
  TRect r{Points[0].x, Points[0].y, Points[0].x, Points[0].y};
  for (const TPoint& p : Points) {
    r.Left = std::min(r.Left, p.x);
    r.Top = std::min(r.Top, p.y);
    r.Right = std::max(r.Right, p.x);
    r.Bottom = std::max(r.Bottom, p.y);
  }
  return r;
}

TRect Inclusive(const TRect& R) {
  // Puts the corners in order and makes right and bottom inclusive, so {20, 15, 10, 10} becomes
  // {10, 10, 19, 14}.
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right) - 1,
          std::max(R.Top, R.Bottom) - 1};
}

// Right below Left marks the header bounds of a picture on which nothing was drawn.
constexpr TRect EmptyBounds{0, 0, -1, -1};

} // namespace

// One record being built: type and size first, the payload little-endian, padded to 4 bytes.
class TEmfWriter::TRecord {
public:
  // The size field is written as 0 here and set by Finish.
  explicit TRecord(std::uint32_t Type) {
    U32(Type);
    U32(0);
  }
  void U8(std::uint8_t v) { FData.push_back(v); }
  void U16(std::uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void Rect(const TRect& r) {
    I32(r.Left);
    I32(r.Top);
    I32(r.Right);
    I32(r.Bottom);
  }
  void Point(int x, int y) {
    I32(x);
    I32(y);
  }
  // A fixed-size field of UTF-16 characters, cut or padded with zeros.
  void Chars(const std::u16string& s, size_t count) {
    for (size_t i = 0; i < count; ++i)
      U16(i < s.size() ? s[i] : 0);
  }
  void Align() {
    while (FData.size() % 4 != 0)
      U8(0);
  }
  size_t Size() const { return FData.size(); }
  // Sets the size field and hands out the bytes.
  const std::vector<std::uint8_t>& Finish() {
    Align();
    std::uint32_t size = static_cast<std::uint32_t>(FData.size());
    for (int i = 0; i < 4; ++i)
      FData[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return FData;
  }
  // Fills an offset field written as 0 once the data it points to has been placed; offsets count
  // from the start of the record.
  void PatchU32(size_t Offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      FData[Offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

private:
  std::vector<std::uint8_t> FData;
};

// Slot 0 of FHandleUsed is reserved, so object handles start at 1 and handle 0 means no object of
// the writer's own. The three state records written here come first after the header.
TEmfWriter::TEmfWriter(int AWidth, int AHeight, std::string ACreator, std::string ADescription)
    : FWidth(AWidth), FHeight(AHeight), FCreator(std::move(ACreator)),
      FDescription(std::move(ADescription)), FHandleUsed(1, true) {
  // Text and hatches never paint their background; opaque text fills its own box instead.
  TRecord bk(EMR_SETBKMODE);
  bk.U32(TRANSPARENT);
  Emit(bk);
  TRecord align(EMR_SETTEXTALIGN);
  align.U32(TA_TOP_LEFT_NOUPDATECP);
  Emit(align);
  TRecord fill(EMR_SETPOLYFILLMODE);
  fill.U32(ALTERNATE);
  Emit(fill);
}

void TEmfWriter::Emit(const TRecord& Record) {
  // Finish changes the record, so a copy is finished and the caller's record stays unchanged;
  // FRecordCount feeds the header's record count.
  TRecord copy = Record;
  const std::vector<std::uint8_t>& bytes = copy.Finish();
  FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
  ++FRecordCount;
}

std::uint32_t TEmfWriter::AllocHandle() {
  // Searches from slot 1 for a freed slot: with handles 1 and 2 in use and 1 released, the next
  // handle is 1 again. Otherwise the table grows, and its size becomes the header's handle count.
  auto freeSlot = std::find(FHandleUsed.begin() + 1, FHandleUsed.end(), false);
  if (freeSlot != FHandleUsed.end()) {
    *freeSlot = true;
    return static_cast<std::uint32_t>(freeSlot - FHandleUsed.begin());
  }
  FHandleUsed.push_back(true);
  return static_cast<std::uint32_t>(FHandleUsed.size() - 1);
}

// The object must no longer be selected: a new one has taken its place.
void TEmfWriter::ReleaseHandle(std::uint32_t Handle) {
  // 0 stands for a stock object or for none, so there is nothing to delete.
  if (Handle == 0)
    return;
  TRecord del(EMR_DELETEOBJECT);
  del.U32(Handle);
  Emit(del);
  FHandleUsed[Handle] = false;
}

void TEmfWriter::SelectPen(const TPen& APen) {
  if (FPenSelected == APen)
    return;
  std::uint32_t handle = 0;
  std::uint32_t selected = NULL_PEN;
  // A clear pen creates no object: the stock NULL_PEN is selected and handle 0 is kept.
  if (APen.Style != psClear) {
    handle = AllocHandle();
    selected = handle;
    if (APen.Width > 1 && APen.Style != psSolid) {
      // Only geometric pens keep their dashes when wider than a pixel.
      TRecord pen(EMR_EXTCREATEPEN);
      pen.U32(handle);
      pen.U32(0); // no brush bitmap
      pen.U32(0);
      pen.U32(0);
      pen.U32(0);
      pen.U32(PS_GEOMETRIC | PenStyleCode(APen.Style)); // round caps and joins
      pen.U32(static_cast<std::uint32_t>(APen.Width));
      pen.U32(BS_SOLID);
      pen.U32(APen.Color);
      pen.U32(0);
      pen.U32(0); // no custom dashes
      Emit(pen);
    } else {
      TRecord pen(EMR_CREATEPEN);
      pen.U32(handle);
      pen.U32(PenStyleCode(APen.Style));
      // The width goes in the x of a point, and a negative width becomes 0.
      pen.Point(std::max(APen.Width, 0), 0);
      pen.U32(APen.Color);
      Emit(pen);
    }
  }
  // Selecting the new pen before releasing the old one means ReleaseHandle deletes an object that
  // is no longer selected.
  TRecord select(EMR_SELECTOBJECT);
  select.U32(selected);
  Emit(select);
  ReleaseHandle(FPenHandle);
  FPenHandle = handle;
  FPenSelected = APen;
}

void TEmfWriter::SelectBrush(const TBrush& ABrush) {
  if (FBrushSelected == ABrush)
    return;
  std::uint32_t handle = 0;
  std::uint32_t selected = NULL_BRUSH;
  if (ABrush.Style != bsClear) {
    handle = AllocHandle();
    selected = handle;
    TRecord brush(EMR_CREATEBRUSHINDIRECT);
    brush.U32(handle);
    // Solid brushes have no hatch, so their hatch field is 0.
    brush.U32(ABrush.Style == bsSolid ? BS_SOLID : BS_HATCHED);
    brush.U32(ABrush.Color);
    brush.U32(ABrush.Style == bsSolid ? 0 : HatchCode(ABrush.Style));
    Emit(brush);
  }
  TRecord select(EMR_SELECTOBJECT);
  select.U32(selected);
  Emit(select);
  ReleaseHandle(FBrushHandle);
  FBrushHandle = handle;
  FBrushSelected = ABrush;
}

void TEmfWriter::SelectFont(const TFont& AFont) {
  // The text colour is checked separately below, because in the metafile it is device state set by
  // its own record rather than part of the font object.
  if (FFontSelected != AFont) {
    std::uint32_t handle = AllocHandle();
    TRecord font(EMR_EXTCREATEFONTINDIRECTW);
    font.U32(handle);
    // LogFont
    font.I32(-FontPixelHeight(AFont.Size)); // negative: the em height, not the cell height
    // Width 0 lets the face keep its own proportions, and escapement and orientation 0 keep the
    // text horizontal.
    font.I32(0);
    font.I32(0);
    font.I32(0);
    font.I32((AFont.Style & fsBold) ? FW_BOLD : FW_NORMAL);
    font.U8((AFont.Style & fsItalic) ? 1 : 0);
    font.U8((AFont.Style & fsUnderline) ? 1 : 0);
    font.U8((AFont.Style & fsStrikeOut) ? 1 : 0);
    font.U8(DEFAULT_CHARSET);
    font.U8(0); // default output precision
    font.U8(0); // default clipping precision
    font.U8(ANTIALIASED_QUALITY);
    font.U8(0); // default pitch and family
    std::u16string face = ToUtf16(DecodeUtf8(AFont.Name));
    // At most 31 units are kept, so the 32-unit face name always ends with a zero.
    font.Chars(face.substr(0, 31), 32);
    // The rest of a LogFontPanose: full name, style, version, style size, match, reserved,
    // vendor, culture and panose, all left open.
    font.Chars(u"", 64 + 32);
    for (int i = 0; i < 6; ++i)
      font.U32(0);
    for (int i = 0; i < 12; ++i)
      font.U8(0);
    Emit(font);
    TRecord select(EMR_SELECTOBJECT);
    select.U32(handle);
    Emit(select);
    ReleaseHandle(FFontHandle);
    FFontHandle = handle;
    FFontSelected = AFont;
  }
  if (FTextColor != AFont.Color) {
    TRecord color(EMR_SETTEXTCOLOR);
    color.U32(AFont.Color);
    Emit(color);
    FTextColor = AFont.Color;
  }
}

void TEmfWriter::SelectShapeState() {
  SelectPen(Pen);
  SelectBrush(Brush);
}

void TEmfWriter::IncludeInBounds(TRect R, int PenWidth) {
  // Half the pen width, rounded down, widens every side: a 3-pixel pen on {10, 10, 19, 14} gives
  // {9, 9, 20, 15}.
  int half = PenWidth / 2;
  R = {R.Left - half, R.Top - half, R.Right + half, R.Bottom + half};
  if (!FBounds) {
    FBounds = R;
    return;
  }
  FBounds->Left = std::min(FBounds->Left, R.Left);
  FBounds->Top = std::min(FBounds->Top, R.Top);
  FBounds->Right = std::max(FBounds->Right, R.Right);
  FBounds->Bottom = std::max(FBounds->Bottom, R.Bottom);
}

void TEmfWriter::MoveTo(int X, int Y) {
  // A move writes a record because LineTo draws from the metafile's current position; FPenPos only
  // serves the bounds.
  TRecord move(EMR_MOVETOEX);
  move.Point(X, Y);
  Emit(move);
  FPenPos = {X, Y};
}

void TEmfWriter::LineTo(int X, int Y) {
  SelectPen(Pen);
  TRecord line(EMR_LINETO);
  line.Point(X, Y);
  Emit(line);
  if (Pen.Style != psClear)
    IncludeInBounds(PointsBounds({FPenPos, {X, Y}}), Pen.Width);
  FPenPos = {X, Y};
}

void TEmfWriter::Rectangle(const TRect& R) {
  SelectShapeState();
  TRecord rect(EMR_RECTANGLE);
  rect.Rect(R);
  Emit(rect);
  // The rectangle's right and bottom are exclusive, so Inclusive gives the pixels the bounds must
  // cover.
  IncludeInBounds(Inclusive(R), Pen.Width);
}

void TEmfWriter::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  SelectShapeState();
  TRecord rect(EMR_ROUNDRECT);
  rect.Rect({X1, Y1, X2, Y2});
  rect.Point(X3, Y3);
  Emit(rect);
  IncludeInBounds(Inclusive({X1, Y1, X2, Y2}), Pen.Width);
}

void TEmfWriter::Ellipse(const TRect& R) {
  SelectShapeState();
  TRecord ellipse(EMR_ELLIPSE);
  ellipse.Rect(R);
  Emit(ellipse);
  IncludeInBounds(Inclusive(R), Pen.Width);
}

// The short form when every coordinate fits 16 bits, as readers expect from a screen picture.
void TEmfWriter::WritePoints(std::uint32_t Type16, std::uint32_t Type32,
                             const std::vector<TPoint>& Points) {
  // One coordinate out of range sends every point in the 32-bit form, so a single (40000, 5) makes
  // the whole record use Type32.
  bool small = std::all_of(Points.begin(), Points.end(), FitsInt16);
  TRect bounds = PointsBounds(Points);
  TRecord poly(small ? Type16 : Type32);
  poly.Rect(bounds);
  poly.U32(static_cast<std::uint32_t>(Points.size()));
  for (const TPoint& p : Points) {
    if (small) {
      // Negative coordinates are stored as their 16-bit two's complement pattern.
      poly.U16(static_cast<std::uint16_t>(p.x));
      poly.U16(static_cast<std::uint16_t>(p.y));
      continue;
    }
    poly.Point(p.x, p.y);
  }
  Emit(poly);
  IncludeInBounds(bounds, Pen.Width);
}

void TEmfWriter::Polygon(const std::vector<TPoint>& Points) {
  // Fewer than two points draw nothing, as on the QPainter canvas.
  if (Points.size() < 2)
    return;
  SelectShapeState();
  WritePoints(EMR_POLYGON16, EMR_POLYGON, Points);
}

void TEmfWriter::PolyBezier(const std::vector<TPoint>& Points) {
  if (Points.size() < 4)
    return;
  // Only the pen is selected because a Bézier curve is never filled, so the brush stays as it was.
  SelectPen(Pen);
  // Points past the last complete segment draw nothing.
  std::vector<TPoint> whole(Points.begin(), Points.begin() + 1 + (Points.size() - 1) / 3 * 3);
  // For example, 6 points keep 1 + 5 / 3 * 3 = 4 points, one segment, while 7 points keep all 7,
  // two segments.
  WritePoints(EMR_POLYBEZIER16, EMR_POLYBEZIER, whole);
}

void TEmfWriter::DrawFocusRect(const TRect& R) {
  // These selections overwrite the cached state, so the next shape call selects the canvas Pen and
  // Brush again.
  SelectPen({clBlack, 1, psDot});
  SelectBrush({clWhite, bsClear});
  TRecord rect(EMR_RECTANGLE);
  rect.Rect(R);
  Emit(rect);
  IncludeInBounds(Inclusive(R), 1);
}

void TEmfWriter::WriteText(const TRect* Clip, int X, int Y, const std::string& Text) {
  SelectFont(Font);
  std::vector<char32_t> chars = DecodeUtf8(Text);
  // There is no device to measure text on, so the advances and the box size are approximated from
  // the font, with one advance per decoded character.
  std::vector<int> advances = ApproxCharAdvances(Font, chars);
  TSize extent = ApproxTextExtent(Font, Text);
  TRect box{X, Y, X + extent.cx, Y + extent.cy};
  bool opaque = Brush.Style == bsSolid;
  // Only opaque text uses the background colour, so it is set only when such text needs a
  // different one.
  if (opaque && FBkColor != Brush.Color) {
    TRecord bk(EMR_SETBKCOLOR);
    bk.U32(Brush.Color);
    Emit(bk);
    FBkColor = Brush.Color;
  }
  std::uint32_t options = (opaque ? ETO_OPAQUE : 0) | (Clip ? ETO_CLIPPED : 0);
  // ETO_OPAQUE fills this area and ETO_CLIPPED clips to it: the clip rectangle when one is given,
  // otherwise the text's own box.
  TRect area = Clip ? *Clip : box;

  // Each UTF-16 unit gets an advance; the second half of a surrogate pair advances nothing.
  std::u16string units;
  std::vector<int> dx;
  for (size_t i = 0; i < chars.size(); ++i) {
    std::u16string one = ToUtf16({chars[i]});
    units += one;
    dx.push_back(advances[i]);
    // For example, "a" followed by U+1F600 gives three units and dx {advance of a, advance of
    // U+1F600, 0}.
    if (one.size() == 2)
      dx.push_back(0);
  }

  TRecord text(EMR_EXTTEXTOUTW);
  TRect drawn = Clip ? Inclusive(*Clip) : Inclusive(box);
  // Transparent clipped text paints only glyphs, so its bounds are the clip cut down to the text
  // box; opaque text paints the whole clip.
  if (Clip && !opaque)
    drawn = {std::max(drawn.Left, box.Left), std::max(drawn.Top, box.Top),
             std::min(drawn.Right, box.Right - 1), std::min(drawn.Bottom, box.Bottom - 1)};
  text.Rect(drawn);
  text.U32(GM_COMPATIBLE);
  // Both scale fields give a pixel's size in hundredths of a millimetre.
  text.F32(static_cast<float>(HundredthsMmPerPixel));
  text.F32(static_cast<float>(HundredthsMmPerPixel));
  // The reference point is the top left of the text, matching the alignment set in the
  // constructor.
  text.Point(X, Y);
  text.U32(static_cast<std::uint32_t>(units.size()));
  // Both offsets are known only after the fixed part is written, so 0 goes in now and is patched
  // below; they count from the record's start, type included.
  size_t offStringField = text.Size();
  text.U32(0);
  text.U32(options);
  text.Rect(area);
  size_t offDxField = text.Size();
  text.U32(0);
  text.PatchU32(offStringField, static_cast<std::uint32_t>(text.Size()));
  text.Chars(units, units.size());
  // The characters are padded to 4 bytes so the advances after them stay aligned.
  text.Align();
  text.PatchU32(offDxField, static_cast<std::uint32_t>(text.Size()));
  for (int d : dx)
    text.I32(d);
  Emit(text);
  // Transparent empty text, or an empty drawn area, paints nothing and leaves the bounds as they
  // are.
  if (drawn.Left <= drawn.Right && drawn.Top <= drawn.Bottom && (opaque || !units.empty()))
    IncludeInBounds(drawn, 0);
}

void TEmfWriter::TextOut(int X, int Y, const std::string& Text) {
  WriteText(nullptr, X, Y, Text);
}

void TEmfWriter::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  WriteText(&R, X, Y, Text);
}

TSize TEmfWriter::TextExtent(const std::string& Text) {
  return ApproxTextExtent(Font, Text);
}

std::vector<std::uint8_t> TEmfWriter::Bytes() const {
  std::u16string description;
  // Creator and description become two zero-terminated strings followed by one extra zero; when
  // both are empty, the header carries no description.
  if (!FCreator.empty() || !FDescription.empty()) {
    description = ToUtf16(DecodeUtf8(FCreator));
    description.push_back(0);
    description += ToUtf16(DecodeUtf8(FDescription));
    description.push_back(0);
    description.push_back(0);
  }

  // Built first because its size is part of the header's byte count.
  TRecord eof(EMR_EOF);
  eof.U32(0);  // no palette
  eof.U32(16); // where a palette would start
  eof.U32(20); // this record's size, repeated for readers that walk backwards
  const std::vector<std::uint8_t>& eofBytes = eof.Finish();

  TRecord header(EMR_HEADER);
  // The bounds are inclusive pixels from the drawing calls, and the frame is the full picture in
  // hundredths of a millimetre: at 96 pixels per inch, a 960-pixel width gives 25400, or 254 mm.
  header.Rect(FBounds.value_or(EmptyBounds));
  header.Rect({0, 0, static_cast<int>(std::lround(FWidth * HundredthsMmPerPixel)),
               static_cast<int>(std::lround(FHeight * HundredthsMmPerPixel))});
  header.U32(EmfSignature);
  header.U32(EmfVersion);
  size_t bytesField = header.Size();
  header.U32(0);
  // Adds the header and the end record to the records already emitted.
  header.U32(FRecordCount + 2);
  // The size of the slot table, slot 0 included, which is one more than the highest handle ever
  // allocated.
  header.U16(static_cast<std::uint16_t>(FHandleUsed.size()));
  header.U16(0);
  header.U32(static_cast<std::uint32_t>(description.size()));
  // The description follows the 108-byte header directly, so its offset is the header size.
  header.U32(description.empty() ? 0 : HeaderSize);
  header.U32(0); // no palette
  header.Point(DevicePixelsX, DevicePixelsY);
  header.Point(DeviceMillimetersX, DeviceMillimetersY);
  header.U32(0); // no pixel format
  header.U32(0);
  header.U32(0); // not OpenGL
  header.U32(DeviceMillimetersX * 1000);
  header.U32(DeviceMillimetersY * 1000);
  header.Chars(description, description.size());
  header.Align();
  // Patched last: the header, the records and the end record together make the length of the whole
  // file.
  header.PatchU32(bytesField,
                  static_cast<std::uint32_t>(header.Size() + FRecords.size() + eofBytes.size()));

  std::vector<std::uint8_t> result = header.Finish();
  result.insert(result.end(), FRecords.begin(), FRecords.end());
  result.insert(result.end(), eofBytes.begin(), eofBytes.end());
  return result;
}

void TEmfWriter::SaveToFile(const std::string& FileName) const {
  // The whole file is built before the file is opened and truncated.
  std::vector<std::uint8_t> bytes = Bytes();
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // A failed open skips the write and a failed write leaves the stream bad; both cases end here.
  if (!out)
    throw std::runtime_error("Cannot write file " + FileName);
}
