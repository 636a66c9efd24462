/*
 * Checks the bytes TEmfWriter produces against the EMF record layout: the header's signature,
 * sizes, frame, reference device and description, the bounds, the end-of-file record, each drawing
 * record's geometry, pen and brush styles, handle use, UTF-16 text with advances, and saving to
 * disk. The EMR_ constants are the standard EMF record type numbers. Records walks the bytes into
 * (type, offset, size) views, OfType filters them, and U32, I32 and U16 read little-endian fields
 * at offsets taken from the EMF structures. SamplePicture builds the one picture most tests read.
 */
#include "render/emf_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

constexpr std::uint32_t EMR_HEADER = 1;
constexpr std::uint32_t EMR_EOF = 14;
constexpr std::uint32_t EMR_SETBKMODE = 18;
constexpr std::uint32_t EMR_SETTEXTCOLOR = 24;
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
constexpr std::uint32_t EMR_POLYGON = 3;
constexpr std::uint32_t EMR_EXTCREATEPEN = 95;

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
  // The top byte is widened to uint32 before the shift by 24, because as a promoted int, a byte of
  // 0x80 or more would shift into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::int32_t I32(const std::vector<std::uint8_t>& b, size_t at) {
  // Reads the same four bytes as signed, for coordinates that may be negative, such as the -1
  // corner of empty bounds.
  return static_cast<std::int32_t>(U32(b, at));
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}

// Type and Size come from a record's first eight bytes; Offset is where the record starts, and the
// tests add field offsets to it.
struct TEmfRecordView {
  std::uint32_t Type;
  size_t Offset;
  std::uint32_t Size;
};

// Walks the file record by record; fails the test when a size runs past the end.
std::vector<TEmfRecordView> Records(const std::vector<std::uint8_t>& bytes) {
  std::vector<TEmfRecordView> result;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    TEmfRecordView r{U32(bytes, at), at, U32(bytes, at + 4)};
    EXPECT_GE(r.Size, 8u);
    EXPECT_EQ(r.Size % 4, 0u) << "record " << result.size() << " type " << r.Type;
    EXPECT_LE(at + r.Size, bytes.size());
    // A size below 8 would stop the walk from advancing, and a size past the end would read out of
    // range, so both end the loop once the failure is recorded.
    if (r.Size < 8 || at + r.Size > bytes.size())
      break;
    result.push_back(r);
    at += r.Size;
  }
  // The records must tile the file exactly, with no trailing bytes.
  EXPECT_EQ(at, bytes.size());
  return result;
}

std::vector<TEmfRecordView> OfType(const std::vector<TEmfRecordView>& all, std::uint32_t type) {
  std::vector<TEmfRecordView> result;
  for (const TEmfRecordView& r : all)
    if (r.Type == type)
      result.push_back(r);
  return result;
}

// A picture that uses every kind of record the writer knows.
TEmfWriter SamplePicture() {
  // 200 by 100 pixels, then creator and title, which the header test finds as the description.
  TEmfWriter emf(200, 100, "skizza", "skizza - logistic.ini");
  emf.Pen = {clBlue, 3, psSolid};
  emf.Rectangle({10, 10, 60, 55});
  emf.Pen = {clGreen, 3, psDash};
  emf.RoundRect(70, 10, 120, 55, 40, 35);
  emf.Pen = {clRed, 0, psDot};
  emf.Brush.Style = bsDiagCross;
  emf.Ellipse({130, 10, 160, 40});
  emf.Brush.Style = bsSolid;
  emf.PolyBezier({{10, 80}, {34, 62}, {86, 62}, {110, 80}});
  emf.Pen = {clBlack, 2, psSolid};
  emf.MoveTo(120, 80);
  emf.LineTo(190, 80);
  emf.Polygon({{140, 70}, {160, 90}, {160, 95}, {140, 95}});
  emf.DrawFocusRect({5, 5, 65, 63});
  emf.Brush.Style = bsClear;
  emf.Font.Color = clMaroon;
  // The literal is split because a hex escape takes every following hex digit, so "\xBC1" would be
  // a single escape; the bytes are X, ü in UTF-8, and 1.
  emf.TextOut(15, 30,
              "X\xC3\xBC"
              "1");
  emf.TextRect({70, 60, 100, 75}, 70, 60, "Model equations");
  return emf;
}

