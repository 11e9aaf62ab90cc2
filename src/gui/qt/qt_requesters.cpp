// QtGui's blocking requesters and the web address handed to the desktop.

#include "gui/qt/qt_gui.h"

#include "gui/qt/qt_text.h"
#include "gui/web_address.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace tonvaro::qt {
namespace {

// Qt reads the patterns from the last parenthesised group and, with HideNameFilterDetails, shows
// only what stands before it: the description appears exactly as given.
QString NameFilterOf(const FileFilter& filter) {
    QString patterns = QString::fromStdString(filter.pattern).replace(u';', u' ');
    if (patterns == QStringLiteral("*.*")) {
        patterns = QStringLiteral("*");  // "all files", also those without a dot
    }
    return FromWindows1252(filter.description) + QStringLiteral(" (") + patterns + u')';
}

void ProposeName(QFileDialog& dialog, const std::string& proposed) {
    if (proposed.empty()) {
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(proposed));
    if (name.endsWith(u'/')) {
        dialog.setDirectory(name);
        return;
    }
    const QFileInfo info(name);
    if (info.dir().exists()) {
        dialog.setDirectory(info.absolutePath());
    }
    dialog.selectFile(info.fileName());
}

// The requesters speak German also where Qt's translation is missing: the texts Qt's German
// translation has, set where Qt lets a dialog have its own.
void NameInGerman(QFileDialog& dialog) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Datei&name:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateien des Typs:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Öffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

void NameInGerman(QInputDialog& dialog) {
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
}

QMessageBox::Icon QtIconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::information:
            return QMessageBox::Information;
        case MessageIcon::warning:
            return QMessageBox::Warning;
        case MessageIcon::error:
            return QMessageBox::Critical;
        case MessageIcon::none:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QWidget* QtGui::ActiveDialogParent() const {
    // Requesters open over the program window the user works in, so they appear where expected.
    const WindowId window = WindowOfWidget(QApplication::activeWindow());
    return window != 0 ? WindowWidget(window) : nullptr;
}

int QtGui::RunModal(QDialog& dialog) {
    ++openRequesters_;
    const int result = WithoutFocusEvents([&] { return dialog.exec(); });
    --openRequesters_;
    return result;
}

std::string QtGui::OpenFileName(const OpenFileRequest& request) {
    QFileDialog dialog(ActiveDialogParent(), FromWindows1252(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    NameInGerman(dialog);
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        filters << NameFilterOf(filter);
    }
    dialog.setNameFilters(filters);
    ProposeName(dialog, request.proposedName);
    while (RunModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QFileInfo chosen(dialog.selectedFiles().first());
        if (chosen.dir().exists()) {
            return QFile::encodeName(chosen.absoluteFilePath()).toStdString();
        }
        QMessageBox::warning(&dialog, dialog.windowTitle(),
                             QStringLiteral("Der Ordner \"%1\" existiert nicht.")
                                 .arg(QDir::toNativeSeparators(chosen.absolutePath())));
    }
    return {};
}

std::string QtGui::InputText(std::string_view title, std::string_view prompt,
                             std::string_view proposed) {
    QInputDialog dialog(ActiveDialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(FromWindows1252(title));
    dialog.setLabelText(FromWindows1252(prompt));
    dialog.setTextValue(FromWindows1252(proposed));
    NameInGerman(dialog);
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        field->setValidator(new TextFieldValidator(field, true));
    }
    if (RunModal(dialog) != QDialog::Accepted) {
        return {};
    }
    return ToWindows1252(dialog.textValue());
}

void QtGui::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
    QMessageBox box(QtIconOf(icon), FromWindows1252(caption), FromWindows1252(text),
                    QMessageBox::Ok, ActiveDialogParent());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    RunModal(box);
}

WebAddressOpening QtGui::OpenWebAddress(std::string_view url) {
    if (!IsWebAddress(url)) {
        return WebAddressOpening::refused;
    }
    // Tolerant parsing percent-encodes what the user typed (blanks, umlauts) for the browser.
    const QUrl address(FromWindows1252(url), QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        return WebAddressOpening::refused;
    }
    return HandToBrowser(address.toString(QUrl::FullyEncoded)) ? WebAddressOpening::opened
                                                               : WebAddressOpening::noBrowser;
}

bool QtGui::HandToBrowser(const QString& address) {
    // xdg-open finds the desktop's browser; the address is one argument, no shell is involved.
    // What it and the browser print stays off the terminal. Without a browser it fails within
    // a fraction of a second; a browser that runs in its place is left to run.
    constexpr int kVerdictMs = 1000;
    auto* launcher = new QProcess;
    launcher->setProgram(QStringLiteral("xdg-open"));
    launcher->setArguments({address});
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    launcher->start();
    if (!launcher->waitForStarted()) {
        delete launcher;
        return false;
    }
    if (!launcher->waitForFinished(kVerdictMs)) {
        QObject::connect(launcher, &QProcess::finished, launcher, &QObject::deleteLater);
        return true;
    }
    const bool handedOver =
        launcher->exitStatus() == QProcess::NormalExit && launcher->exitCode() == 0;
    delete launcher;
    return handedOver;
}

}  // namespace tonvaro::qt
