// The anchor of the start-up figures: a bare Qt window of the chooser's size, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tonvaro"));
    window.setFixedSize(302, 111);
    window.show();
    return QApplication::exec();
}
