/*
 * Adds the music files under the given paths to a title list and reports in German what happened,
 * or, without paths, only measures the loudness of the titles in the list. RunImportCommand()
 * parses the arguments, checks the paths, opens or creates the list, lets FindMusicFiles() and
 * ImportFiles() fill it in memory, prints notes on the files left out, saves, and only then prints
 * the counts and measures. Texts are held as Windows-1252 and become UTF-8 as they are printed,
 * while paths go out as the bytes they are. Wrong arguments and missing paths end the run before
 * the list is touched.
 */
#include "tools/import_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "import/music_import.h"
#include "tools/loudness_command.h"

namespace tonvaro {
namespace {

// The texts, written as UTF-8 and held as the program's Windows-1252 from the start, as
// everywhere in the program; they leave as UTF-8.
constexpr std::string_view kProgram = "tonvaro-import";
constexpr std::string_view kUsage =
    "Aufruf: tonvaro-import [--dry-run] [--verbose] [--loudness] LISTE.dat PFAD...\n"
    "       tonvaro-import --loudness LISTE.dat";
// Texts with umlauts are converted here because printing converts them back; a plain UTF-8 literal
// would be converted twice and come out garbled. Pure ASCII texts are the same in both encodings
// and need no such step.
const std::string kNotATitleList =
    Utf8ToWindows1252("ist keine Titelliste; die Datei bleibt unverändert");
const std::string kTooLargeToRead =
    Utf8ToWindows1252("ist zu groß für eine Titelliste; die Datei bleibt unverändert");
const std::string kNotOverwritten =
    Utf8ToWindows1252("ist keine Titelliste und wird nicht überschrieben");
const std::string kTooLargeToSave =
    Utf8ToWindows1252("die Liste würde zu groß; die Datei bleibt, wie sie war");
const std::string kMoreHelp = Utf8ToWindows1252("\"tonvaro-import --help\" erklärt mehr.");
const std::string kAdded = Utf8ToWindows1252("Titel hinzugefügt:");
const std::string kSkippedPresent = Utf8ToWindows1252("übersprungen, schon in der Liste:");
const std::string kSkippedNotPlayable = Utf8ToWindows1252("übersprungen, nicht abspielbar:");
const std::string kSkippedLineBreak = Utf8ToWindows1252("übersprungen, Zeilenumbruch im Namen:");
const std::string kHelp = Utf8ToWindows1252(
    "\n"
    "Nimmt Musikdateien in eine Titelliste von Tonvaro auf: jede abspielbare Datei unter den\n"
    "angegebenen Pfaden (Dateien, und Ordner mit allen Unterordnern) wird ein Titel. Der\n"
    "Interpret kommt aus den Tags der Datei (Interpret, sonst Album-Interpret, sonst der Name\n"
    "ihres Ordners), der Titel aus dem Titel-Tag, sonst aus dem Dateinamen ohne Endung.\n"
    "Dateien, die schon in der Liste stehen, werden übersprungen: ein zweiter Lauf über\n"
    "denselben Ordner ändert nichts.\n"
    "\n"
    "Gibt es LISTE.dat noch nicht, wird sie als leere Liste angelegt; eine Datei, die keine\n"
    "Titelliste ist, bleibt unverändert. Gespeichert wird atomar: bricht der Lauf ab, bleibt\n"
    "die alte Liste erhalten. Hat Tonvaro dieselbe Liste gerade geladen, überschreibt es sie\n"
    "beim nächsten Speichern; also vorher die Liste im Programm wechseln oder es beenden.\n"
    "\n"
    "  -n, --dry-run   nichts speichern, nur zeigen, was hinzugefügt würde\n"
    "  -v, --verbose   auch die nicht abspielbaren Dateien einzeln nennen\n"
    "  -l, --loudness  danach die Lautheit jedes Titels der Liste messen (auf allen Kernen\n"
    "                  bis auf einen), für \"Lautheit angleichen\"; ohne PFAD nur messen.\n"
    "                  Die Werte liegen in $XDG_DATA_HOME/tonvaro/loudness.sqlite, nicht\n"
    "                  in der Liste und nicht in den Musikdateien.\n"
    "  -h, --help      diese Hilfe\n"
    "\n"
    "Exit-Status: 0 bei Erfolg, 1 wenn die Liste nicht gelesen, angelegt oder gespeichert\n"
    "werden konnte (mit --loudness auch, wenn ein lesbarer Titel nicht gemessen oder sein Wert\n"
    "nicht gespeichert werden konnte), 2 bei falschen Argumenten.\n");

// list and paths are filled only when ParseArguments() finds no problem and help is not asked for.
// Empty paths then mean that the run only measures, as a lone list is accepted with --loudness
// only.
struct Arguments {
    bool dryRun = false;
    bool verbose = false;
    bool help = false;
    bool loudness = false;
    std::string list;
    std::vector<std::string> paths;
};

// Results go to out_, errors and notes to err_, so that redirected results stay free of messages.
// Both are references, and the streams must outlive this object.
class Output {
  public:
    Output(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // `text` is Windows-1252; `path` is file-system bytes and goes out unchanged.
    void Line(std::string_view text) { out_ << Windows1252ToUtf8(text) << '\n'; }
    // Prints "tonvaro-import: PATH: text"; with an empty path the middle part and its colon are
    // left out.
    void Error(std::string_view text, std::string_view path = {}) {
        err_ << kProgram << ": ";
        if (!path.empty()) {
            err_ << path << ": ";
        }
        err_ << Windows1252ToUtf8(text) << '\n';
    }
    // Nothing is put between text and path, so a text that introduces a path must bring its own ":
    // ". With an empty path it prints a plain line on err_.
    void Note(std::string_view text, std::string_view path) {
        err_ << Windows1252ToUtf8(text) << path << '\n';
    }
    void Count(std::string_view label, std::size_t count) {
        std::string line(label);
        // Pads to column 34, with at least one space after a longer label. This happens while a
        // character is still one byte, so umlauts do not shift the numbers: "Titel hinzugefügt:"
        // has 18 characters and gets 16 spaces.
        line.resize(std::max<std::size_t>(line.size() + 1, 34), ' ');
        out_ << Windows1252ToUtf8(line) << count << '\n';
    }
    void Added(const Artist& artist, const Title& title) {
        out_ << "+ " << Windows1252ToUtf8(artist.Name) << " - " << Windows1252ToUtf8(title.Titel)
             << "  (" << title.Path << ")\n";
    }
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }

