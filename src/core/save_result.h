// The outcome of writing one of the data files.
#pragma once

namespace tonvaro {

enum class SaveResult {
    Saved = 0,
    CannotCreate = 1,  // the file keeps its old content
    WriteFailed = 2,   // the file keeps its old content
    Refused = 3,       // the path holds something that is not a file of this kind; it stays
};

}  // namespace tonvaro
