#pragma once

// The player on the session bus as MPRIS 2 describes a media player: the root interface
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2. Media keys,
// the desktop's player widgets and tools such as playerctl speak to it.
//
// Nothing here acts on the player: a method call or a property write only hands the request that
// MediaRequestEvent makes of it to QtGui's event queue, and the program answers it in its own loop.
// Property reads answer from the state the program published last.

#include "gui/gui.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

namespace tonvaro::qt {

inline constexpr char kMprisPath[] = "/org/mpris/MediaPlayer2";
inline constexpr char kMprisName[] = "org.mpris.MediaPlayer2.tonvaro";

class MprisService final : public QObject {
  public:
    using Post = std::function<void(const Event&)>;

    // Registers the object and takes the name org.mpris.MediaPlayer2.tonvaro, or
    // org.mpris.MediaPlayer2.tonvaro.instance<pid> while another player has that one (a player in
    // another folder), and extraName unless it is empty. nullptr, having registered nothing, when
    // the bus is not connected or refuses.
    [[nodiscard]] static std::unique_ptr<MprisService> Offer(QDBusConnection bus,
                                                             const QString& extraName, Post post);
    ~MprisService() override;
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Tells the desktop what changed since the last publication: PropertiesChanged for the
    // properties that differ, Seeked when the position was moved.
    void Publish(const DesktopPlayerState& state);

    [[nodiscard]] const QString& PlayerName() const { return playerName_; }

    // For the adaptors.
    [[nodiscard]] const DesktopPlayerState& State() const { return state_; }
    void Request(MediaRequest request, qlonglong microseconds = 0, double volume = 0.0,
                 std::uint64_t track = 0);
    [[nodiscard]] QVariantMap Metadata() const;
    // The track id of the current title; the "no track" path when none is current.
    [[nodiscard]] QDBusObjectPath TrackId() const;

  private:
    MprisService(QDBusConnection bus, Post post);
    void SendPropertiesChanged(const QString& interface, const QVariantMap& changed);

    QDBusConnection bus_;
    Post post_;
    DesktopPlayerState state_;
    QString playerName_;
    QString extraName_;
    bool objectRegistered_ = false;
    QObject* player_ = nullptr;  // the Player adaptor, owned by this object
};

class MprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

  public:
    explicit MprisRoot(MprisService& service);

    [[nodiscard]] bool CanQuit() const { return service_.State().canQuit; }
    [[nodiscard]] bool CanRaise() const { return service_.State().canRaise; }
    [[nodiscard]] bool CanSetFullscreen() const { return false; }
    [[nodiscard]] bool Fullscreen() const { return false; }
    [[nodiscard]] bool HasTrackList() const { return false; }
    [[nodiscard]] QString Identity() const { return QStringLiteral("Tonvaro"); }
    [[nodiscard]] QString DesktopEntry() const { return QStringLiteral("tonvaro"); }
    [[nodiscard]] QStringList SupportedUriSchemes() const { return {}; }
    [[nodiscard]] QStringList SupportedMimeTypes() const { return {}; }

  public Q_SLOTS:
    void Raise();
    void Quit();

  private:
    MprisService& service_;
};

class MprisPlayer final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

  public:
    explicit MprisPlayer(MprisService& service);

    [[nodiscard]] QString PlaybackStatus() const;
    [[nodiscard]] double Rate() const { return 1.0; }
    [[nodiscard]] QVariantMap Metadata() const { return service_.Metadata(); }
    [[nodiscard]] double Volume() const { return service_.State().volume; }
    void SetVolume(double volume);
    [[nodiscard]] qlonglong Position() const { return service_.State().positionMicroseconds; }
    [[nodiscard]] bool CanGoNext() const { return service_.State().canGoNext; }
    [[nodiscard]] bool CanGoPrevious() const { return service_.State().canGoPrevious; }
    [[nodiscard]] bool CanPlay() const { return service_.State().canPlay; }
    [[nodiscard]] bool CanPause() const { return service_.State().canPause; }
    [[nodiscard]] bool CanSeek() const { return service_.State().canSeek; }
    // The program can always be controlled; what it can do now, the Can properties above say.
    [[nodiscard]] bool CanControl() const { return true; }

  public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

  Q_SIGNALS:
    void Seeked(qlonglong position);

  private:
    MprisService& service_;
};

// The MPRIS form of a playback status.
[[nodiscard]] QString PlaybackStatusName(PlaybackStatus status);

}  // namespace tonvaro::qt
