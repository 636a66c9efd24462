// Every help topic the program can ask for has its page, every page opens in the help window, and
// no page links to a page or picture that is not there.
#include "gui/help_window.h"
#include "gui/main_form_menus.h"
#include "scheme/components/comptypes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QtTest>

namespace {

// The repository, found from the test data's absolute path: tests/data/../..
QDir Repository() {
  // SKIZZA_TEST_DATA is the absolute path of tests/data, so two levels up is the repository root;
  // every other path here hangs off it.
  QDir dir(QStringLiteral(SKIZZA_TEST_DATA));
  dir.cd("../..");
  return dir;
}

// The source pages, which are the ones these tests read and require.
QString SourceHelp() {
  return Repository().filePath("help");
}

// The copy beside the program, made by the build of the help pages; absent when only the tests
// were built.
QString BuiltHelp() {
  // Resolved from the running executable's folder, so the result depends on where the test binary
  // was placed.
  return QCoreApplication::applicationDirPath() + "/help";
}
// A pictures folder marks a built copy; checks on copied pages and pictures run only when it is
// present.
bool HasBuiltPictures() {
  return QFileInfo(BuiltHelp() + "/pictures").isDir();
}

// An unreadable file yields an empty string, so a missing page fails a contains() check rather
// than aborting the test.
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(file.readAll());
}

// Topics named in the menus and dialogs of the program itself.
const char* const FixedTopics[] = {"",
                                   "skizza",
                                   "model_Canvas",
                                   "concept_statevar",
                                   "concept_auxvar",
                                   "concept_parameter",
                                   "concept_externvar",
                                   "concept_connector",
                                   "concept_flow",
                                   "concept_train",
                                   "concept_cloud",
                                   "concept_externfunc",
                                   "modeldlg",
                                   "simtime",
                                   "out",
                                   "ax",
                                   "solver",
                                   "componentdlg",
                                   "errordlg",
                                   "edit_units",
                                   "stylesdlg",
                                   "selectdlg"};

// Every literal topic passed to HelpTopic("...") or HelpButton("...", ...) in the sources.
QSet<QString> TopicsInSources(int& filesScanned) {
  // The pattern has two alternatives: HelpTopic("x") fills group 1 and HelpButton("x", ...) fills
  // group 2, so HelpButton("solver", this) yields "solver". Only a string literal as the first
  // argument is caught; AllTopics adds FixedTopics and the per-kind topics on top.
  static const QRegularExpression call(
      QStringLiteral("\\bHelp(?:Topic\\(\"([^\"]*)\"\\)|Button\\(\"([^\"]*)\",)"));
  QSet<QString> topics;
  filesScanned = 0;
  QDirIterator it(Repository().filePath("src"), {"*.cpp", "*.h"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString text = ReadText(it.next());
    ++filesScanned;
    for (auto m = call.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch found = m.next();
      // isNull, not isEmpty, tells the alternatives apart. HelpTopic("") matches group 1 with an
      // empty but non-null capture, which must stay the empty topic instead of falling through to
      // group 2.
      topics.insert(found.captured(1).isNull() ? found.captured(2) : found.captured(1));
    }
  }
  return topics;
}

// Returns the union of scanned, fixed and per-kind topics, sorted so the tests walk them in a
// stable order; the scanned set also comes back through fromSources.
QStringList AllTopics(QSet<QString>& fromSources) {
  int files = 0;
  fromSources = TopicsInSources(files);
  QSet<QString> topics = fromSources;
  for (const char* topic : FixedTopics)
    topics.insert(QString::fromLatin1(topic));
  // Walks the component kinds by integer from ctStatevar to ctTextOnly; a kind for which
  // HelpTopicOfKind gives null adds nothing.
  for (int kind = ctStatevar; kind <= ctTextOnly; ++kind)
    if (const char* topic = HelpTopicOfKind(static_cast<TComptype>(kind)))
      topics.insert(QString::fromLatin1(topic));
  QStringList sorted(topics.begin(), topics.end());
  sorted.sort();
  return sorted;
}

// The empty topic opens the contents: "" maps to index.htm, and "solver" maps to solver.htm.
QString PageOf(const QString& topic) {
  return (topic.isEmpty() ? "index" : topic) + ".htm";
}

QStringList Pages() {
  return QDir(SourceHelp()).entryList({"*.htm"}, QDir::Files, QDir::Name);
}

} // namespace

class TestHelpPages : public QObject {
  Q_OBJECT
private slots:
  // More than 20 scanned files shows that the src tree was found at all; the failure message names
  // the folder that was searched.
  void SourcesAreScanned() {
    int files = 0;
    const QSet<QString> topics = TopicsInSources(files);
    QVERIFY2(files > 20, qPrintable(Repository().filePath("src")));
    // The dialogs' Help buttons and the model dialog's "?" buttons are found.
    for (const char* topic : {"modeldlg", "componentdlg", "errordlg", "simtime", "solver"})
      QVERIFY2(topics.contains(topic), topic);
  }

