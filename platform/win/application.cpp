// The application object: made once, configured for the layer (no quitting when the last window
// closes, the Japanese UI fonts, Qt's own dialogs in Japanese), and destroyed before the exit
// handlers tear Qt down.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "win/qt_bridge.h"

namespace platform::win {

namespace {
std::unique_ptr<QApplication>& application() {
  static std::unique_ptr<QApplication> app;
  return app;
}

// The window speaks Japanese whatever the user's locale, so Qt's own Japanese (file dialog
// labels, message box buttons) is loaded always. Without the translations installed, Qt's
// dialogs stay in English and the program runs on. The translator is the application's child:
// it ends with it, never before it nor after it.
void installQtTranslations(QApplication& app) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  translator->setParent(&app);
  QCoreApplication::installTranslator(translator.release());
}

}  // namespace

void destroyApplication() {
  // Only the object made here; Qt's globals first used after it are still alive now.
  if (application()) application().reset();
}

QApplication& ensureApplication(int& argc, char** argv) {
  static std::unique_ptr<QApplication>& app = application();
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  app = std::make_unique<QApplication>(argc, argv);
  // Ends the application before the exit handlers that its construction registered tear Qt down.
  std::atexit([] { application().reset(); });
  // The application ends when the tool posts its quit message, not when a window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setFont([] {
    QFont font = QApplication::font();
    font.setFamilies({font.family(), "IPAGothic", "IPAPGothic", "Noto Sans CJK JP"});
    return font;
  }());
  installQtTranslations(*app);
  return *app;
}

QApplication& ensureApplication() {
  static int argc = 1;
  static char name[] = "duvo";
  static char* argv[] = {name, nullptr};
  return ensureApplication(argc, argv);
}

}  // namespace platform::win
