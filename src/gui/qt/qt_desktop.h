#pragma once

// The desktop services beyond the windows: one player per working folder, and the name on the
// session bus under which a player is found by the folder it works in.

#include "core/file_system.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace tonvaro::qt {

// The session bus name of the player that holds the folder.
[[nodiscard]] QString FolderServiceName(const FolderLock& folder);

// Claims the working directory for this player; called before any window opens. When another
// player works in the folder, that one is asked over the bus to come to the front (where it is
// on the same bus), and the result is std::nullopt: the caller ends with exit code 0 and leaves
// that player's files alone. A folder that cannot be locked (FolderLock::Outcome::unavailable)
// does not keep the player from starting. The bus is connected only for that request: a free
// folder costs no connection before the first window.
[[nodiscard]] std::optional<FolderLock> ClaimWorkingFolder(
    QDBusConnection (*bus)() = &QDBusConnection::sessionBus);

}  // namespace tonvaro::qt
