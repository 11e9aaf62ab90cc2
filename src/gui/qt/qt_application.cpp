#include "gui/qt/qt_application.h"

#include <QByteArray>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

// The icons are compiled into this static library; naming them keeps the linker from dropping
// them. Q_INIT_RESOURCE cannot stand inside a namespace.
static void LoadIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace tonvaro::qt {

std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
    auto application = std::make_unique<QApplication>(argc, argv);
    // The fixed pixel layouts are drawn for one style, not for whatever the desktop theme sets.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, the requesters' too, shows the program's icon; the desktop finds the entry
    // (and its icon) for the windows by this name.
    LoadIconResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/tonvaro/tonvaro-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("tonvaro"));
    // The program speaks German whatever the desktop's language is, and so do Qt's own texts.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    (void)LoadQtTranslation(*application);
    return application;
}

bool LoadQtTranslation(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace tonvaro::qt
