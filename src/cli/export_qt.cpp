// skizza-cli export: the scheme picture of a model file, in the format its extension names.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "picture/picture_writer.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"
#include "scheme/draw/scheme_picture.h"

#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>

namespace {

// Upper limit of the zoom factor accepted by ReadZoom.
constexpr double MaxZoom = 20;
// Largest width or height, in pixels, allowed for the picture before drawing starts.
constexpr int MaxPictureSide = 30000;

bool ReadZoom(const std::string& text, double& zoom) {
  const char* end = text.data() + text.size();
  // from_chars must consume the whole text, and the value must be finite and within 0.1 to
  // MaxZoom. So "2.5" is accepted, while "2x", "nan" and "0.05" are refused.
  auto [ptr, ec] = std::from_chars(text.data(), end, zoom);
  return ec == std::errc() && ptr == end && std::isfinite(zoom) && zoom >= 0.1 && zoom <= MaxZoom;
}

// Fonts and painting on images need a GUI application; without a display it runs offscreen.
std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
  // An existing application is left alone and nullptr is returned. Otherwise the caller owns the
  // new application for as long as it holds the pointer.
  if (QCoreApplication::instance())
    return nullptr;
  // offscreen is only set when QT_QPA_PLATFORM is unset or empty, so a platform chosen in the
  // environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QGuiApplication keeps references to argc and argv, which must stay
  // valid for its lifetime.
  static int argc = 1;
  static char name[] = "skizza-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int RunExport(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  const cli::TCliCommand* command = cli::FindCommand("export");
  std::vector<std::string> names;
  double zoom = 1;
  // --zoom may appear anywhere, and a later one replaces an earlier one. Every other argument is
  // positional: the model first, then the picture file.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--zoom") {
      names.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size())
      return cli::UsageError(err, "missing factor after --zoom", command);
    if (!ReadZoom(args[++i], zoom))
      return cli::UsageError(err, "the zoom factor must be a number from 0.1 to 20", command);
  }
  if (names.size() != 2)
    return cli::UsageError(
        err, names.size() < 2 ? "missing model or picture file" : "too many arguments", command);
  // The output path is made absolute before LoadModel runs.
  const std::string out = cli::Absolute(names[1]);
  // The format is checked from the extension before the model is loaded, so a wrong extension
  // fails quickly with exUsage.
  if (PictureFormatOf(out) == pfUnknown) {
    err << "Unknown picture format: " << names[1]
        << " (use .emf, .wmf, .bmp, .png, .svg or .pdf)\n";
    return cli::exUsage;
  }
  try {
    // app lives until the end of the try block, so it outlasts loading and drawing.
    auto app = EnsureGuiApplication();
    TModelDocument doc;
    if (!cli::LoadModel(doc, names[0], err))
      return cli::exFailed;
    TTovalModel& model = doc.Model();
    const TSize size = SchemePictureSize(model, zoom);
    // The size is checked before anything is drawn. At zoom 20, a scheme only 1501 pixels wide
    // already exceeds the limit.
    if (size.cx > MaxPictureSide || size.cy > MaxPictureSide) {
      err << "The picture would be " << size.cx << " by " << size.cy << " pixels: too large\n";
      return cli::exFailed;
    }
    TPictureInfo info;
    info.Width = size.cx;
    info.Height = size.cy;
    info.Creator = "skizza";
    info.Description = "skizza - " + std::filesystem::path(names[0]).filename().string();
    WritePicture(out, info, [&](TCanvas& canvas) { DrawSchemePicture(model, canvas, zoom); });
  } catch (const EUnknownPictureFormat& e) {
    err << e.what() << '\n';
    return cli::exUsage;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const cli::TCommandRegistrar Export({"export", "MODEL OUT [--zoom F]",
                                     "writes the scheme of a model file as a picture (.emf, "
                                     ".wmf, .bmp, .png, .svg or .pdf)",
                                     RunExport});

} // namespace
