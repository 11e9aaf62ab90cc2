#pragma once

// The text boundary between the program's bytes and Qt's strings.

#include <QString>
#include <QValidator>

#include <string>
#include <string_view>

namespace tonvaro::qt {

[[nodiscard]] QString FromWindows1252(std::string_view text);

// Characters that Windows-1252 cannot hold become '?'.
[[nodiscard]] std::string ToWindows1252(const QString& text);

// A path's file-system bytes as the user sees them (UTF-8, or Windows-1252 where not valid).
[[nodiscard]] QString FromPathBytes(std::string_view path);

// The check of every text field's input, typed or pasted. It refuses control characters
// (a pasted line break would be shown as a blank but stored as a line break) and, for texts,
// every character that Windows-1252 cannot store, so that the program gets what the user sees.
// Path fields take any other character (their text is stored as UTF-8).
class TextFieldValidator : public QValidator {
  public:
    TextFieldValidator(QObject* parent, bool windows1252Only)
        : QValidator(parent), windows1252Only_(windows1252Only) {}
    State validate(QString& input, int& pos) const override;

  private:
    bool windows1252Only_;
};

}  // namespace tonvaro::qt
