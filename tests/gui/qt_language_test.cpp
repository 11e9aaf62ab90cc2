// Qt's own texts in German: the translation that the application loads, and the requesters'
// buttons, which read German also without it.

#include "gui/qt/qt_application.h"
#include "gui/qt/qt_gui.h"

#include "qt_requester_answer.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tonvaro {
namespace {

using qt::QtGui;

// Sorted, joined by '|', in UTF-8 for readable failures.
std::string ButtonTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(dialog) && !button->text().isEmpty()) {
            texts << button->text();
        }
    }
    texts.sort();
    return texts.join(u'|').toStdString();
}

QStringList LabelTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisibleTo(dialog) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts;
}

// What each requester shows, read while it is open.
struct Shown {
    std::string buttons;
    QStringList labels;
};

// What the requester that `open` opens shows, read while it is up; then it is dismissed.
Shown ShownWhileOpen(const std::function<void()>& open) {
    Shown shown;
    AnswerRequester([&shown](QWidget* modal) {
        shown = {ButtonTexts(modal), LabelTexts(modal)};
        static_cast<QDialog*>(modal)->reject();
    });
    open();
    return shown;
}

void ExpectGermanRequesters(QtGui& gui) {
    const Shown file = ShownWhileOpen([&gui] {
        (void)gui.OpenFileName({"Tonvaro", {{"Titelliste (*.dat)", "*.dat"}}, ""});
    });
    EXPECT_EQ(file.buttons, "&Öffnen|Abbrechen");
    for (const char* label : {"Suchen in:", "Datei&name:", "Dateien des Typs:"}) {
        EXPECT_TRUE(file.labels.contains(QString::fromUtf8(label))) << label;
    }
    EXPECT_EQ(ShownWhileOpen([&gui] { (void)gui.InputText("Tonvaro", "Name:", ""); }).buttons,
              "Abbrechen|OK");
    EXPECT_EQ(ShownWhileOpen([&gui] {
                  gui.ShowMessage("Tonvaro", "Text", MessageIcon::information);
              }).buttons,
              "OK");
}

TEST(QtLanguage, QtsOwnTextsAreGerman) {
    // Debian's qt6-translations-l10n, which deps.sh installs.
    ASSERT_FALSE(QApplication::instance()->findChildren<QTranslator*>().isEmpty())
        << "qtbase_de.qm was not found in Qt's translations folder";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // The file dialog's own texts beyond the names QtGui sets, such as its columns.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Name"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"),
              QStringLiteral("Änderungsdatum"));
    EXPECT_EQ(QLocale().language(), QLocale::German);
    QtGui gui;
    ExpectGermanRequesters(gui);
}

TEST(QtLanguage, TheRequestersButtonsAreGermanWithoutQtsTranslation) {
    const QList<QTranslator*> translators = QApplication::instance()->findChildren<QTranslator*>();
    for (QTranslator* translator : translators) {
        QCoreApplication::removeTranslator(translator);
    }
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QtGui gui;
    ExpectGermanRequesters(gui);
    for (QTranslator* translator : translators) {
        QCoreApplication::installTranslator(translator);
    }
}

}  // namespace
}  // namespace tonvaro
