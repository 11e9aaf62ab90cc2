// What every window of the program shares: its number in the window table (0 while it is closed)
// and the GUI layer it is drawn on.
#pragma once

#include <string>
#include <string_view>

#include "gui/gui.h"

namespace tonvaro {

class WindowUnit {
  public:
    // A dialog names the window it belongs to: it opens as that window's dialog.
    explicit WindowUnit(tonvaro::Gui& gui, const WindowUnit* owner = nullptr)
        : gui_(gui), owner_(owner) {}
    WindowUnit(const WindowUnit&) = delete;
    WindowUnit& operator=(const WindowUnit&) = delete;

    [[nodiscard]] WindowId Id() const { return window_; }
    [[nodiscard]] bool IsOpen() const { return window_ != 0; }
    // Closes the window without anything else; its control numbers must not be used any more.
    void Close();
    // Shows the open window in its normal state and activates it.
    void BringForward();

  protected:
    ~WindowUnit() = default;
    [[nodiscard]] tonvaro::Gui& Gui() { return gui_; }
    // Creates the window, hidden; its controls follow.
    void Create(const WindowSpec& layout);
    // The same, centred on the screen, as every window but the main window opens.
    void CreateCentred(std::string title, int clientWidth, int clientHeight,
                       WindowFrame frame = WindowFrame::closeAndMinimise);
    // A control at fixed client geometry, so that layout tables read as tables.
    [[nodiscard]] ControlId Label(Rect rect, std::string_view text,
                                  TextAlign align = TextAlign::left);
    [[nodiscard]] ControlId Field(Rect rect, std::string_view text,
                                  EditStyle style = EditStyle::plain,
                                  FieldContent content = FieldContent::text);
    [[nodiscard]] ControlId Button(Rect rect, std::string_view text, std::string_view toolTip = {});
    // A static text, then the edit field that it labels for screen readers.
    [[nodiscard]] ControlId LabelledField(Rect labelRect, std::string_view label, Rect rect,
                                          std::string_view text, EditStyle style = EditStyle::plain,
                                          FieldContent content = FieldContent::text);

    WindowId window_ = 0;

  private:
    tonvaro::Gui& gui_;
    const WindowUnit* owner_;
};

}  // namespace tonvaro
