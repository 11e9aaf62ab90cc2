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

// Refuses any input holding a character that Windows-1252 cannot store, so that typed and pasted
// text reaches the program unchanged.
class Windows1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace tonvaro::qt
