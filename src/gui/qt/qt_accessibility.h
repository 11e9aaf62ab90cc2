#pragma once

// What accessibility readers (AT-SPI) are told of QtGui's own widgets, which Qt would otherwise
// describe as plain containers ("filler"): a program window is a frame, a dialog (Qt::Dialog) a
// dialog, a frame control a group named by its caption (QtGui sets the name).

namespace tonvaro::qt {

// Idempotent; needs the application object. Takes effect for widgets that a reader has not
// asked about yet.
void InstallAccessibleRoles();

}  // namespace tonvaro::qt
