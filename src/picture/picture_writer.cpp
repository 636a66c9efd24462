/*
 * Turns a drawing callback into a picture file or clipboard data. The format comes from the file
 * name's extension or from an explicit choice, and each format gets its own canvas. Metafiles are
 * drawn on TEmfWriter and saved as a whole, bitmaps are drawn on a white QImage, and SVG and PDF
 * are painted through a QPainter on the generator. Every route checks for an empty picture before
 * drawing and turns write failures into EPictureError naming the file.
 */
#include "picture/picture_writer.h"

#include "picture/qpainter_canvas.h"
#include "render/emf_writer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

QString ToQString(const std::string& Text) {
  return QString::fromUtf8(Text.data(), Text.size());
}

void FailToWrite(const std::string& FileName) {
  throw EPictureError("Cannot write the picture file " + FileName);
}

// Both metafile extensions come here. The drawing is collected in memory first, and only
// SaveToFile opens the file; its std::runtime_error is rethrown as EPictureError.
void WriteMetafile(const std::string& FileName, const TPictureInfo& Info,
                   const TDrawPicture& Draw) {
  TEmfWriter emf(Info.Width, Info.Height, Info.Creator, Info.Description);
  Draw(emf);
  try {
    emf.SaveToFile(FileName);
  } catch (const std::runtime_error&) {
    FailToWrite(FileName);
  }
}

void CheckNotEmpty(const TPictureInfo& Info) {
  if (Info.Width <= 0 || Info.Height <= 0)
    throw EPictureError("The picture is empty");
}

void WriteImage(const std::string& FileName, const char* Format, const TPictureInfo& Info,
                const TDrawPicture& Draw) {
  if (!PictureImage(Info, Draw).save(ToQString(FileName), Format))
    FailToWrite(FileName);
}

// Painters on files open them in begin(), so a painter that is not active could not write.
void PaintOn(QPaintDevice& Device, const std::string& FileName, const TDrawPicture& Draw) {
  QPainter painter;
  if (!painter.begin(&Device))
    FailToWrite(FileName);
  TQPainterCanvas canvas(painter);
  Draw(canvas);
  if (!painter.end())
    FailToWrite(FileName);
}

void SetUpSvg(QSvgGenerator& svg, const TPictureInfo& Info) {
  svg.setSize(QSize(Info.Width, Info.Height));
  svg.setViewBox(QRect(0, 0, Info.Width, Info.Height));
  svg.setResolution(FontPixelsPerInch);
  svg.setTitle(ToQString(Info.Description));
  svg.setDescription(ToQString(Info.Creator));
}

void WriteSvg(const std::string& FileName, const TPictureInfo& Info, const TDrawPicture& Draw) {
  QSvgGenerator svg;
  svg.setFileName(ToQString(FileName));
  SetUpSvg(svg, Info);
  PaintOn(svg, FileName, Draw);
}

void WritePdf(const std::string& FileName, const TPictureInfo& Info, const TDrawPicture& Draw) {
  QPdfWriter pdf(ToQString(FileName));
  pdf.setResolution(FontPixelsPerInch);
  pdf.setCreator(ToQString(Info.Creator));
  pdf.setTitle(ToQString(Info.Description));
  // One page the size of the picture, in points.
  QSizeF points(Info.Width * 72.0 / FontPixelsPerInch, Info.Height * 72.0 / FontPixelsPerInch);
  // At 96 pixels per inch, a 960-pixel-wide picture makes a page 720 points (ten inches) wide.
  // Zero margins and the resolution set above make one painter unit one picture pixel.
  pdf.setPageSize(QPageSize(points, QPageSize::Point));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  PaintOn(pdf, FileName, Draw);
}

} // namespace

TPictureFormat PictureFormatOf(const std::string& FileName) {
  // QFileInfo takes the text after the last dot, so "plan.v2.PNG" gives pfPng and a name without a
  // dot gives pfUnknown.
  QString suffix = QFileInfo(ToQString(FileName)).suffix().toLower();
  if (suffix == "emf")
    return pfEmf;
  if (suffix == "wmf")
    return pfWmf;
  if (suffix == "bmp")
    return pfBmp;
  if (suffix == "png")
    return pfPng;
  if (suffix == "svg")
    return pfSvg;
  if (suffix == "pdf")
    return pfPdf;
  return pfUnknown;
}

TPictureFormat ExportFormat(std::string& FileName, int FilterIndex) {
  static const std::pair<TPictureFormat, const char*> filters[] = {
      {pfEmf, ".emf"}, {pfWmf, ".wmf"}, {pfBmp, ".bmp"},
      {pfPng, ".png"}, {pfSvg, ".svg"}, {pfPdf, ".pdf"}};
  // What the user typed outweighs a filter that was merely left as it was.
  const TPictureFormat byName = PictureFormatOf(FileName);
  if (byName != pfUnknown)
    return byName;
  // With the six filters: "plan" at index 3 becomes "plan.png" as pfPng, and "plan.txt" at index 3
  // keeps its name but is written as PNG. Index 6, "All files", gives a metafile and leaves the
  // name as it is.
  if (FilterIndex < 0 || FilterIndex >= static_cast<int>(std::size(filters)))
    return pfEmf;
  const auto& [format, extension] = filters[FilterIndex];
  if (QFileInfo(ToQString(FileName)).suffix().isEmpty())
    FileName += extension;
  return format;
}

QImage PictureImage(const TPictureInfo& Info, const TDrawPicture& Draw) {
  CheckNotEmpty(Info);
  // RGB32 has no alpha, so the white fill is the background Draw paints over; a null image means
  // the pixels could not be allocated.
  QImage image(Info.Width, Info.Height, QImage::Format_RGB32);
  if (image.isNull())
    throw EPictureError("The picture is too large");
  image.fill(Qt::white);
  QPainter painter(&image);
  TQPainterCanvas canvas(painter);
  Draw(canvas);
  return image;
}

QByteArray PictureSvg(const TPictureInfo& Info, const TDrawPicture& Draw) {
  CheckNotEmpty(Info);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  SetUpSvg(svg, Info);
  // The name only appears in the error message if the SVG painter fails.
  PaintOn(svg, "the clipboard", Draw);
  // PaintOn has ended the painter by now, so the buffer holds the finished document.
  return buffer.data();
}

void WritePicture(const std::string& FileName, const TPictureInfo& Info, const TDrawPicture& Draw) {
  TPictureFormat format = PictureFormatOf(FileName);
  if (format == pfUnknown)
    throw EUnknownPictureFormat("Unknown picture format: " + FileName +
                                " (use .emf, .wmf, .bmp, .png, .svg or .pdf)");
  WritePicture(FileName, format, Info, Draw);
}

void WritePicture(const std::string& FileName, TPictureFormat format, const TPictureInfo& Info,
                  const TDrawPicture& Draw) {
  // The size is checked before the format is handled, so an empty picture never creates or
  // truncates a file.
  CheckNotEmpty(Info);
  switch (format) {
  case pfEmf:
  case pfWmf:
    WriteMetafile(FileName, Info, Draw);
    return;
  case pfBmp:
    WriteImage(FileName, "BMP", Info, Draw);
    return;
  case pfPng:
    WriteImage(FileName, "PNG", Info, Draw);
    return;
  case pfSvg:
    WriteSvg(FileName, Info, Draw);
    return;
  case pfPdf:
    WritePdf(FileName, Info, Draw);
    return;
  // pfUnknown, and any value outside the enumeration, fall through to the exception below.
  case pfUnknown:
    break;
  }
  throw EUnknownPictureFormat("Unknown picture format: " + FileName);
}
