// QtGui's blocking requesters and its calls to the desktop and the system.

#include "gui/qt/qt_gui.h"

#include "gui/qt/qt_text.h"
#include "gui/web_address.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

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

// The lowest nice value this process may take: RLIMIT_NICE allows 20 - limit.
int LowestAllowedNice() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) {
        return 0;
    }
    const auto allowed = limit.rlim_cur == RLIM_INFINITY ? 40 : static_cast<long>(limit.rlim_cur);
    return static_cast<int>(20 - std::clamp<long>(allowed, 0, 40));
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

bool QtGui::OpenWebAddress(std::string_view url) {
    if (!IsWebAddress(url)) {
        return false;
    }
    // Tolerant parsing percent-encodes what the user typed (blanks, umlauts) for the browser.
    const QUrl address(FromWindows1252(url), QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        return false;
    }
    // Hands the address over as one argument (xdg-open or a portal); no shell is involved.
    (void)QDesktopServices::openUrl(address);
    return true;
}

std::int64_t QtGui::TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtGui::RaiseProcessPriority() {
    // Linux keeps the nice value per thread; threads that already run (the sound library's)
    // are raised one by one.
    constexpr int kWantedNice = -10;
    const int target = std::max(kWantedNice, LowestAllowedNice());
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        (void)setpriority(PRIO_PROCESS, 0, target);
        return;
    }
    while (const dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') {
            continue;
        }
        errno = 0;
        const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0 && current > target) {
            (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target);
        }
    }
    closedir(tasks);
}

}  // namespace tonvaro::qt