  private:
    std::ostream& out_;
    std::ostream& err_;
};

// What is wrong with the arguments (Windows-1252) and the argument it concerns (as given); an
// empty text when they are fine.
struct ArgumentProblem {
    std::string text;
    std::string argument;
};

// Options may stand before, between or after the operands, but not joined: "-nv" is unknown. The
// first unknown option ends the parsing, even if --help follows it.
ArgumentProblem ParseArguments(std::span<const std::string> args, Arguments& parsed) {
    bool options = true;
    std::vector<std::string> operands;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            // From here on every argument is an operand, so a list or folder whose name starts
            // with '-' can be given.
            options = false;
        } else if (options && (arg == "-n" || arg == "--dry-run")) {
            parsed.dryRun = true;
        } else if (options && (arg == "-v" || arg == "--verbose")) {
            parsed.verbose = true;
        } else if (options && (arg == "-l" || arg == "--loudness")) {
            parsed.loudness = true;
        } else if (options && (arg == "-h" || arg == "--help")) {
            // A lone "-" is no option and falls through to the operands.
            parsed.help = true;
        } else if (options && arg.size() > 1 && arg.starts_with('-')) {
            return {"unbekannte Option", arg};
        } else {
            operands.push_back(arg);
        }
    }
    // Help is answered before the operands are counted, so it works without a list.
    if (parsed.help) {
        return {};
    }
    if (operands.empty()) {
        return {"die Titelliste und mindestens ein Pfad fehlen", {}};
    }
    if (operands.size() == 1 && !parsed.loudness) {
        return {"kein Pfad zum Aufnehmen angegeben", {}};
    }
    // The first operand is the list, the rest are paths: "-n a.dat x y" gives a.dat and then x and
    // y. The strings are moved out, so operands must not be read after this.
    parsed.list = std::move(operands.front());
    parsed.paths.assign(std::make_move_iterator(operands.begin() + 1),
                        std::make_move_iterator(operands.end()));
    return {};
}

// inMemory is a dry run without a usable file: the import goes on, but nothing exists on disk.
// created differs from existing only in the line about the new list at the end of the run.
enum class Opened { existing, created, inMemory, failed };

