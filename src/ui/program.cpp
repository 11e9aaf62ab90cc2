/*
 * Runs the application to its end and only then asks for its start problem, whose Windows-1252
 * text goes to the terminal as UTF-8 behind the program's name.
 */
#include "ui/program.h"

#include "core/text_encoding.h"

#include <utility>

namespace tonvaro {

int RunProgram(Gui& gui, const Application::SoundLoader& loadSound, const SoundTable& sound,
               std::ostream& terminal, std::string resumeFile) {
    Application app(gui, sound);
    app.SetResumeFile(std::move(resumeFile));
    const int exitCode = app.Run(loadSound);
    if (!app.StartProblem().empty()) {
        terminal << "tonvaro: " << Windows1252ToUtf8(app.StartProblem()) << '\n';
    }
    return exitCode;
}

}  // namespace tonvaro