TEST(EmfWriter, HeaderDescribesTheFile) {
  std::vector<std::uint8_t> bytes = SamplePicture().Bytes();
  std::vector<TEmfRecordView> records = Records(bytes);
  ASSERT_GE(records.size(), 2u);
  ASSERT_EQ(records.front().Type, EMR_HEADER);
  EXPECT_EQ(U32(bytes, 40), 0x464D4520u); // " EMF"
  // Version 0x10000; bytes 48 and 52 must equal the file's total size and the number of records
  // Records found.
  EXPECT_EQ(U32(bytes, 44), 0x00010000u);
  EXPECT_EQ(U32(bytes, 48), bytes.size());
  EXPECT_EQ(U32(bytes, 52), records.size());
  // Frame in hundredths of a millimetre: 200 by 100 pixels at 96 per inch.
  EXPECT_EQ(I32(bytes, 24), 0);
  EXPECT_EQ(I32(bytes, 28), 0);
  // Worked: 200 px / 96 per inch × 2540 = 5291.67, rounded to 5292; 100 px gives 2645.83, rounded
  // to 2646.
  EXPECT_EQ(I32(bytes, 32), 5292);
  EXPECT_EQ(I32(bytes, 36), 2646);
  // Reference device: pixels and millimetres at the same 96 per inch.
  double pxPerMm = I32(bytes, 72) / static_cast<double>(I32(bytes, 80));
  EXPECT_NEAR(pxPerMm * 25.4, 96.0, 0.01);
  EXPECT_NEAR(I32(bytes, 76) / static_cast<double>(I32(bytes, 84)) * 25.4, 96.0, 0.01);
  // The micrometre size at 100 and 104 must be exactly 1000 times the millimetre size at 80 and
  // 84.
  EXPECT_EQ(U32(bytes, 100), 1000u * I32(bytes, 80));
  EXPECT_EQ(U32(bytes, 104), 1000u * I32(bytes, 84));
  // Description: creator, title, two closing zeros.
  std::u16string creator = u"skizza";
  std::u16string title = u"skizza - logistic.ini";
  // Counted in UTF-16 units: 6 for the creator plus 21 for the title plus three zeros gives 30.
  ASSERT_EQ(U32(bytes, 60), creator.size() + title.size() + 3);
  size_t off = U32(bytes, 64);
  // The description must not overlap the 108 bytes of header fields that end with the micrometre
  // size.
  EXPECT_GE(off, 108u);
  std::u16string description;
  for (size_t i = 0; i < U32(bytes, 60); ++i)
    description.push_back(static_cast<char16_t>(U16(bytes, off + 2 * i)));
  EXPECT_EQ(description, creator + u'\0' + title + u'\0' + u'\0');
}

TEST(EmfWriter, BoundsEncloseWhatWasDrawn) {
  std::vector<std::uint8_t> bytes = SamplePicture().Bytes();
  // Inclusive, widened by half the pen: the focus rectangle is leftmost and topmost, the line
  // of width 2 ends rightmost and the polygon of width 2 lowest.
  EXPECT_EQ(I32(bytes, 8), 5);
  EXPECT_EQ(I32(bytes, 12), 5);
  EXPECT_EQ(I32(bytes, 16), 190 + 1);
  EXPECT_EQ(I32(bytes, 20), 95 + 1);

  // With nothing drawn, the bounds are (0,0,-1,-1), with right before left, and an empty creator
  // and title give no description.
  std::vector<std::uint8_t> empty = TEmfWriter(10, 10).Bytes();
  EXPECT_EQ(I32(empty, 8), 0);
  EXPECT_EQ(I32(empty, 16), -1);
  EXPECT_EQ(U32(empty, 60), 0u);
}

TEST(EmfWriter, EndOfFileComesLastAndOnce) {
  std::vector<std::uint8_t> bytes = SamplePicture().Bytes();
  std::vector<TEmfRecordView> records = Records(bytes);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Type, EMR_EOF);
  // The end record is 20 bytes and repeats that size in its last field at offset 16.
  EXPECT_EQ(records.back().Size, 20u);
  EXPECT_EQ(U32(bytes, records.back().Offset + 16), 20u);
  EXPECT_EQ(OfType(records, EMR_EOF).size(), 1u);
  EXPECT_EQ(OfType(records, EMR_HEADER).size(), 1u);
}

