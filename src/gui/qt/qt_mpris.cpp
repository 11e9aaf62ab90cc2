/*
 * Connects the player to a D-Bus connection in both directions. Offer builds the service with its
 * two adaptors, registers the object and then takes the bus names; the destructor gives these back
 * in the opposite order. Calls from the bus enter through the adaptors' slots, which pass them to
 * Request, and an event that results goes to the post callback. In the other direction Publish
 * replaces the stored state and signals the differences from the one before. The adaptors keep no
 * state of their own, so a property read between two publications gives the earlier values.
 */
#include "gui/qt/qt_mpris.h"

#include "gui/media_request.h"
#include "gui/qt/qt_text.h"

#include <QByteArray>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace tonvaro::qt {
namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A file URL of the path's own bytes, made absolute against the working directory.
QString FileUrl(const std::string& path) {
    QByteArray bytes = QByteArray::fromStdString(path);
    if (!bytes.startsWith('/')) {
        bytes = QFile::encodeName(QDir::currentPath()) + '/' + bytes;
    }
    // Encoding the raw bytes keeps file names that are not valid UTF-8 intact. The slash is
    // excluded so that it still separates directories, and the result is pure ASCII, so fromLatin1
    // loses nothing.
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

}  // namespace

// A value outside the three enumerators also falls through to "Stopped".
QString PlaybackStatusName(PlaybackStatus status) {
    switch (status) {
        case PlaybackStatus::playing:
            return QStringLiteral("Playing");
        case PlaybackStatus::paused:
            return QStringLiteral("Paused");
        case PlaybackStatus::stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

// --- The service ---------------------------------------------------------------------------

MprisService::MprisService(QDBusConnection bus, Post post)
    : bus_(std::move(bus)), post_(std::move(post)) {
    // Both adaptors are QObject children of the service, which deletes them. They exist before
    // Offer calls registerObject, whose default options export an object's adaptors.
    new MprisRoot(*this);
    player_ = new MprisPlayer(*this);
}

std::unique_ptr<MprisService> MprisService::Offer(QDBusConnection bus, const QString& extraName,
                                                  Post post) {
    if (!bus.isConnected()) {
        return nullptr;
    }
    std::unique_ptr<MprisService> service(new MprisService(bus, std::move(post)));
    const QString path = QString::fromLatin1(kMprisPath);
    if (!bus.registerObject(path, service.get())) {
        return nullptr;
    }
    // From here on an early return destroys the service, and its destructor uses this flag to take
    // the object off the bus again.
    service->objectRegistered_ = true;
    // The object is in place before a name leads to it.
    QString name = QString::fromLatin1(kMprisName);
    if (!bus.registerService(name)) {
        // With process id 4711 the second attempt asks for
        // org.mpris.MediaPlayer2.tonvaro.instance4711.
        name += QStringLiteral(".instance%1").arg(::getpid());
        if (!bus.registerService(name)) {
            return nullptr;
        }
    }
    // Stored only once the name is really held, because the destructor releases whatever is stored
    // here.
    service->playerName_ = name;
    // Failing to get the extra name is not fatal: the service is still returned, with extraName_
    // left empty.
    if (!extraName.isEmpty() && bus.registerService(extraName)) {
        service->extraName_ = extraName;
    }
    return service;
}

// Takes back only what this object registered: a refused registration leaves another object's
// path and names alone.
MprisService::~MprisService() {
    for (const QString& name : {extraName_, playerName_}) {
        if (!name.isEmpty()) {
            bus_.unregisterService(name);
        }
    }
    if (objectRegistered_) {
        bus_.unregisterObject(QString::fromLatin1(kMprisPath));
    }
}

// When MediaRequestEvent makes no event of the request and the current state, nothing is posted
// and the caller on the bus gets no error. Slots leave the arguments they do not use at their
// defaults.
void MprisService::Request(MediaRequest request, qlonglong microseconds, double volume,
                           std::uint64_t track) {
    if (const std::optional<Event> event = MediaRequestEvent(
            state_, request, static_cast<std::int64_t>(microseconds), volume, track)) {
        post_(*event);
    }
}

QDBusObjectPath MprisService::TrackId() const {
    if (state_.track == 0) {
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    }
    // Track 7 becomes /org/tonvaro/Tonvaro/Track/7. SetPosition compares the caller's id with this
    // path, so both must come from here.
    return QDBusObjectPath(QStringLiteral("/org/tonvaro/Tonvaro/Track/%1").arg(state_.track));
}

QVariantMap MprisService::Metadata() const {
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId()));
    if (state_.track == 0) {
        return metadata;
    }
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{FromWindows1252(state_.artist)});
    metadata.insert(QStringLiteral("xesam:title"), FromWindows1252(state_.title));
    // The cast fixes the D-Bus type as a signed 64-bit integer, which MPRIS requires for the
    // length.
    metadata.insert(QStringLiteral("mpris:length"),
                    static_cast<qlonglong>(state_.lengthMicroseconds));
    metadata.insert(QStringLiteral("xesam:url"), FileUrl(state_.path));
    if (!state_.album.empty()) {
        metadata.insert(QStringLiteral("xesam:album"), FromWindows1252(state_.album));
    }
    if (!state_.picturePath.empty()) {
        metadata.insert(QStringLiteral("mpris:artUrl"), FileUrl(state_.picturePath));
    }
    return metadata;
}

