#include "gui/qt/qt_application.h"

#include "gui/qt/qt_gui.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <QtGlobal>

#include <cstdlib>
#include <string_view>

// The icons are compiled into this static library; naming them keeps the linker from dropping
// them. Q_INIT_RESOURCE cannot stand inside a namespace.
static void LoadIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace tonvaro::qt {

namespace {

QtMessageHandler previousHandler = nullptr;
void (*whenNoDisplay)() = nullptr;

// While the application connects to the window system: the platform plugins' complaints about a
// display they could not reach are dropped (another plugin of the list may still connect), and
// Qt's fatal end without any display becomes the caller's own, with exit code 1.
void DuringConnection(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && whenNoDisplay != nullptr) {
        whenNoDisplay();
        std::_Exit(1);
    }
    const std::string_view category(context.category != nullptr ? context.category : "");
    if ((type == QtWarningMsg || type == QtInfoMsg) &&
        (category == "qt.qpa.xcb" || category == "qt.qpa.plugin")) {
        return;
    }
    previousHandler(type, context, text);
}

}  // namespace

std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv,
                                                  const ApplicationOptions& options) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (options.noDisplay != nullptr && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            return nullptr;
        }
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
    whenNoDisplay = options.noDisplay;
    previousHandler = qInstallMessageHandler(DuringConnection);
    auto application = std::make_unique<QApplication>(argc, argv);
    (void)qInstallMessageHandler(previousHandler);
    whenNoDisplay = nullptr;
    // The fixed pixel layouts are drawn for one style, not for whatever the desktop theme sets.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QtGui::DefaultControlFont());
    QApplication::setQuitOnLastWindowClosed(false);
    if (options.iconNow) {
        SetWindowIcon();
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("tonvaro"));
    // The program speaks German whatever the desktop's language is, and so do Qt's own texts.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    (void)LoadQtTranslation(*application);
    return application;
}

void SetWindowIcon() {
    // Every window, the requesters' too, shows the program's icon; the desktop finds the entry
    // (and its icon) for the windows by this name. Windows shown before follow.
    // Read as PNG by Qt's own reader: QIcon::addFile would load every image plugin (and the
    // libraries behind them) to ask each whether it knows the file.
    LoadIconResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/tonvaro/tonvaro-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

void SendPendingWindows() {
    QGuiApplication::sync();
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