// The list at the path, or a new empty one when nothing (or an empty file) is there: created on
// disk, as the chooser creates one, unless this is a dry run.
Opened OpenList(TitleList& list, const Arguments& args, Output& output) {
    const bool nothingThere = EntryAt(args.list).kind == EntryKind::nothing;
    if (!nothingThere) {
        switch (LoadTitleList(list, args.list)) {
            case LoadResult::loaded:
                return Opened::existing;
            case LoadResult::notATitleList:
                // After the load the list itself knows whether this path must not be overwritten.
                // Only an unprotected one leaves the switch and reaches the creation below.
                if (list.IsProtectedPath(args.list)) {
                    output.Error(kNotATitleList, args.list);
                    return Opened::failed;
                }
                break;  // holds nothing at all: taken as a new list
            case LoadResult::tooLarge:
                output.Error(kTooLargeToRead, args.list);
                return Opened::failed;
            case LoadResult::cannotOpen:
            default:
                output.Error("kann nicht als Titelliste gelesen werden", args.list);
                return Opened::failed;
        }
    }
    // This stands before the creation, so a dry run leaves a missing list missing.
    if (args.dryRun) {
        return Opened::inMemory;
    }
    // The new file is read back at once, so the import starts from a list that is known to load.
    // If creating fails, the load is not tried; both failures give the same message.
    if (CreateEmptyTitleList(list, args.list) != SaveResult::saved ||
        LoadTitleList(list, args.list) != LoadResult::loaded) {
        output.Error("kann nicht angelegt werden", args.list);
        return Opened::failed;
    }
    return Opened::created;
}

// Prints the reason for each failure itself, so the caller only has to end the run. A result not
// named here counts as a failed write.
bool Save(TitleList& list, const std::string& path, Output& output) {
    switch (SaveTitleList(list, path)) {
        case SaveResult::saved:
            return true;
        case SaveResult::refused:
            output.Error(kNotOverwritten, path);
            return false;
        case SaveResult::tooLarge:
            output.Error(kTooLargeToSave, path);
            return false;
        case SaveResult::cannotCreate:
        case SaveResult::writeFailed:
        default:
            output.Error("Speichern fehlgeschlagen; die Datei bleibt, wie sie war", path);
            return false;
    }
}

