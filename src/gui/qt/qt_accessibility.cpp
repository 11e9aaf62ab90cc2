#include "gui/qt/qt_accessibility.h"

#include "gui/qt/qt_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tonvaro::qt {
namespace {

// Qt asks once per class of the object's class chain; the answer for the first one stands.
QAccessibleInterface* AccessibleOfOwnWidget(const QString& /*className*/, QObject* object) {
    if (auto* window = dynamic_cast<TopLevelWindow*>(object)) {
        return new QAccessibleWidget(
            window, window->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    if (auto* frame = dynamic_cast<CaptionFrame*>(object)) {
        return new QAccessibleWidget(frame, QAccessible::Grouping);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    // Factories installed later are asked first, before Qt's own for widgets.
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleOfOwnWidget);
        return true;
    }();
    (void)installed;
}

}  // namespace tonvaro::qt
