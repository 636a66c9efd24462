#pragma once
// Writes a picture to a file in the format its extension names.
#include <functional>
#include <stdexcept>
#include <string>

class TCanvas;

class EPictureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The extension names no picture format the program writes.
class EUnknownPictureFormat : public EPictureError {
public:
  using EPictureError::EPictureError;
};

// ".wmf" files hold an enhanced metafile as well: the old format cannot carry the picture.
enum TPictureFormat { pfUnknown, pfEmf, pfWmf, pfBmp, pfPng, pfSvg, pfPdf };

// By the file name's extension, in any letter case.
TPictureFormat PictureFormatOf(const std::string& FileName);

struct TPictureInfo {
  int Width = 0;
  int Height = 0;
  // Stored where the format keeps them: the program that made the picture and its title.
  std::string Creator;
  std::string Description;
};

using TDrawPicture = std::function<void(TCanvas&)>;

// Draw paints the picture on a canvas of Info.Width by Info.Height pixels. Bitmaps get a white
// background. Throws EUnknownPictureFormat for an unknown extension and EPictureError when the
// picture is empty or the file cannot be written.
void WritePicture(const std::string& FileName, const TPictureInfo& Info, const TDrawPicture& Draw);
// The same in the format given, whatever the name's extension.
void WritePicture(const std::string& FileName, TPictureFormat Format, const TPictureInfo& Info,
                  const TDrawPicture& Draw);

// The format of an export through a save box with the filters: Enhanced Metafile, Windows
// Metafile, Bitmap, PNG, SVG, PDF, All files. An extension the program writes decides, whatever
// the filter; a name without extension gets the chosen filter's; any other name gets the chosen
// filter's format, or a metafile with "All files".
TPictureFormat ExportFormat(std::string& FileName, int FilterIndex);

// The picture for the clipboard: as a bitmap on white, and as SVG text. Throw EPictureError when
// the picture is empty or too large.
class QImage;
class QByteArray;
QImage PictureImage(const TPictureInfo& Info, const TDrawPicture& Draw);
QByteArray PictureSvg(const TPictureInfo& Info, const TDrawPicture& Draw);
