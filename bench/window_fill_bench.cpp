// window_fill_bench [RUNS]: how long the overview of a 100,000-title list (5,000 artists) and of
// a 1,000,000-title list (50,000 artists) takes to open and draw, and to close, how long the title
// picker takes to open on that list, how long it takes to switch between two artists of 10,000
// titles each, and how long each keystroke in the picker's filter field takes on the 100,000
// titles (typed, filtered, drawn), on QtGui. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise. The lists are built in memory with the model's own operations.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gui/qt/qt_application.h"
#include "gui/qt/qt_gui.h"
#include "support/fake_sound.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Positions spread over the whole list, a few titles missing, names of realistic length.
void FillList(tonvaro::TitleList& list, int artists, int titlesEach) {
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> position(0, artists * titlesEach);
    for (int a = 0; a < artists; ++a) {
        tonvaro::Artist& artist = list.AddArtist();
        artist.Name = "Interpret Nummer " + std::to_string(a);
        for (int t = 0; t < titlesEach; ++t) {
            tonvaro::Title& title = list.AddTitle(artist);
            title.Titel = "Ein Titel mit Namen " + std::to_string(t);
            title.ID = t % 3 == 0 ? "dQw4w9WgXcQ" : "";
            title.Position = position(random);
            title.Prioritaet = t % 10;
            title.StartOffset = 1000 * (t % 7);
            title.EndOffset = 500 * (t % 5);
            title.Format =
                t % 17 == 0 ? tonvaro::Availability::missing : tonvaro::Availability::present;
            title.Path = "/music/" + artist.Name + "/" + title.Titel + ".mp3";
        }
    }
}

// Draws the window as the screen would show it, so that the figure includes the first paint.
void Draw(tonvaro::qt::QtGui& gui, tonvaro::WindowId window) {
    (void)gui.WaitEvent(0);
    (void)gui.WindowWidget(window)->grab();
}

// The user's close box: the program closes the window in its next pass.
void CloseBox(tonvaro::qt::QtGui& gui, tonvaro::Application& app, tonvaro::WindowId window) {
    gui.WindowWidget(window)->close();
    app.Pass();
    (void)gui.WaitEvent(0);
}

struct Figures {
    std::vector<double> runs;
    void Print(const char* what) {
        std::sort(runs.begin(), runs.end());
        std::printf("%-44s median %8.1f ms   min %8.1f ms   max %8.1f ms   (%zu runs)\n", what,
                    runs[runs.size() / 2], runs.front(), runs.back(), runs.size());
    }
};

// Opens, draws and closes the overview RUNS times.
void MeasureOverview(tonvaro::qt::QtGui& gui, tonvaro::Application& app, int runs,
                     const std::string& titles) {
    Figures open;
    Figures close;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        app.OpenOverview();
        Draw(gui, app.Windows().overview.id);
        open.runs.push_back(MillisecondsSince(start));
        const Clock::time_point closing = Clock::now();
        CloseBox(gui, app, app.Windows().overview.id);
        close.runs.push_back(MillisecondsSince(closing));
    }
    open.Print(("overview, " + titles + " titles: open and draw").c_str());
    close.Print(("overview, " + titles + " titles: close").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto qtApplication = tonvaro::qt::CreateQtApplication(argc, argv);

    {
        tonvaro::qt::QtGui gui;
        tonvaro::FakeSound sound;
        tonvaro::Application app(gui, sound.Table());
        FillList(app.List(), 50'000, 20);
        MeasureOverview(gui, app, runs, "1,000,000");
    }
    {
        tonvaro::qt::QtGui gui;
        tonvaro::FakeSound sound;
        tonvaro::Application app(gui, sound.Table());
        FillList(app.List(), 5'000, 20);
        MeasureOverview(gui, app, runs, "100,000");

        Figures picker;
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            app.OpenTitlePicker();
            Draw(gui, app.Windows().titlePicker.id);
            picker.runs.push_back(MillisecondsSince(start));
            CloseBox(gui, app, app.Windows().titlePicker.id);
        }
        picker.Print("picker, 5,000 artists: open and draw");

        // Each keystroke as the user's: the key into the field, one pass of the loop, the paint.
        // A run types the whole text into a window just opened, so that its first key builds
        // the search index and changes the rows for nearly every title.
        const auto typeInto = [&](const char* what, auto open, auto id) {
            const std::string typed = "nummer 4711";
            std::vector<Figures> keys(typed.size());
            for (int run = 0; run < runs; ++run) {
                open();
                const tonvaro::WindowId window = id();
                Draw(gui, window);
                auto* field = gui.WindowWidget(window)->findChild<QLineEdit*>();
                for (std::size_t key = 0; key < typed.size(); ++key) {
                    const Clock::time_point start = Clock::now();
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier,
                                    QString(QChar::fromLatin1(typed[key])));
                    QCoreApplication::sendEvent(field, &press);
                    app.Pass();
                    Draw(gui, window);
                    keys[key].runs.push_back(MillisecondsSince(start));
                }
                CloseBox(gui, app, window);
            }
            for (std::size_t key = 0; key < typed.size(); ++key) {
                keys[key].Print((std::string(what) + " filter, 100,000 titles: \"" +
                                 typed.substr(0, key + 1) + "\"")
                                    .c_str());
            }
        };
        typeInto(
            "picker", [&] { app.OpenTitlePicker(); }, [&] { return app.Windows().titlePicker.id; });
        typeInto(
            "overview", [&] { app.OpenOverview(); }, [&] { return app.Windows().overview.id; });
    }
    {
        tonvaro::qt::QtGui gui;
        tonvaro::FakeSound sound;
        tonvaro::Application app(gui, sound.Table());
        FillList(app.List(), 2, 10'000);
        Figures open;
        const Clock::time_point start = Clock::now();
        app.OpenTitlePicker();
        Draw(gui, app.Windows().titlePicker.id);
        open.runs.push_back(MillisecondsSince(start));
        open.Print("picker, 10,000 titles: open and draw");

        auto* artists = gui.WindowWidget(app.Windows().titlePicker.id)->findChild<QComboBox*>();
        Figures change;
        for (int run = 0; run < 2 * runs; ++run) {
            const int artist = (run + 1) % 2;
            const Clock::time_point switching = Clock::now();
            // As the user's choice arrives: the combo box's signal, then one pass of the loop.
            artists->setCurrentIndex(artist);
            Q_EMIT artists->activated(artist);
            app.Pass();
            Draw(gui, app.Windows().titlePicker.id);
            change.runs.push_back(MillisecondsSince(switching));
        }
        change.Print("picker, 10,000 titles: switch artist, draw");
    }
    return 0;
}
