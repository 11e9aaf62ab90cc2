/*
 * Builds the German messages for a title list that could not be read or saved. Each message joins
 * fixed text, the quoted path and a reason chosen from the result code. The fixed parts and
 * reasons are converted from UTF-8 to Windows-1252 as they are joined, while the path is inserted
 * unchanged.
 */
#include "ui/list_file_messages.h"

#include "core/text_encoding.h"

namespace tonvaro {

namespace {

// The path must already be Windows-1252, since just the quotation marks are converted.
std::string Quoted(std::string_view path) {
    return Utf8ToWindows1252("„") + std::string(path) + Utf8ToWindows1252("“");
}

// Returns UTF-8, which the caller converts. The view points at a string literal, so it stays valid
// after the return. A successful result has no reason of its own and would get the general "cannot
// open" text.
std::string_view LoadReason(LoadResult result) {
    switch (result) {
        case LoadResult::notATitleList:
            return "sie ist keine Titelliste";
        case LoadResult::tooLarge:
            return "sie ist zu groß";
        case LoadResult::cannotOpen:
        case LoadResult::loaded:
            break;
    }
    return "sie lässt sich nicht öffnen";
}

// Works like LoadReason: both a failed creation and a failed write end in the general text after
// the switch.
std::string_view SaveReason(SaveResult result) {
    switch (result) {
        case SaveResult::refused:
            return "die Datei ist keine Titelliste, die das Programm lesen konnte, und bleibt, wie "
                   "sie ist";
        case SaveResult::tooLarge:
            return "sie wäre zu groß";
        case SaveResult::cannotCreate:
        case SaveResult::writeFailed:
        case SaveResult::saved:
            break;
    }
    return "die Datei lässt sich nicht schreiben";
}

}  // namespace

// The caption is built on the first call and lives until the program ends, so callers may keep the
// reference. It is plain ASCII and needs no conversion.
const std::string& ListFileCaption() {
    static const std::string caption = "Tonvaro - Titelliste";
    return caption;
}

std::string UnreadableListText(std::string_view path, LoadResult result) {
    return Utf8ToWindows1252("Die Titelliste ") + Quoted(path) +
           Utf8ToWindows1252(" lässt sich nicht lesen: ") + Utf8ToWindows1252(LoadReason(result)) +
           Utf8ToWindows1252(
               ". Sie wird leer geöffnet, und Änderungen an ihr werden nicht "
               "gespeichert, damit die Datei bleibt, wie sie ist.");
}

std::string UnsavedListText(std::string_view path, SaveResult result) {
    return Utf8ToWindows1252("Die Titelliste ") + Quoted(path) +
           Utf8ToWindows1252(" wurde nicht gespeichert: ") + Utf8ToWindows1252(SaveReason(result)) +
           Utf8ToWindows1252(". Die Änderungen an ihr gehen verloren.");
}

}  // namespace tonvaro
