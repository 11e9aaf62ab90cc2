// Files and folders dropped from the file manager: brought into the loaded title list by the
// importer, with a progress requester, and saved at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/title_list.h"
#include "gui/gui.h"
#include "import/music_import.h"
#include "ui/program_requests.h"

namespace tonvaro {

// Imports the files and folders into the loaded list while a progress requester counts the
// files (its cancel button keeps what was added so far), then saves the list when it got titles
// and tells in a message what was left out (files it cannot play, folders it cannot read). The
// selection references stay; refreshing the views is the caller's. Does nothing while no list
// is loaded.
//
// The walk and the reading of the files run on a thread of their own, so that the requester
// stays live and its cancel button acts at once, however long one folder or file takes; a file
// still being read then is left to its thread. `read` reads one file there (ReadMusicFile when
// empty; a test's stand-in may take its time).
using MusicFileReader = std::function<MusicFile(const std::string& path)>;
ImportReport ImportIntoLoadedList(Gui& gui, ProgramRequests& program, TitleList& list,
                                  const std::vector<std::string>& paths,
                                  const MusicFileReader& read = {});

}  // namespace tonvaro