TEST(EmfWriter, WritesEveryPrimitiveWithItsGeometry) {
  std::vector<std::uint8_t> bytes = SamplePicture().Bytes();
  std::vector<TEmfRecordView> records = Records(bytes);
  std::map<std::uint32_t, int> count;
  for (const TEmfRecordView& r : records)
    ++count[r.Type];
  for (std::uint32_t type : {EMR_SETBKMODE, EMR_SETTEXTCOLOR, EMR_MOVETOEX, EMR_LINETO, EMR_ELLIPSE,
                             EMR_ROUNDRECT, EMR_POLYGON16, EMR_POLYBEZIER16, EMR_EXTCREATEPEN,
                             EMR_CREATEBRUSHINDIRECT, EMR_DELETEOBJECT, EMR_EXTCREATEFONTINDIRECTW})
    EXPECT_GE(count[type], 1) << "record type " << type;
  EXPECT_EQ(count[EMR_RECTANGLE], 2); // the box and the focus rectangle
  EXPECT_EQ(count[EMR_EXTTEXTOUTW], 2);

  // Round rectangle record: the box from offset 8 (left 70 at 8, bottom 55 at 20), then the corner
  // size 40 by 35 at 24 and 28, 32 bytes in all.
  TEmfRecordView round = OfType(records, EMR_ROUNDRECT)[0];
  EXPECT_EQ(round.Size, 32u);
  EXPECT_EQ(I32(bytes, round.Offset + 8), 70);
  EXPECT_EQ(I32(bytes, round.Offset + 20), 55);
  EXPECT_EQ(I32(bytes, round.Offset + 24), 40);
  EXPECT_EQ(I32(bytes, round.Offset + 28), 35);

  TEmfRecordView bezier = OfType(records, EMR_POLYBEZIER16)[0];
  // Bezier with 16-bit points: count at 24, points from 28 at four bytes each, so the second point
  // (34,62) sits at 32 and 34.
  EXPECT_EQ(U32(bytes, bezier.Offset + 24), 4u);
  EXPECT_EQ(static_cast<std::int16_t>(U16(bytes, bezier.Offset + 28 + 4)), 34);
  EXPECT_EQ(static_cast<std::int16_t>(U16(bytes, bezier.Offset + 28 + 6)), 62);

  // The first extended pen is the green dashed one, so the blue solid pen of width 3 used earlier
  // was not written as an extended pen; style sits at 28, width at 32 and colour at 40.
  TEmfRecordView dashed = OfType(records, EMR_EXTCREATEPEN)[0];
  EXPECT_EQ(U32(bytes, dashed.Offset + 28), 0x00010000u | 1u); // geometric, dashed
  EXPECT_EQ(U32(bytes, dashed.Offset + 32), 3u);
  EXPECT_EQ(U32(bytes, dashed.Offset + 40), clGreen);
}

TEST(EmfWriter, PensAndBrushesCarryTheirStyles) {
  std::vector<std::uint8_t> bytes = SamplePicture().Bytes();
  std::vector<TEmfRecordView> records = Records(bytes);
  bool thinDotted = false;
  for (const TEmfRecordView& r : OfType(records, EMR_CREATEPEN))
    thinDotted |= U32(bytes, r.Offset + 12) == 2 && U32(bytes, r.Offset + 24) == clRed;
  EXPECT_TRUE(thinDotted);
  bool hatched = false;
  for (const TEmfRecordView& r : OfType(records, EMR_CREATEBRUSHINDIRECT))
    hatched |= U32(bytes, r.Offset + 12) == 2 && U32(bytes, r.Offset + 20) == 5;
  EXPECT_TRUE(hatched);
}