// "\r  1234 / 10000 Dateien", at most ten times a second, once the import has run for half a
// second; cleared at the end.
class ProgressLine {
  public:
    // last_ copies start_, which works because start_ is declared first and members are
    // initialised in the order of their declaration.
    explicit ProgressLine(std::ostream& err) : err_(err), start_(Clock::now()), last_(start_) {}
    ~ProgressLine() {
        if (shown_) {
            // Back to the first column, then erase to the end of the line. If nothing was shown,
            // nothing is written, so a quick run leaves no control characters in err_.
            err_ << "\r\x1B[K" << std::flush;
        }
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(std::size_t done, std::size_t total) {
        const Clock::time_point now = Clock::now();
        // The last call, with done equal to total, passes the limit of 100 ms so that the final
        // count appears, but not the first half second: an import that takes 300 ms shows no line
        // at all.
        if (now - start_ < std::chrono::milliseconds(500) ||
            (now - last_ < std::chrono::milliseconds(100) && done != total)) {
            return;
        }
        last_ = now;
        shown_ = true;
        err_ << '\r' << done << " / " << total << " Dateien" << std::flush;
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};

// Something is there, be it only a link that leads nowhere or in a circle: that is for the
// walk to report, not a wrong argument.
bool NamesSomething(const std::string& path) {
    struct stat status {};
    // lstat() looks at the link itself; stat() would follow it and fail on one that leads nowhere.
    // An empty path names nothing.
    return !path.empty() && lstat(path.c_str(), &status) == 0;
}

// The note for a path the walk could not read, with the reason where a link is to blame.
std::string_view UnreadableNote(const std::string& path) {
    struct stat status {};
    // stat() follows links and fails with ELOOP when they run in a circle. errno means something
    // only after a failure, so the result is tested first.
    if (stat(path.c_str(), &status) != 0 && errno == ELOOP) {
        return "nicht lesbar, symbolische Verweise im Kreis: ";
    }
    return "nicht lesbar: ";
}

// A path on one line: its line breaks as \r and \n.
std::string VisibleLineBreaks(std::string_view path) {
    std::string shown;
    for (const char c : path) {
        // All three branches are string_views, so the conditional has one type. The view of c is
        // used up within this iteration, while c still exists.
        shown += c == '\n'   ? std::string_view("\\n")
                 : c == '\r' ? std::string_view("\\r")
                             : std::string_view(&c, 1);
    }
    return shown;
}

// Only measures: the list must be there.
int MeasureOnly(const Arguments& args, const LoudnessSetup& loudness, Output& output,
                bool progressLine) {
    TitleList list;
    // Unlike OpenList(), this creates nothing, and an empty file, which an import would take as a
    // new list, is a failure here.
    if (LoadTitleList(list, args.list) != LoadResult::loaded) {
        output.Error("kann nicht als Titelliste gelesen werden", args.list);
        return kImportExitFailed;
    }
    return MeasureListLoudness(list, loudness, output.out(), output.err(), progressLine)
               ? kImportExitOk
               : kImportExitFailed;
}

}  // namespace

int RunImportCommand(std::span<const std::string> argv, std::ostream& out, std::ostream& err,
                     bool progressLine, const LoudnessSetup& loudness) {
    Output output(out, err);
    Arguments args;
    // After an error the usage goes to err; when it is asked for with --help, it goes to out.
    if (const ArgumentProblem problem = ParseArguments(argv, args); !problem.text.empty()) {
        output.Error(problem.text, problem.argument);
        output.Note(kUsage, "");
        output.Note(kMoreHelp, "");
        return kImportExitUsage;
    }
    if (args.help) {
        output.Line(kUsage);
        output.out() << Windows1252ToUtf8(kHelp);
        return kImportExitOk;
    }
    // All paths are checked before the run ends, so one run names every missing one. As the list
    // is not open yet, a mistyped path does not leave a new empty list behind.
    bool missing = false;
    for (const std::string& path : args.paths) {
        if (!NamesSomething(path)) {
            output.Error("nicht gefunden", path);
            missing = true;
        }
    }
    if (missing) {
        return kImportExitUsage;
    }
    if (args.paths.empty()) {
        return MeasureOnly(args, loudness, output, progressLine);
    }

    TitleList list;
    // Opened before the search, so that an unusable list fails at once and not after a walk
    // through large folders.
    const Opened opened = OpenList(list, args, output);
    if (opened == Opened::failed) {
        return kImportExitFailed;
    }
    const FoundFiles found = FindMusicFiles(args.paths);
    ImportOptions options;
    // Stays empty when no progress line is wanted. The callback below holds a reference to it, so
    // it must not be reset before ImportFiles() has returned.
    std::optional<ProgressLine> progress;
    if (progressLine) {
        progress.emplace(err);
        options.progress = [&progress](std::size_t done, std::size_t total) {
            progress->Show(done, total);
            return true;
        };
    }
    // Only a dry run names each title as it is added; a real run gives just the count.
    if (args.dryRun) {
        options.added = [&output](const Artist& artist, const Title& title) {
            output.Added(artist, title);
        };
    }
    const ImportReport report = ImportFiles(list, found, options);
    // Destroying the line clears it from err. The notes below go to the same stream and would
    // otherwise be appended to the last count.
    progress.reset();

    for (const std::string& path : report.unreadable) {
        output.Note(UnreadableNote(path), path);
    }
    for (const std::string& path : report.unreadableFiles) {
        output.Note("nicht lesbar: ", path);
    }
    for (const std::string& path : report.lineBreakPaths) {
        output.Note("Zeilenumbruch im Namen, nicht aufgenommen: ", VisibleLineBreaks(path));
    }
    // Files that cannot be played are named only on request; their number is in the summary either
    // way.
    if (args.verbose) {
        for (const std::string& path : report.notPlayablePaths) {
            output.Note("nicht abspielbar: ", path);
        }
    }
    // Saved before the summary, so that it never counts titles that a failed save lost.
    if (!args.dryRun && report.added > 0 && !Save(list, args.list, output)) {
        // The new titles exist in memory only, so neither counts nor loudness follow. Without an
        // added title the save is skipped and the file is not rewritten.
        return kImportExitFailed;
    }
    output.Count(kAdded, report.added);
    output.Count(kSkippedPresent, report.alreadyPresent);
    output.Count(kSkippedNotPlayable, report.notPlayable);
    // The three counts above are printed even when they are 0; this one and the unreadable one
    // appear only when there is something to tell.
    if (!report.lineBreakPaths.empty()) {
        output.Count(kSkippedLineBreak, report.lineBreakPaths.size());
    }
    output.Count("Interpreten neu angelegt:", report.artistsCreated);
    // Adds up paths the walk could not read and files the import could not read. They are reported
    // but do not change the exit status.
    if (const std::size_t unreadable = report.unreadable.size() + report.unreadableFiles.size();
        unreadable > 0) {
        output.Count("nicht lesbar:", unreadable);
    }
    // A dry run ends here, so --loudness measures nothing in it.
    if (args.dryRun) {
        output.Line("Probelauf: die Liste wurde nicht gespeichert.");
        return kImportExitOk;
    }
    if (opened == Opened::created) {
        output.out() << Windows1252ToUtf8("neue Titelliste: ") << args.list << '\n';
    }
    // Measures the whole list, not just the new titles. The list is already saved by now, so a
    // failure changes the exit status but loses no title.
    if (args.loudness &&
        !MeasureListLoudness(list, loudness, output.out(), output.err(), progressLine)) {
        return kImportExitFailed;
    }
    return kImportExitOk;
}

}  // namespace tonvaro
