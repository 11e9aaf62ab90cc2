/*
 * Builds five windows with fixed German sample contents through the Gui interface, so that a test
 * can render them and compare their size. Each builder opens its window first, since every control
 * is created against the window's id, then adds and fills the controls and returns the id without
 * showing the window. Rects are x, y, width and height. The texts are single-byte strings, in
 * which \xC4 is a capital A umlaut, and not UTF-8.
 */
#include "sample_windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tonvaro::sample {
namespace {

// Width and height are the client area without the frame, the same numbers that the snapshot test
// expects of the rendered image.
WindowId Open(Gui& gui, const char* title, int width, int height, WindowFrame frame) {
    WindowSpec layout;
    layout.title = title;
    layout.clientWidth = width;
    layout.clientHeight = height;
    layout.frame = frame;
    return gui.CreateWindow(layout);
}

// The new button's id is dropped here, so this suits only buttons that need no further call. A
// null `tip` leaves the tooltip unset.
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
    // Both labels span the full client width of 360, so that centring within the control also
    // centres the text in the window.
    const ControlId artist = gui.CreateStaticText(window, {0, 4, 360, 22}, "", TextAlign::centred);
    const ControlId title = gui.CreateStaticText(window, {0, 25, 360, 22}, "", TextAlign::centred);
    gui.SetFont(artist, large);
    gui.SetFont(title, large);
    gui.SetText(artist, "Die \xC4rzte");
    gui.SetText(title, "Schrei nach Liebe");
    (void)gui.CreateStaticText(window, {10, 50, 68, 20}, "01:05 (03:59)", TextAlign::left);
    // The range is in seconds and matches the label beside it: 03:59 is 3 * 60 + 59 = 239, and the
    // position 01:05 is 65. Change the label and both numbers together.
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
    // The row keeps gaps of 5: this button ends at 10 + 20 = 30 and the next starts at 35. The
    // last one ends at 330 + 20 = 350, which leaves the left margin of 10 on the right too.
    Button(gui, window, {10, 90, 20, 25}, "||", "pausiert aktuellen Titel");
    // The literal is cut after the escape because a hex escape swallows every hex digit that
    // follows: joined to "chsten" it would be read as \xE4c, which does not fit a char. Before a
    // letter such as n no cut is needed.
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
    // Created directly instead of through Button, because the id is needed below to disable it.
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
    // Only this option's id is kept, since it is the one to be checked.
    const ControlId mode0 = gui.CreateOptionButton(
        w, {20, 105, 360, 20}, "jeder Titel hat eine Lautst\xE4rke relativ zu einem Standartwert",
        0);
    (void)gui.CreateOptionButton(w, {20, 125, 360, 20},
                                 "jeder Titel hat eine absolute Lautst\xE4rke", 0);
    (void)gui.CreateOptionButton(
        w, {20, 145, 360, 20},
        "Lausst\xE4rke gilt f\xFCr jeden Titel gleich, Titellautst\xE4rke wird ignoriert", 0);
    // Checked once all three options exist.
    gui.SetChecked(mode0, true);
    (void)gui.CreateStaticText(w, {20, 168, 100, 17}, "Standartlautst\xE4rke:", TextAlign::left);
    (void)gui.CreateSpinBox(w, {120, 165, 260, 20}, 0, 100, 50);
    (void)gui.CreateFrame(w, {10, 205, 380, 85}, "Interpret");
    const std::vector<std::string> artists = {"Die \xC4rzte", "Element of Crime",
                                              "Wir sind Helden"};
    // The height grows with the list: three artists give 20 * 3 + 20 = 80. The rect then reaches
    // down to 305, past the buttons at 250, so it is more than the space of the closed field.
    const ControlId artistList =
        gui.CreateDropDown(w, {20, 225, 360, 20 * static_cast<int>(artists.size()) + 20});
    gui.SetItems(artistList, artists);
    // The index counts from 0 and refers to the items just set, so filling the list has to come
    // first.
    gui.SelectItem(artistList, 0);
    Button(gui, w, {20, 250, 117, 25}, "Hinzuf\xFCgen", nullptr);
    Button(gui, w, {142, 250, 118, 25}, "\xC4ndern", nullptr);
    Button(gui, w, {265, 250, 117, 25}, "L\xF6schen", nullptr);
    (void)gui.CreateFrame(w, {10, 300, 380, 270}, "Titel");
    // The column widths add up to 440 in a list only 360 wide, so the sample also covers columns
    // that do not all fit. Each row below gives its six cells in this order.
    const ControlId titles = gui.CreateListView(w, {20, 320, 360, 210},
                                                {{"Name", 100},
                                                 {"Priorit\xE4t", 60},
                                                 {"Pos.", 40},
                                                 {"StartOffset", 70},
                                                 {"EndOffset", 70},
                                                 {"ID", 100}});
    gui.AddRow(titles, {"Schrei nach Liebe", "5", "0", "0", "0", "abc123"}, std::nullopt);
    // The one row with a colour of its own and an empty last cell; the other two pass std::nullopt
    // in place of a colour.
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
    // Cut after the escape for the same reason as above: e is a hex digit, as is the b after \xDC
    // in the button before.
    Button(gui, w, {268, 580, 123, 25},
           "Schlie\xDF"
           "en",
           nullptr);
    return w;
}

