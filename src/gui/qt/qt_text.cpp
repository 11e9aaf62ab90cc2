/*
 * Converts between the interface's Unicode strings and the program's Windows-1252 text, and keeps
 * characters out of text fields that such text cannot hold.
 */
#include "gui/qt/qt_text.h"

#include "core/text_encoding.h"

namespace tonvaro::qt {

QString FromWindows1252(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        // Every Windows-1252 code point lies in the Basic Multilingual Plane.
        result +=
            QChar(static_cast<char16_t>(Windows1252ToCodePoint(static_cast<unsigned char>(c))));
    }
    return result;
}

std::string ToWindows1252(const QString& text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const auto byte = c.isSurrogate() ? std::nullopt : CodePointToWindows1252(c.unicode());
        result += byte ? static_cast<char>(*byte) : '?';
    }
    return result;
}

QString FromPathBytes(std::string_view path) {
    const std::string shown = PathToUtf8(path);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

// Control characters are refused whatever windows1252Only_ says. Intermediate is never returned,
// so one bad character makes the line edit reject a whole paste.
QValidator::State TextFieldValidator::validate(QString& input, int& /*pos*/) const {
    for (QChar c : input) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        const bool storable = !c.isSurrogate() && CodePointToWindows1252(c.unicode());
        if (control || (windows1252Only_ && !storable)) {
            return Invalid;
        }
    }
    return Acceptable;
}

}  // namespace tonvaro::qt
