// QtGui's part of the desktop: the player on the session bus, and the claim of the working folder.

#include "gui/qt/qt_desktop.h"

#include "gui/qt/qt_gui.h"
#include "gui/qt/qt_mpris.h"

#include <QDBusMessage>

namespace tonvaro::qt {

QString FolderServiceName(const FolderLock& folder) {
    return QStringLiteral("org.tonvaro.Tonvaro.Folder_") + QString::fromStdString(folder.Key());
}

std::optional<FolderLock> ClaimWorkingFolder(QDBusConnection (*connect)()) {
    FolderLock folder = FolderLock::Take(".");
    if (folder.Result() != FolderLock::Outcome::heldElsewhere) {
        return folder;
    }
    const QDBusConnection bus = connect();
    if (bus.isConnected()) {
        QDBusMessage raise = QDBusMessage::createMethodCall(
            FolderServiceName(folder), QString::fromLatin1(kMprisPath),
            QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
        raise.setAutoStartService(false);
        // The running player answers from its loop, within one pass; one that hangs is left be.
        constexpr int kAnswerTimeoutMs = 3000;
        (void)bus.call(raise, QDBus::Block, kAnswerTimeoutMs);
    }
    return std::nullopt;
}

bool QtGui::OfferDesktopPlayer(const FolderLock& folder, QDBusConnection bus) {
    mpris_.reset();
    const QString folderName =
        folder.Result() == FolderLock::Outcome::held ? FolderServiceName(folder) : QString();
    mpris_ = MprisService::Offer(std::move(bus), folderName,
                                 [this](const Event& event) { Post(event); });
    return mpris_ != nullptr;
}

void QtGui::PublishPlayerState(const DesktopPlayerState& state) {
    if (mpris_ != nullptr) {
        mpris_->Publish(state);
    }
}

}  // namespace tonvaro::qt