  // Each topic needs a source page. The copy beside the program is checked as well, but only when
  // a built help folder with pictures exists.
  void EveryTopicHasAPage() {
    QSet<QString> fromSources;
    for (const QString& topic : AllTopics(fromSources)) {
      const QString page = QDir(SourceHelp()).filePath(PageOf(topic));
      QVERIFY2(QFileInfo::exists(page), qPrintable("no page for topic \"" + topic + "\""));
      if (QFileInfo(BuiltHelp()).isDir() && HasBuiltPictures())
        QVERIFY2(QFileInfo::exists(BuiltHelp() + "/" + PageOf(topic)),
                 qPrintable(PageOf(topic) + " not copied beside the program"));
    }
  }

  // Each topic is shown in turn in one window. The page must be the expected file, have a title,
  // carry more than 200 characters of text and not be the not-found text.
  void EveryTopicOpensInTheHelpWindow() {
    THelpWindow window(SourceHelp());
    QSet<QString> fromSources;
    for (const QString& topic : AllTopics(fromSources)) {
      window.ShowTopic(topic);
      const QString shown = window.Browser()->toPlainText();
      QVERIFY2(!shown.contains("was not found"), qPrintable(topic));
      QCOMPARE(QFileInfo(window.Browser()->source().toLocalFile()).fileName(), PageOf(topic));
      QVERIFY2(!window.Browser()->documentTitle().isEmpty(), qPrintable(topic));
      QVERIFY2(shown.size() > 200, qPrintable(topic));
    }
  }

  // Only the exact attribute text href="index.htm" in double quotes counts; the contents page
  // itself is exempt.
  void EveryPageLeadsBackToTheContents() {
    for (const QString& page : Pages()) {
      if (page == "index.htm")
        continue;
      QVERIFY2(ReadText(QDir(SourceHelp()).filePath(page)).contains("href=\"index.htm\""),
               qPrintable(page));
    }
  }

  // Every href or src in every page is checked, case-insensitively. External schemes are skipped
  // and any fragment is cut off, so "a.htm#x" checks a.htm and a bare "#top" checks nothing.
  void LinksAndPicturesExist() {
    static const QRegularExpression reference(QStringLiteral("\\b(href|src)\\s*=\\s*\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    const QDir repository = Repository();
    int pictures = 0;
    for (const QString& page : Pages()) {
      const QString text = ReadText(QDir(SourceHelp()).filePath(page));
      for (auto m = reference.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        QString target = found.captured(2);
        if (target.startsWith("http:") || target.startsWith("https:") ||
            target.startsWith("mailto:"))
          continue;
        target = target.section('#', 0, 0);
        if (target.isEmpty())
          continue;
        const QString where = page + ": " + target;
        // Links outside pictures/ must name an existing file, resolved against the source help
        // folder.
        if (!target.startsWith("pictures/")) {
          QVERIFY2(QFileInfo::exists(QDir(SourceHelp()).filePath(target)), qPrintable(where));
          continue;
        }
        // Pictures are drawn at build time from a figure model or an example of the same name.
        ++pictures;
        QVERIFY2(target.endsWith(".png"), qPrintable(where));
        // The model is matched by complete base name: pictures/fig_statevar.png needs
        // help/figures/fig_statevar.ini or examples/fig_statevar.ini.
        const QString name = QFileInfo(target).completeBaseName();
        QVERIFY2(QFileInfo::exists(repository.filePath("help/figures/" + name + ".ini")) ||
                     QFileInfo::exists(repository.filePath("examples/" + name + ".ini")),
                 qPrintable(where + " has no model to draw it from"));
        if (HasBuiltPictures())
          QVERIFY2(QFileInfo(BuiltHelp() + "/" + target).size() > 0, qPrintable(where));
      }
    }
    // At least one picture must be met, so the picture checks above cannot pass with nothing
    // checked.
    QVERIFY(pictures > 0);
  }

  // Skipped without a built copy; otherwise the browser must load a picture named relative to the
  // help folder.
  void BuiltPicturesShowInTheHelpWindow() {
    if (!HasBuiltPictures())
      QSKIP("the help pictures are made by building skizza_help");
    THelpWindow window(BuiltHelp());
    window.ShowTopic("concept_statevar");
    const QVariant image = window.Browser()->loadResource(QTextDocument::ImageResource,
                                                          QUrl("pictures/fig_statevar.png"));
    QVERIFY(image.isValid());
    QImage picture;
    // loadResource may hand back raw bytes or an image; either form that yields a picture passes.
    QVERIFY(picture.loadFromData(image.toByteArray()) || !qvariant_cast<QImage>(image).isNull());
  }
};

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