TEST(EmfWriter, HandlesStayWithinTheHeaderCount) {
  // Each of the 20 rectangles changes both colours, so each needs a new pen and a new brush: 40
  // created.
  TEmfWriter emf(50, 50);
  for (int i = 0; i < 20; ++i) {
    emf.Pen.Color = static_cast<TColor>(i);
    emf.Brush.Color = static_cast<TColor>(i);
    emf.Rectangle({i, i, i + 10, i + 10});
  }
  std::vector<std::uint8_t> bytes = emf.Bytes();
  std::vector<TEmfRecordView> records = Records(bytes);
  std::uint32_t handles = U16(bytes, 56);
  // Objects are deleted once replaced, so a few slots serve the whole picture.
  EXPECT_LE(handles, 4u);
  int created = 0;
  int deleted = 0;
  for (const TEmfRecordView& r : records) {
    if (r.Type == EMR_CREATEPEN || r.Type == EMR_CREATEBRUSHINDIRECT) {
      ++created;
      // In EMF, handle 0 stands for the metafile itself, so created objects use slots from 1 up to
      // one below the header's count.
      EXPECT_LT(U32(bytes, r.Offset + 8), handles);
      EXPECT_GT(U32(bytes, r.Offset + 8), 0u);
    }
    if (r.Type == EMR_DELETEOBJECT)
      ++deleted;
  }
  EXPECT_EQ(created, 40);
  // All 40 are deleted except the last pen and brush, which are still selected when the picture
  // ends: 38.
  EXPECT_EQ(deleted, 38);
}

TEST(EmfWriter, TextIsUtf16WithAdvances) {
  std::vector<std::uint8_t> bytes = SamplePicture().Bytes();
  std::vector<TEmfRecordView> texts = OfType(Records(bytes), EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), 2u);
  size_t at = texts[0].Offset;
  // ExtTextOutW fields: reference point at 36 and 40, character count at 44, string offset at 48,
  // options at 52, clip rectangle from 56, and advances offset at 72; both offsets count from the
  // record's start.
  EXPECT_EQ(I32(bytes, at + 36), 15);
  EXPECT_EQ(I32(bytes, at + 40), 30);
  // Three UTF-16 units, because the two UTF-8 bytes of ü become the single unit 0xFC.
  ASSERT_EQ(U32(bytes, at + 44), 3u);
  size_t offString = U32(bytes, at + 48);
  size_t offDx = U32(bytes, at + 72);
  EXPECT_EQ(U16(bytes, at + offString), u'X');
  EXPECT_EQ(U16(bytes, at + offString + 2), 0xFC);
  EXPECT_EQ(U16(bytes, at + offString + 4), u'1');
  // The advance array must be 4-byte aligned and fit inside the record, with one 32-bit advance
  // per character.
  EXPECT_EQ(offDx % 4, 0u);
  EXPECT_LE(offDx + 3 * 4, texts[0].Size);
  EXPECT_GT(I32(bytes, at + offDx), 0);
  // Clipped text names the clipping rectangle.
  size_t clipped = texts[1].Offset;
  // Option bit 0x4 is GDI's ETO_CLIPPED; the clip rectangle's left 70 is at 56 and its bottom 75
  // at 68.
  EXPECT_EQ(U32(bytes, clipped + 52) & 0x4u, 0x4u);
  EXPECT_EQ(I32(bytes, clipped + 56), 70);
  EXPECT_EQ(I32(bytes, clipped + 68), 75);
}

TEST(EmfWriter, FarPointsUseFullSizedCoordinates) {
  TEmfWriter emf(10, 10);
  // 40000 is beyond the int16 range, so the polygon must use the 32-bit EMR_POLYGON record, whose
  // second point's x is at 28 + 8.
  emf.Polygon({{0, 0}, {40000, 0}, {0, 10}});
  std::vector<std::uint8_t> bytes = emf.Bytes();
  std::vector<TEmfRecordView> polygons = OfType(Records(bytes), EMR_POLYGON);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(I32(bytes, polygons[0].Offset + 28 + 8), 40000);
}

TEST(EmfWriter, SavesTheBytesToAFile) {
  TEmfWriter emf = SamplePicture();
  std::filesystem::path file = std::filesystem::temp_directory_path() / "skizza_emf_writer.emf";
  // The saved file must equal Bytes() exactly, and a path in a missing folder must throw
  // std::runtime_error.
  emf.SaveToFile(file.string());
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> read{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(read, emf.Bytes());
  std::filesystem::remove(file);
  EXPECT_THROW(emf.SaveToFile("/nonexistent-folder/x.emf"), std::runtime_error);
}

} // namespace
