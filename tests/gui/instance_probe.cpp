// A second player's start in its working directory, as far as the folder goes: prints "refused"
// and ends with 0 when another player holds the folder (which was asked to come to the front),
// otherwise prints "claimed" and holds the folder until its input ends.

#include "gui/qt/qt_desktop.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const std::optional<tonvaro::FolderLock> folder = tonvaro::qt::ClaimWorkingFolder();
    if (!folder) {
        std::puts("refused");
        return 0;
    }
    std::puts(folder->Result() == tonvaro::FolderLock::Outcome::held ? "claimed" : "unguarded");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
