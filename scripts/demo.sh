#!/usr/bin/env bash
# demo.sh FOLDER: creates FOLDER as a working folder for the player, with a "Data.dat" that
# registers one title list, "demo.dat", of free music from Debian's packages asc-music (GPL-2+)
# and singularity-music (CC BY-SA 3.0). Both files are written exactly as the program writes
# them (Windows-1252, CR LF). The music stays where the packages put it; nothing is copied.
# Refuses to touch a FOLDER that exists, so changes made to the demo survive.
set -euo pipefail

[ $# -eq 1 ] || {
  echo "usage: $0 FOLDER" >&2
  exit 2
}
folder=$1
if [ -e "$folder" ]; then
  echo "demo: $folder exists already; left as it is" >&2
  exit 1
fi

asc=/usr/share/games/asc/music
singularity=/usr/share/games/singularity/music

# Lines of the preference-file dialect. Umlauts are the Windows-1252 bytes.
ae=$'\xE4'
AE=$'\xC4'
ue=$'\xFC'
line() { printf '%s\r\n' "$1"; }
comment() { line "; $1"; }
key() { line "$1 = $2"; }

# title NAME PATH ID VIDEO-SHARING-ID POSITION PRIORITY VOLUME: the ten keys of the next title of
# the current artist. Format is what the program computes: 2 for a file with content, else 0.
title() {
  number=$((number + 1))
  local format=0
  [ -s "$2" ] && format=2
  key "Titel$number" "$1"
  key "ID$number" "$3"
  key "VideoSharingID$number" "$4"
  key "Position$number" "$5"
  key "StartOffset$number" 0
  key "EndOffset$number" 0
  key "Priorit${ae}t$number" "$6"
  key "Format$number" "$format"
  key "Lautst${ae}rke$number" "$7"
  key "Path$number" "$2"
}
artist() {
  line "[$1]"
  number=0
}

# Ten titles, MaxPos 4 and lastPos 0: half of them start in the draw, and a title that has played
# goes back to position 9 (less with its Priorität) and waits until it has moved up to 4 again.
# The pieces of singularity-music carry a search on the second portal, so the video button is
# enabled for them and disabled for the others.
search() { printf '%s' "${1// /+}"; }
title_list() {
  comment "Titellist-Datei von Tonvaro"
  comment "Titelliste eines Musikspielers"
  comment "Version: RC 1"
  comment ""
  comment "Manuelle ${AE}nderungen werden nicht abgefangen!"
  comment "--------------------------------------------"
  line "[Optionen]"
  key WindowX -65535
  key WindowY -65535
  key MaxPos 4
  key lastPos 0
  key "Lautst${ae}rke Global" 70
  key "Lautst${ae}rke Einstellung" 1
  local who="Max McCracken"
  artist "$who"
  title "A New Journey" "$singularity/A New Journey.ogg" "$(search "$who A New Journey")" 2 0 0 80
  title "Awakening" "$singularity/Awakening.ogg" "$(search "$who Awakening")" 2 6 0 80
  title "Enemy Unknown" "$singularity/Enemy Unknown.ogg" "$(search "$who Enemy Unknown")" 2 3 50 80
  title "Media Threat" "$singularity/Media Threat.ogg" "$(search "$who Media Threat")" 2 8 0 80
  title "Nebula" "$singularity/Nebula.ogg" "$(search "$who Nebula")" 2 1 0 80
  title "Orbital Elevator" "$singularity/Orbital Elevator.ogg" \
    "$(search "$who Orbital Elevator")" 2 5 25 80
  title "Through Space" "$singularity/Through Space.ogg" "$(search "$who Through Space")" 2 4 0 80
  artist "Michael Kievernagel"
  title "Frontiers" "$asc/frontiers.mp3" "" 0 2 0 70
  title "Machine Wars" "$asc/machine_wars.mp3" "" 0 9 50 70
  title "Time to Strike" "$asc/time_to_strike.mp3" "" 0 7 0 70
}

program_data() {
  comment "Data-Datei von Tonvaro"
  comment "Programmdaten"
  comment "Version: RC 1"
  comment ""
  comment "Um ein weiteres Portal hinzu zu f${ue}gen:"
  comment "Die Gruppe setzt sich aus VideoSharingWebsite und einer"
  comment "fortlaufenden Nummer zusammen."
  comment "Der Key 'Name' wird zum Anzeigen genutzt."
  comment "Der Key 'URL' ist die URL, an welche die ID eines Titels angehangen"
  comment "wird, um die entsprechende Seite im Browser auf zu rufen. Sollte"
  comment "die ID mitten in der URL eingetragen werden m${ue}ssen, kann"
  comment "der Platzhalter '[ID]' verwendet werden (ohne Hochkomma)."
  comment "Der Key 'ID' kann eine beliebige Nummer sein. Nach eingabe"
  comment "darf diese aber nicht mehr ver${ae}ndert werden. Es"
  comment "muss eine Ganzzahl sein, darf aber nicht '0' sein."
  comment "--------------------------------------------------"
  line "[VideoSharingWebsite0]"
  key Name YouTube
  key URL "https://www.youtube.com/watch?v="
  key ID 1
  line "[VideoSharingWebsite1]"
  key Name "YouTube-Suche"
  key URL "https://www.youtube.com/results?search_query=[ID]"
  key ID 2
  line "[List0]"
  key Name "Demo: freie Musik aus Debian"
  key Path demo.dat
}

# Written next to the target and renamed into place, so an interrupted run leaves no half demo
# behind that a later run would keep.
parent=$(dirname -- "$folder")
mkdir -p -- "$parent"
staging=$(mktemp -d -- "$parent/.demo.XXXXXX")
trap 'rm -rf -- "$staging"' EXIT
title_list >"$staging/demo.dat"
program_data >"$staging/Data.dat"
chmod "$(printf %o $((0777 & ~0$(umask))))" "$staging"
mv -T -- "$staging" "$folder"
trap - EXIT