void MprisService::SendPropertiesChanged(const QString& interface, const QVariantMap& changed) {
    // Lets Publish call this unconditionally: an interface without changes sends no signal.
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kMprisPath), kPropertiesInterface, QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it is empty because the new
    // values are sent along.
    signal << interface << changed << QStringList();
    bus_.send(signal);
}

void MprisService::Publish(const DesktopPlayerState& state) {
    // The new state must be in place before the comparisons, since Metadata and TrackId read
    // state_. A position that merely advances is not compared and causes no signal.
    const DesktopPlayerState before = std::exchange(state_, state);
    QVariantMap root;
    if (state.canQuit != before.canQuit) {
        root.insert(QStringLiteral("CanQuit"), state.canQuit);
    }
    if (state.canRaise != before.canRaise) {
        root.insert(QStringLiteral("CanRaise"), state.canRaise);
    }
    SendPropertiesChanged(kRootInterface, root);

    QVariantMap player;
    if (state.status != before.status) {
        player.insert(QStringLiteral("PlaybackStatus"), PlaybackStatusName(state.status));
    }
    const bool sameTrack = state.track == before.track;
    if (!sameTrack || state.artist != before.artist || state.title != before.title ||
        state.path != before.path || state.album != before.album ||
        state.picturePath != before.picturePath ||
        state.lengthMicroseconds != before.lengthMicroseconds) {
        // Metadata is one property, so a change in any of its parts sends the whole map again.
        player.insert(QStringLiteral("Metadata"), Metadata());
    }
    if (state.volume != before.volume) {
        player.insert(QStringLiteral("Volume"), state.volume);
    }
    const auto flag = [&player](const char* name, bool now, bool was) {
        if (now != was) {
            player.insert(QString::fromLatin1(name), now);
        }
    };
    flag("CanPlay", state.canPlay, before.canPlay);
    flag("CanPause", state.canPause, before.canPause);
    flag("CanGoNext", state.canGoNext, before.canGoNext);
    flag("CanGoPrevious", state.canGoPrevious, before.canGoPrevious);
    flag("CanSeek", state.canSeek, before.canSeek);
    SendPropertiesChanged(kPlayerInterface, player);

    // A new title starts where it starts; only a move within the same title is a seek.
    if (sameTrack && state.seeks != before.seeks) {
        // Seeks going from 3 to 5 between two publications give one Seeked, with the latest
        // position. The cast holds because the constructor sets player_ to an MprisPlayer.
        Q_EMIT static_cast<MprisPlayer*>(player_)->Seeked(
            static_cast<qlonglong>(state.positionMicroseconds));
    }
}

// --- The root interface --------------------------------------------------------------------

MprisRoot::MprisRoot(MprisService& service) : QDBusAbstractAdaptor(&service), service_(service) {}

void MprisRoot::Raise() {
    service_.Request(MediaRequest::raise);
}

void MprisRoot::Quit() {
    service_.Request(MediaRequest::quit);
}

// --- The Player interface ------------------------------------------------------------------

MprisPlayer::MprisPlayer(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString MprisPlayer::PlaybackStatus() const {
    return PlaybackStatusName(service_.State().status);
}

void MprisPlayer::SetVolume(double volume) {
    // The stored volume stays as it is, so a read returns the old value until the program
    // publishes the new one.
    service_.Request(MediaRequest::setVolume, 0, volume);
}

void MprisPlayer::Next() {
    service_.Request(MediaRequest::next);
}

void MprisPlayer::Previous() {
    service_.Request(MediaRequest::previous);
}

void MprisPlayer::Pause() {
    service_.Request(MediaRequest::pause);
}

void MprisPlayer::PlayPause() {
    service_.Request(MediaRequest::playPause);
}

void MprisPlayer::Stop() {
    service_.Request(MediaRequest::stop);
}

void MprisPlayer::Play() {
    service_.Request(MediaRequest::play);
}

void MprisPlayer::Seek(qlonglong offset) {
    service_.Request(MediaRequest::seekBy, offset);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    // A request for a title that is no longer current is stale; the program checks it again when
    // it handles it, since its title may have changed meanwhile.
    const std::uint64_t track = trackId == service_.TrackId() ? service_.State().track : 0;
    // With track 7 current, an id ending in 6 is passed on as track 0, the value that also stands
    // for no current title.
    service_.Request(MediaRequest::setPosition, position, 0.0, track);
}

void MprisPlayer::OpenUri(const QString& /*uri*/) {
    // The player plays its title lists only (SupportedUriSchemes is empty).
}

}  // namespace tonvaro::qt
