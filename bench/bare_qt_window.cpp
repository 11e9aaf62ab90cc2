// The anchors of the start-up figures: a bare Qt window of the chooser's size, nothing else;
// with --controls, the same window with the chooser's controls (a drop-down, a label, a field
// and three buttons with text, in the program's font), and still no program behind them.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tonvaro"));
    window.setFixedSize(302, 111);
    if (argc > 1 && std::strcmp(argv[1], "--controls") == 0) {
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(11);
        QApplication::setFont(font);
        auto* choice = new QComboBox(&window);
        choice->setGeometry(10, 8, 280, 21);
        choice->addItem(QStringLiteral("Bitte eine Titelliste w\u00e4hlen"));
        (new QLabel(QStringLiteral("Pfad:"), &window))->setGeometry(10, 38, 30, 17);
        (new QLineEdit(&window))->setGeometry(40, 35, 210, 20);
        (new QPushButton(QStringLiteral("Neu"), &window))->setGeometry(255, 34, 35, 22);
        (new QPushButton(QStringLiteral("\u00dcbernehmen"), &window))->setGeometry(10, 60, 140, 25);
        (new QPushButton(QStringLiteral("Abbrechen"), &window))->setGeometry(150, 60, 140, 25);
    }
    window.show();
    return QApplication::exec();
}
