/*
 * Builds three windows with fixed German sample contents through Gui and returns the id of each.
 * The builders share no state and can be called in any order; each opens its window with Open and
 * then places controls by client coordinates. Umlauts are single bytes written as \x escapes.
 * Where the next letter is itself a hex digit the literal is split, since the escape would swallow
 * it: "n\xE4" "chster" keeps the c out of the number.
 */
#include "sample_windows.h"

#include <string>
#include <vector>

namespace tonvaro::sample {
namespace {

// Width and height are those of the client area, which the control rectangles have to fit: the
// main window's last row ends at 90 + 25 = 115 of 125. Fields not assigned here keep WindowSpec's
// defaults.
WindowId Open(Gui& gui, const char* title, int width, int height, WindowFrame frame) {
    WindowSpec spec;
    spec.title = title;
    spec.clientWidth = width;
    spec.clientHeight = height;
    spec.frame = frame;
    return gui.CreateWindow(spec);
}

// A null tip means no tooltip call at all. The control id is not returned, so a button that needs
// more done to it has to be created directly, as the "->" button is.
void Button(Gui& gui, WindowId window, Rect rect, const char* text, const char* tip) {
    const ControlId button = gui.CreateButton(window, rect, text);
    if (tip != nullptr) {
        gui.SetToolTip(button, tip);
    }
}

}  // namespace

WindowId BuildMainWindow(Gui& gui) {
    const WindowId window =
        Open(gui, "Tonvaro Vorschau  -RC 1-", 360, 125, WindowFrame::closeAndMinimise);
    const FontSpec large{"Arial", 12, true};
    const ControlId artist = gui.CreateStaticText(window, {0, 4, 360, 22}, "", TextAlign::centred);
    const ControlId title = gui.CreateStaticText(window, {0, 25, 360, 22}, "", TextAlign::centred);
    gui.SetFont(artist, large);
    gui.SetFont(title, large);
    gui.SetText(artist, "Die \xC4rzte");
    gui.SetText(title, "Schrei nach Liebe");
    (void)gui.CreateStaticText(window, {10, 50, 68, 20}, "01:05 (03:59)", TextAlign::left);
    // Range and value are in seconds and have to match the label beside the bar: 03:59 is 3 * 60 +
    // 59 = 239, and 01:05 is 65. The row has no gaps: 10 + 68 = 78, and 78 + 230 = 308.
    const ControlId bar = gui.CreateTrackBar(window, {78, 50, 230, 20}, 0, 239);
    gui.SetValue(bar, 65);
    const ControlId volume = gui.CreateSpinBox(window, {308, 50, 40, 20}, 0, 100, 80);
    gui.SetToolTip(volume,
                   "\xE4ndert die Lautst\xE4rke des aktuellen Titels relativ zur normalen "
                   "Lautst\xE4rke");
    (void)gui.CreateStaticText(window, {10, 72, 340, 18},
                               "n\xE4"
                               "chster Titel: Wir sind Helden - Denkmal",
                               TextAlign::left);
    // The buttons of this row stand 5 apart: 10 + 20 + 5 = 35, then 35 + 65 + 5 = 105. A wider
    // text moves all that follow.
    Button(gui, window, {10, 90, 20, 25}, "||", "pausiert aktuellen Titel");
    Button(gui, window, {35, 90, 65, 25}, "Auswahl",
           "manuelle Auswahl eines n\xE4"
           "chsten Titels");
    Button(gui, window, {105, 90, 70, 25}, "Zufallstitel",
           "automatische Auswahl eines n\xE4"
           "chsten Titels");
    Button(gui, window, {180, 90, 70, 25}, "Wechseln",
           "startet den n\xE4"
           "chsten Titel ohne auf das Ende des laufenden Titels zu warten");
    Button(gui, window, {255, 90, 70, 25}, "Verwalten",
           "verwalten der aktuellen Playlist oder \xF6"
           "ffnen einer anderen");
    const ControlId video = gui.CreateButton(window, {330, 90, 20, 25}, "->");
    gui.SetToolTip(video,
                   "original Video im Browser \xF6"
                   "ffnen");
    gui.SetEnabled(video, false);
    return window;
}

WindowId BuildManagementWindow(Gui& gui) {
    const WindowId w =
        Open(gui, "Tonvaro - Liste verwalten", 400, 615, WindowFrame::closeAndMinimise);
    (void)gui.CreateStaticText(w, {10, 13, 40, 17}, "Name:", TextAlign::left);
    (void)gui.CreateEdit(w, {50, 10, 340, 20}, "Meine Lieblingslieder", EditStyle::plain,
                         FieldContent::text);
    (void)gui.CreateStaticText(w, {10, 38, 40, 17}, "Pfad:", TextAlign::left);
    (void)gui.CreateEdit(w, {50, 35, 340, 20}, "/home/anna/Musik/Lieblingslieder.dat",
                         EditStyle::readOnly, FieldContent::path);
    (void)gui.CreateStaticText(w, {10, 63, 100, 17}, "maximale Position:", TextAlign::left);
    (void)gui.CreateEdit(w, {110, 60, 80, 20}, "12", EditStyle::digitsOnly, FieldContent::text);
    (void)gui.CreateStaticText(w, {210, 63, 100, 17}, "letzte Position:", TextAlign::left);
    (void)gui.CreateEdit(w, {310, 60, 80, 20}, "0", EditStyle::digitsOnly, FieldContent::text);
    (void)gui.CreateFrame(w, {10, 85, 380, 105}, "Standartlautst\xE4rke");
    // Keeps its id because this is the option checked below; the other two stay as created.
    const ControlId mode0 = gui.CreateOptionButton(
        w, {20, 105, 360, 20}, "jeder Titel hat eine Lautst\xE4rke relativ zu einem Standartwert",
        0);
    (void)gui.CreateOptionButton(w, {20, 125, 360, 20},
                                 "jeder Titel hat eine absolute Lautst\xE4rke", 0);
    (void)gui.CreateOptionButton(
        w, {20, 145, 360, 20},
        "Lausst\xE4rke gilt f\xFCr jeden Titel gleich, Titellautst\xE4rke wird ignoriert", 0);
    gui.SetChecked(mode0, true);
    (void)gui.CreateStaticText(w, {20, 168, 100, 17}, "Standartlautst\xE4rke:", TextAlign::left);
    (void)gui.CreateSpinBox(w, {120, 165, 260, 20}, 0, 100, 50);
    (void)gui.CreateFrame(w, {10, 205, 380, 85}, "Interpret");
    const std::vector<std::string> artists = {"Die \xC4rzte", "Element of Crime",
                                              "Wir sind Helden"};
    // The height is 20 for each artist plus 20, so 80 for three. The rectangle reaches down to
    // 305, past the buttons at 250, and cannot be read as the height of the closed box.
    const ControlId artistList =
        gui.CreateDropDown(w, {20, 225, 360, 20 * static_cast<int>(artists.size()) + 20});
    gui.SetItems(artistList, artists);
    gui.SelectItem(artistList, 0);
    Button(gui, w, {20, 250, 117, 25}, "Hinzuf\xFCgen", nullptr);
    Button(gui, w, {142, 250, 118, 25}, "\xC4ndern", nullptr);
    Button(gui, w, {265, 250, 117, 25}, "L\xF6schen", nullptr);
    (void)gui.CreateFrame(w, {10, 300, 380, 270}, "Titel");
    // The widths add up to 440, more than the control's 360. The rows below give their cells in
    // this column order.
    const ControlId titles = gui.CreateListView(w, {20, 320, 360, 210},
                                                {{"Name", 100},
                                                 {"Priorit\xE4t", 60},
                                                 {"Pos.", 40},
                                                 {"StartOffset", 70},
                                                 {"EndOffset", 70},
                                                 {"ID", 100}});
    gui.AddRow(titles, {"Schrei nach Liebe", "5", "0", "0", "0", "abc123"}, std::nullopt);
    // The only row with a colour of its own; the other two pass std::nullopt. Its ID cell is
    // empty.
    gui.AddRow(titles,
               {"M\xE4"
                "dchen",
                "3", "7", "1500", "0", ""},
               Rgb{191, 191, 191});
    gui.AddRow(titles, {"Westerland", "10", "12", "0", "2000", "xyz"}, std::nullopt);
    gui.SelectRow(titles, 0);
    Button(gui, w, {20, 540, 117, 25}, "Hinzuf\xFCgen", nullptr);
    Button(gui, w, {142, 540, 118, 25}, "\xC4ndern", nullptr);
    Button(gui, w, {265, 540, 117, 25}, "L\xF6schen", nullptr);
    Button(gui, w, {10, 580, 123, 25}, "Liste laden/ erstellen", nullptr);
    Button(gui, w, {138, 580, 124, 25},
           "\xDC"
           "bersicht aller Titel",
           nullptr);
    Button(gui, w, {268, 580, 123, 25},
           "Schlie\xDF"
           "en",
           nullptr);
    return w;
}

WindowId BuildChooser(Gui& gui) {
    const WindowId w = Open(gui, "Tonvaro - Titelliste w\xE4hlen", 300, 90, WindowFrame::closeOnly);
    const ControlId list = gui.CreateDropDown(w, {10, 8, 280, 70});
    // The first entry is a prompt and not a title list, so the selection below takes index 1.
    gui.SetItems(list, {"Titelliste ausw\xE4hlen oder 'Neu' dr\xFC"
                        "cken",
                        "Lieblingslieder"});
    gui.SelectItem(list, 1);
    (void)gui.CreateStaticText(w, {10, 38, 30, 17}, "Pfad:", TextAlign::left);
    // Created empty, because CompactPath takes the control's id: the control must exist before the
    // text to show can be worked out.
    const ControlId path =
        gui.CreateEdit(w, {40, 35, 210, 20}, "", EditStyle::readOnly, FieldContent::path);
    const std::string full = "/home/anna/Musik/Sammlungen/Achtziger/Lieblingslieder.dat";
    const std::string shown = gui.CompactPath(path, full);
    gui.SetText(path, shown);
    // The tooltip gives the full path only when the field shows a shortened one; otherwise it
    // would repeat the field.
    gui.SetToolTip(path, shown == full ? "" : full);
    Button(gui, w, {255, 34, 35, 22}, "...", "ausgew\xE4hlte Titelliste \xE4ndern");
    Button(gui, w, {10, 60, 140, 25},
           "\xDC"
           "bernehmen",
           nullptr);
    Button(gui, w, {150, 60, 140, 25}, "Abbrechen", nullptr);
    return w;
}

}  // namespace tonvaro::sample