WindowId BuildChooser(Gui& gui) {
    const WindowId w = Open(gui, "Tonvaro - Titelliste w\xE4hlen", 300, 90, WindowFrame::closeOnly);
    const ControlId list = gui.CreateDropDown(w, {10, 8, 280, 70});
    // Item 0 is the prompt, which is why the selection below is index 1, a real list.
    gui.SetItems(list, {"Titelliste ausw\xE4hlen oder 'Neu' dr\xFC"
                        "cken",
                        "Lieblingslieder"});
    gui.SelectItem(list, 1);
    (void)gui.CreateStaticText(w, {10, 38, 30, 17}, "Pfad:", TextAlign::left);
    const ControlId path =
        gui.CreateEdit(w, {40, 35, 210, 20}, "", EditStyle::readOnly, FieldContent::path);
    const std::string full = "/home/anna/Musik/Sammlungen/Achtziger/Lieblingslieder.dat";
    // The path is shortened for this very field, so the field has to be created, still empty,
    // before its text can be worked out.
    const std::string shown = gui.CompactPath(path, full);
    gui.SetText(path, shown);
    // The tooltip carries the full path only when the field shows a shortened one.
    gui.SetToolTip(path, shown == full ? "" : full);
    Button(gui, w, {255, 34, 35, 22}, "...", "ausgew\xE4hlte Titelliste \xE4ndern");
    Button(gui, w, {10, 60, 140, 25},
           "\xDC"
           "bernehmen",
           nullptr);
    Button(gui, w, {150, 60, 140, 25}, "Abbrechen", nullptr);
    return w;
}

WindowId BuildTitleDialog(Gui& gui) {
    const WindowId w = Open(gui, "Titel \xE4ndern", 290, 202, WindowFrame::closeAndMinimise);
    // Both helpers capture `gui` and `w` by reference and drop the new control's id, so they suit
    // only controls that are complete once created and must not outlive this function.
    const auto label = [&](Rect r, const char* text) {
        (void)gui.CreateStaticText(w, r, text, TextAlign::left);
    };
    const auto field = [&](Rect r, const char* text, EditStyle style, FieldContent content) {
        (void)gui.CreateEdit(w, r, text, style, content);
    };
    // The rows are 22 apart, with fields at 10, 32, 54 and so on up to 142, and each label sits 3
    // below the top of its field. A new row has to shift everything under it by 22.
    label({10, 13, 70, 17}, "Interpret:");
    field({80, 10, 200, 20}, "Die \xC4rzte", EditStyle::readOnly, FieldContent::text);
    label({10, 35, 70, 17}, "Titel:");
    field({80, 32, 200, 20}, "Schrei nach Liebe", EditStyle::plain, FieldContent::text);
    label({10, 57, 100, 17}, "Pfad:");
    // This field is 172 wide instead of 200 to make room for the button: it ends at 80 + 172 =
    // 252, where the button starts, and the button ends at 280 like the full fields. The portal
    // row is split the same way.
    field({80, 54, 172, 20}, "Musik/schrei.mp3", EditStyle::plain, FieldContent::path);
    Button(gui, w, {252, 53, 28, 22}, "...", nullptr);
    label({10, 79, 100, 17}, "ID:");
    field({80, 76, 200, 20}, "abc123", EditStyle::plain, FieldContent::text);
    label({10, 101, 100, 17}, "Portal:");
    const ControlId portals = gui.CreateDropDown(w, {80, 98, 172, 20});
    gui.SetItems(portals, {"YouTube", "Vimeo"});
    gui.SelectItem(portals, 0);
    Button(gui, w, {252, 97, 28, 22}, "->",
           "original Video im Browser \xF6"
           "ffnen");
    label({10, 123, 70, 17}, "StartOffset:");
    field({80, 120, 60, 20}, "1500", EditStyle::digitsOnly, FieldContent::text);
    label({160, 123, 70, 20}, "EndOffset:");
    field({220, 120, 60, 20}, "0", EditStyle::digitsOnly, FieldContent::text);
    label({10, 145, 70, 20}, "Lautst\xE4rke:");
    (void)gui.CreateSpinBox(w, {80, 142, 60, 20}, 0, 100, 75);
    label({160, 145, 70, 20}, "Priorit\xE4t:");
    (void)gui.CreateSpinBox(w, {220, 142, 60, 20}, 0, 100, 5);
    Button(gui, w, {10, 164, 80, 25}, "Pos. resetten", nullptr);
    Button(gui, w, {110, 164, 85, 25},
           "\xDC"
           "bernehmen",
           nullptr);
    Button(gui, w, {195, 164, 85, 25}, "Abbrechen", nullptr);
    return w;
}

WindowId BuildConfirmation(Gui& gui) {
    const WindowId w = Open(gui, "Tonvaro - Titel l\xF6schen", 200, 65, WindowFrame::titleOnly);
    const std::string question =
        "Soll der Titel 'Westerland' wirklich vom Interpreten 'Die \xC4rzte' gel\xF6scht werden?";
    // The size here is provisional. The text control must exist before TextWidth can measure the
    // question in it.
    const ControlId text = gui.CreateStaticText(w, {10, 10, 180, 18}, question, TextAlign::centred);
    // 200 is the least width; the 20 are the margins of 10 on either side of the text. A question
    // 380 wide gives a window of 400 and a text control of 380.
    const int width = std::max(200, gui.TextWidth(text, question) + 20);
    gui.SetClientSize(w, width, 65);
    gui.SetGeometry(text, {10, 10, width - 20, 18});
    // The two buttons lie symmetrically. At a width of 400 the first spans 50 + 40 = 90 to 190 and
    // the second 250 - 40 = 210 to 310, which leaves 90 on both sides. Each division truncates on
    // its own, so other widths can be off by a pixel or so.
    Button(gui, w, {width / 8 + width / 10, 30, width / 4, 25}, "Ja", nullptr);
    Button(gui, w, {5 * width / 8 - width / 10, 30, width / 4, 25}, "Nein", nullptr);
    return w;
}

}  // namespace tonvaro::sample
