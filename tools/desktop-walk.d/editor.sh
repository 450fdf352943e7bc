# The desktop walk's rows of the editor (vantorel): its main window and where its list, workbench, menus and
# toolbar buttons are, the actions a row names (act), what must hold after every row (settled), and the
# rows themselves: boxes opened and answered every way, saving and the file dialogs, the Send-To items,
# printing, running a script, the window manager's moves, the clipboard and the PRIMARY selection, and the
# scripts it makes staying private. The wizard's rows are in wizard.sh.
#
# Sourced by tools/desktop-walk: see session.sh for the variables the rows use; program and scripts are
# the installed program folder and its Scripts folder, tools_dir the folder of the walk. The script the
# workbench holds is named in work/selected ("ROW NAME").
# shellcheck shell=bash

# ---- the editor's window and the places in it --------------------------------------------------------------

editor_title="Penvaro"
app_title="Vostrelin's FTP Vantorel"
editor() { visible_window "$editor_title"; }

# Sets X Y WIDTH HEIGHT to the editor's window.
editor_place() {
  local id
  id=$(window_named "$editor_title")
  [[ -n $id ]] || fail "the editor's window is not shown"
  geometry "$id"
}

# The toolbar's buttons (their centres from the window's left edge) and the menu bar's titles.
declare -A tool_x=([new]=242 [save]=273 [saveas]=303 [remove]=333 [log]=363 [print]=393 [help]=423
  [syntax]=453 [execute]=490 [close]=526)
declare -A menu_x=([file]=18 [edit]=46 [view]=79 [tools]=117 [power]=158 [help]=197)
tool_y=57 menu_y=31

# The list's row N and the workbench, in screen coordinates.
list_row() {
  editor_place
  echo $((X + 40)) $((Y + 84 + 16 * ($1 - 1)))
}
list_area() {
  editor_place
  echo $((X + 8)) $((Y + 76)) 100 $((HEIGHT - 110))
}

# The list holds the folder's scripts in name order: the row that shows the script NAME, and the script
# that row N shows.
row_of() {
  ls "$scripts" | grep '\.ftp$' | grep -nxF "$1" | cut -d: -f1
}
script_at() {
  ls "$scripts" | grep '\.ftp$' | sed -n "$1p"
}

# The top of the workbench, where a newly loaded text shows first.
workbench_top() {
  editor_place
  pixels $((X + 120)) $((Y + 80)) 300 14
}

# The visible top-level windows other than the editor's main window, one "id title" a line.
other_windows() { shown_windows_but "*$editor_title*"; }
no_other_window() { [[ -z $(other_windows) ]]; }
some_other_window() { [[ -n $(other_windows) ]]; }

# Whether a window title is that of a box that reports a failure.
error_title() { [[ $1 == Error* || $1 == "$app_title" ]]; }

# Does what an action word says: tool:NAME clicks a toolbar button, keys:K1,K2 presses keys in turn on the
# editor, menu:MENU:ROW clicks a menu title and then its ROWth item, newmenu:ROW clicks the toolbar's New and
# then the ROWth item of its menu.
act() {
  local how=${1%%:*} what=${1#*:} key
  editor_place
  case $how in
    tool) click $((X + tool_x[$what])) $((Y + tool_y)) ;;
    newmenu)
      # The toolbar's New opens its menu under it: 1 is Scripting Wizard, 2 Default.
      click $((X + tool_x[new])) $((Y + tool_y))
      click $((X + 266)) $((Y + 64 + 17 * what))
      ;;
    keys)
      for key in ${what//,/ }; do
        xdotool key --clearmodifiers "$key"
      done
      ;;
    menu)
      click $((X + menu_x[${what%%:*}])) $((Y + menu_y))
      click $((X + menu_x[${what%%:*}] + 30)) $((Y + 52 + 17 * (${what#*:} - 1)))
      ;;
    *) fail "no action $1" ;;
  esac
}

# Waits for a box whose title matches the pattern to show (failing on any other box, an error box first of all), prints
# its id and sets X Y WIDTH HEIGHT to its place.
expect_box() {
  local title=$1 id name
  wait_for "a box \"$title\"" some_other_window
  read -r id name < <(other_windows | head -1)
  # shellcheck disable=SC2053
  error_title "$name" && [[ $name != $title ]] && fail "an error box showed instead of \"$title\""
  # shellcheck disable=SC2053
  [[ $name == $title ]] || fail "a box \"$name\" showed instead of \"$title\""
  geometry "$id"
  box_id=$id
}

# ---- what is checked after each step -----------------------------------------------------------------------

# The pointer passes over the list with no button held: nothing in the list changes and no box shows.
pointer_selects_nothing() {
  local before after x y w h
  read -r x y w h < <(list_area)
  before=$(pixels "$x" "$y" "$w" "$h")
  xdotool mousemove --sync $((x + 30)) $((y + 6))
  xdotool mousemove --sync $((x + 30)) $((y + 40))
  xdotool mousemove --sync $((x + 60)) $((y + h / 2))
  xdotool mousemove --sync $((x + w + 250)) $((y + h / 2))
  # A loaded script repaints the workbench and a question shows: a capture after the X server has
  # answered every request sees either.
  xdotool getmouselocation > /dev/null
  after=$(pixels "$x" "$y" "$w" "$h")
  [[ $before == "$after" ]] || fail "the list changed as the pointer passed over it with no button held"
  no_other_window || fail "a box showed as the pointer passed over the list: $(other_windows)"
}

# A line typed into the workbench and saved with the keyboard reaches the script's file.
typed_key_arrives() {
  local file=$1 mark="; typed after $step_name"
  xdotool key --clearmodifiers ctrl+Home
  xdotool type --delay 20 "$mark"
  xdotool key --clearmodifiers Return alt+f s
  has_line() { grep -qF -- "$mark" "$file"; }
  wait_for "the typed line \"$mark\" in $(basename "$file")" has_line
}

# A click on the other script of the list loads it: the click is taken at once, by the list.
click_arrives() {
  local row other before
  row=$(cut -d' ' -f1 "$work/selected")
  other=$((row == 1 ? 2 : 1))
  editor_place
  before=$(workbench_top)
  workbench_changed() { [[ $(workbench_top) != "$before" ]]; }
  read -r x y < <(list_row "$other")
  click "$x" "$y"
  wait_for "the clicked script in the workbench" workbench_changed
  click $((X + 400)) $((Y + 200))
  echo "$other $(script_at "$other")" > "$work/selected"
}

# What holds after every step: only the editor's window shows, the pointer selects nothing in the list,
# and (with a script selected) typed keys reach the workbench and a click in the list loads a script.
settled() {
  local id name
  if read -r id name < <(other_windows); then
    error_title "$name" && fail "an error box showed: \"$name\""
    fail "a window was left open: \"$name\""
  fi
  pointer_selects_nothing
  if [[ -s $work/selected ]]; then
    typed_key_arrives "$scripts/$(cut -d' ' -f2 "$work/selected")"
    click_arrives
  fi
}

# ---- the rows ----------------------------------------------------------------------------------------------

start_editor() {
  rm -f "$work/selected"
  xdotool mousemove 1279 1023
  start_program vantorel "$program/vantorel"
  [[ -n $(window_named "$editor_title") ]] || fail "the editor's window did not show"
  # (Looked up anew each time: a window of an editor that was just ended may still be listed.)
  editor_has_icon() { has_icon "$(editor)"; }
  wait_for "the program's icon on the editor's window" editor_has_icon
  xdotool windowactivate --sync "$(editor)" 2> /dev/null || xdotool windowfocus --sync "$(editor)"
}

# Clicks the script in the list's row N (another than the one shown) and waits for it in the workbench:
# the top of the workbench shows text, and other text than before.
select_script() {
  local row=$1 file=$2 x y before
  editor_place
  before=$(workbench_top)
  read -r x y < <(list_row "$row")
  click "$x" "$y"
  loaded() {
    editor_place
    ! blank $((X + 120)) $((Y + 80)) 300 14 && [[ $(workbench_top) != "$before" ]]
  }
  wait_for "$file in the workbench" loaded
  # The workbench takes the keys from here on.
  click $((X + 400)) $((Y + 200))
  echo "$row $file" > "$work/selected"
}

# An action that opens a box, answered as the answer word says.
box() {
  local action=$1 title=$2 how=$3
  act "$action"
  expect_box "$title"
  shot "$step_number-$step_name"
  answer "$how"
  settled
}

# View > log on a script that has not run: the editor says there is no log.
no_log() {
  rm -f "$scripts"/*.History.txt
  box "$1" Information "$2"
}

# An action that opens nothing; the editor must still answer as before.
quiet() {
  act "$1"
  settled
}

# Types a line into the workbench, leaves it unsaved and clicks the other script in the list: the editor
# asks whether to save, the question is answered as the answer word says; a Yes keeps the line in the
# script it was typed into, a No drops it.
changed_question() {
  local how=$1 keep=$2 file row
  file="$scripts/$(cut -d' ' -f2 "$work/selected")"
  row=$(($(cut -d' ' -f1 "$work/selected") == 1 ? 2 : 1))
  xdotool key --clearmodifiers ctrl+Home
  xdotool type --delay 20 "; unsaved at $step_name"
  xdotool key --clearmodifiers Return
  local x y typed
  editor_place
  typed=$(workbench_top)
  read -r x y < <(list_row "$row")
  click "$x" "$y"
  expect_box Confirmation
  shot "$step_number-$step_name"
  answer "$how"
  # The script is saved (or not) once the question has closed, before the clicked one is loaded.
  saved() { grep -qF "; unsaved at $step_name" "$file"; }
  [[ $keep != yes ]] || wait_for "Yes to save the changed script" saved
  local name
  name=$(script_at "$row")
  # The clicked script is loaded: the top of the workbench no longer shows the typed line.
  shows_clicked() { [[ $(workbench_top) != "$typed" ]]; }
  wait_for "the clicked script $name loaded" shows_clicked
  if [[ $keep != yes ]] && saved; then
    fail "No saved the changed script"
  fi
  pointer_selects_nothing
  editor_place
  click $((X + 400)) $((Y + 200))
  echo "$row $name" > "$work/selected"
  settled
}

# A file dialog opened by the action, answered by typing a name and Return; the file must appear. A
# fifth word, ROW:NAME, is the script the workbench holds from then on.
save_dialog() {
  local action=$1 title=$2 name=$3 made=$4 now=${5:-}
  act "$action"
  expect_box "$title"
  type_into_box "$name"
  shot "$step_number-$step_name"
  answer key:Return
  wait_for "$made" test -e "$made"
  # A program is built behind a "Working..." window, which closes once it is done.
  wait_for "every other window to close" no_other_window
  # ROW may be "auto": the row the list shows the new script in.
  [[ $now != auto:* ]] || now="$(row_of "${now#auto:}"):${now#auto:}"
  [[ -z $now ]] || echo "${now/:/ }" > "$work/selected"
  settled
}

# The Save As dialog's file list, reached with Shift+Tab from the name field, shows that it has the
# keyboard: a focus mark on its current item (the first while none is selected). Escape cancels.
save_as_list_focus() {
  act tool:saveas
  expect_box "Save As"
  box_keyboard
  # The list and the label above it, clear of the name field's caret.
  list_face() { pixels $((X + 14)) $((Y + 30)) 400 170; }
  shot "$step_number-$step_name-name"
  local before
  before=$(list_face)
  xdotool key --clearmodifiers shift+Tab
  marked() { [[ $(list_face) != "$before" ]]; }
  wait_for "the focus mark in the file list" marked
  shot "$step_number-$step_name"
  answer key:Escape
  settled
}

# The sections of tools/open-with's listing (TYPE SECTION: ID;ID;...) that name the walk's Send-To item,
# each after a blank, equal to the argument.
sendto_id="vantorel-sendto-Skyloft-Walk item.desktop"
open_with_offers() {
  local line found=""
  while IFS= read -r line; do
    [[ ";${line#*: };" != *";$sendto_id;"* ]] || { line=${line#* }; found+=" ${line%%:*}"; }
  done < "$work/open-with.txt"
  [[ $found == "$1" ]]
}

# Power > Add: the question for a script without parameters answered Yes, a description typed into the
# Send-To window and OK: the item's desktop entry and its program are made; Add again says the item is
# already active.
send_to_add() {
  local how=$1 entry="$XDG_DATA_HOME/applications/vantorel-sendto/Skyloft/Walk item.desktop"
  local applications="$XDG_DATA_HOME/applications"
  # A file manager's "Open With", running from before the Add, for a file of no known kind and a picture.
  # The items' folder is there already, as after an earlier item, so that nothing but what the editor
  # does tells Open With of the new one.
  mkdir -p "$(dirname "$entry")"
  start_program open-with "$tools_dir/open-with" "$work/open-with.txt" application/octet-stream image/png
  wait_for "Open With's first listing" test -s "$work/open-with.txt"
  pid=$(< "$work/vantorel.pid")
  act keys:alt+p,a
  expect_box Confirmation
  answer button:1/2
  expect_box CreateASendTo
  type_into_box "Walk item"
  shot "$step_number-$step_name"
  answer "$how"
  wait_for "the Send-To item" test -e "$entry"
  wait_for "the Send-To item's program" test -x "$program/Walk item"
  wait_for "every other window to close" no_other_window
  grep -q '^Exec=.*Walk item' "$entry" || fail "the Send-To item does not start its program"
  # Open With offers the item at once, among the other applications only: never as the default nor as a
  # recommended or related opener, so that no file opens with it unless the user picks it; the same once
  # the desktop's cache is rebuilt (the editor's PATH has no cache tool; a package install or Tools >
  # Apply runs it).
  wait_for "Open With offering the item as an explicit choice" open_with_offers " other other"
  update-desktop-database "$applications"
  grep -q "^application/octet-stream=.*$sendto_id" "$applications/mimeinfo.cache" ||
    fail "the rebuilt cache does not list the item for every file"
  reread() { [[ $work/open-with.txt -nt $applications/mimeinfo.cache ]]; }
  wait_for "Open With reading the rebuilt cache" reread
  open_with_offers " other other" || fail "Open With offers the item as: $(grep -F "$sendto_id" "$work/open-with.txt")"
  cp "$work/selected" "$work/sendto-script"
  # Before anything else is selected: the same script again.
  act keys:alt+p,a
  expect_box Error
  shot "$step_number-$step_name-again"
  answer key:Return
  settled
}

# Power > Remove on the item's script, answered Yes: the item and its program are gone.
send_to_remove() {
  local entry="$XDG_DATA_HOME/applications/vantorel-sendto/Skyloft/Walk item.desktop" row file
  # The script the item was made for, selected again if the walk has moved on.
  read -r row file < "$work/sendto-script"
  cmp -s "$work/sendto-script" "$work/selected" || select_script "$row" "$file"
  act keys:alt+p,r
  expect_box Confirmation
  shot "$step_number-$step_name"
  answer "$1"
  wait_for "the Send-To item to go" test ! -e "$entry"
  [[ ! -e "$program/Walk item" ]] || fail "the Send-To item's program is left behind"
  if [[ -s $work/open-with.pid ]] && ! ended open-with; then
    wait_for "Open With no longer offering the item" open_with_offers ""
    kill_program open-with
  fi
  settled
}

# A line typed into the workbench and saved with the toolbar's Save button reaches the script's file.
save_button() {
  local file mark="; saved by the button at $step_name"
  file="$scripts/$(cut -d' ' -f2 "$work/selected")"
  xdotool key --clearmodifiers ctrl+Home
  xdotool type --delay 20 "$mark"
  xdotool key --clearmodifiers Return
  act tool:save
  has_mark() { grep -qF -- "$mark" "$file"; }
  wait_for "the typed line in $(basename "$file")" has_mark
  shot "$step_number-$step_name"
  settled
}

# Edit > Select All and Cut empty the workbench, Paste brings the text back: saved, the script is as it
# was. Edit > Copy and a Paste at the end double it: saved, its first line shows twice.
edit_clipboard() {
  local file before top
  file="$scripts/$(cut -d' ' -f2 "$work/selected")"
  cp "$file" "$work/before-edit"
  top=$(workbench_top)
  act keys:alt+e,a
  act keys:alt+e,t
  cut_away() {
    editor_place
    blank $((X + 120)) $((Y + 80)) 300 14
  }
  wait_for "the workbench emptied by Cut" cut_away
  act keys:alt+e,p
  back() { [[ $(workbench_top) == "$top" ]]; }
  wait_for "the text back from Paste" back
  act keys:alt+f,s
  same() { cmp -s "$file" "$work/before-edit"; }
  wait_for "the script saved as it was after Cut and Paste" same
  act keys:alt+e,a
  act keys:alt+e,c
  xdotool key --clearmodifiers ctrl+End
  act keys:alt+e,p
  act keys:alt+f,s
  local first
  first=$(head -1 "$work/before-edit")
  doubled() { (($(grep -cxF -- "$first" "$file") == 2)); }
  wait_for "the script's first line twice after Copy and Paste" doubled
  shot "$step_number-$step_name"
  settled
}

# Selects alpha.ftp unless the workbench holds it; then does what the rest of the words say, if any.
on_alpha() {
  [[ $(cut -d' ' -f2 "$work/selected" 2> /dev/null) == alpha.ftp ]] || select_script "$(row_of alpha.ftp)" alpha.ftp
  (($# == 0)) || "$@"
}

# Tools > Execute or the toolbar's button: the runner's window shows, the script runs (its LOCAL-MD makes
# a folder in the working folder) and the runner ends by itself, leaving the run's log beside the script.
execute_script() {
  local log="$scripts/alpha.History.txt" made="$work/made by alpha"
  on_alpha
  rm -rf "$log" "$made"
  act "$1"
  local runner
  runner=$(window_named "^$runner_title\$")
  [[ -n $runner ]] || fail "the runner's window did not show"
  shot "$step_number-$step_name"
  runner_gone() { [[ -z $(visible_window "^$runner_title\$") ]]; }
  wait_for "the runner to end" runner_gone
  # With no window manager nobody gives the keyboard back once the runner's window has gone: a person
  # clicks the editor's workbench. A window manager gives it back to the editor by itself.
  if [[ $wm == bare ]]; then
    editor_place
    click $((X + 400)) $((Y + 200))
  fi
  wait_for "the run's log beside the script" test -s "$log"
  [[ -d $made ]] || fail "the script's LOCAL-MD made no folder \"made by alpha\""
  grep -q "made by alpha" "$log" || fail "the log does not tell of the script's line"
  settled
}

# File > New > Default (or the toolbar's New menu): the workbench shows the default script, which is no
# file yet. Saved with the toolbar's button, the editor asks for its name: the file holds the script.
new_default() {
  local before name=$2
  before=$(workbench_top)
  act "$1"
  changed_top() { [[ $(workbench_top) != "$before" ]]; }
  wait_for "the default script in the workbench" changed_top
  act tool:save
  expect_box "Save As"
  type_into_box "$name"
  shot "$step_number-$step_name"
  answer key:Return
  wait_for "$name.ftp" test -s "$scripts/$name.ftp"
  grep -qi "CONNECT\|HOST" "$scripts/$name.ftp" || fail "$name.ftp does not hold the default script"
  echo "$(row_of "$name.ftp") $name.ftp" > "$work/selected"
  settled
}

# The print dialog answered with its OK button: the script goes into a PDF file in the documents folder.
print_to_pdf() {
  local how=$1 before
  # The document's file is made (empty) when the job begins, before the progress window shows; only a
  # finished document (cairo writes its end mark last) says that the job, and its window, are ending.
  finished_pdfs() {
    local file count=0
    while IFS= read -r -d '' file; do
      tail -c 16 "$file" | grep -q '%%EOF' && count=$((count + 1))
    done < <(find "$HOME" -name '*.pdf' -print0)
    echo "$count"
  }
  before=$(finished_pdfs)
  act tool:print
  expect_box Print
  shot "$step_number-$step_name"
  case $how in
    mouse) answer at:232,162 ;;
    keys) answer key:Return ;;
  esac
  more_pdf() { (($(finished_pdfs) > before)); }
  wait_for "a PDF file of the script" more_pdf
  # The progress window shows while the pages are written.
  wait_for "the print progress window to close" no_other_window
  settled
}

# The window's own caption buttons and the window manager: after each change the window is laid out
# (its workbench is not blank) and takes a click in its list.
caption_button() {
  editor_place
  local at=$((X + WIDTH - $1))
  click "$at" $((Y + 11))
}
laid_out() {
  editor_place
  ! blank $((X + 4)) $((Y + 40)) $((WIDTH - 8)) $((HEIGHT - 60))
}
size_is() {
  editor_place
  [[ "$WIDTH $HEIGHT" == "$1" ]]
}
size_not() {
  editor_place
  [[ "$WIDTH $HEIGHT" != "$1" ]]
}
window_state() {
  local what=$1 size
  editor_place
  size="$WIDTH $HEIGHT"
  case $what in
    frame)
      # Dragged as a hand drags, a pixel at a time, until the window follows (a window manager takes the
      # drag over only once the program has seen the press, later on a loaded machine).
      xdotool mousemove --sync $((X + WIDTH - 2)) $((Y + HEIGHT - 2)) mousedown 1
      local step
      for step in $(seq 1 40); do
        xdotool mousemove --sync $((X + WIDTH - 2 + step)) $((Y + HEIGHT - 2 + step * 3 / 4))
        size_not "$size" && break
      done
      xdotool mousemove --sync $((X + WIDTH + 40)) $((Y + HEIGHT + 30)) mouseup 1
      wait_for "the window to grow by its frame" size_not "$size"
      ;;
    wm-size)
      xdotool windowsize "$(editor)" $((WIDTH - 40)) $((HEIGHT - 30))
      wait_for "the window to take the new size" size_not "$size"
      ;;
    maximise)
      caption_button 34
      wait_for "the window to fill the screen" size_not "$size"
      shot "$step_number-$step_name-maximised"
      caption_button 34
      wait_for "the window to come back" size_is "$size"
      ;;
    wm-maximise)
      wmctrl -i -r "$(editor)" -b add,maximized_vert,maximized_horz
      wait_for "the window to fill the screen" size_not "$size"
      shot "$step_number-$step_name-maximised"
      wmctrl -i -r "$(editor)" -b remove,maximized_vert,maximized_horz
      wait_for "the window to come back" size_is "$size"
      ;;
    minimise)
      local id
      id=$(editor)
      caption_button 50
      # A window manager takes the window off the screen and gives it back on request; the bare server
      # has nobody to minimise to, so the window stays as it is (and must still take clicks).
      if [[ $wm != bare ]]; then
        unmapped() { [[ -z $(visible_window "$editor_title") ]]; }
        wait_for "the window to be minimised" unmapped
        wmctrl -i -a "$id"
        [[ -n $(window_named "$editor_title") ]] || fail "the window did not come back"
      fi
      ;;
  esac
  wait_for "the window laid out" laid_out
  shot "$step_number-$step_name"
  local row
  row=$(cut -d' ' -f1 "$work/selected")
  row=$((row == 1 ? 2 : 1))
  select_script "$row" "$(script_at "$row")"
  settled
}

# Alt+Tab away to another program's window and back, then typing: the keys reach the workbench (and no
# menu of the editor opens from the Alt that the window manager took).
alt_tab() {
  local editor_id other_id
  editor_id=$(editor)
  start_program xlogo "$(command -v xlogo)" -geometry 200x200+10+10
  other_id=$(window_named '^xlogo$')
  [[ -n $other_id ]] || fail "the other program's window did not show"
  xdotool windowactivate --sync "$other_id"
  xdotool key --clearmodifiers alt+Tab
  wait_for "Alt+Tab to bring the editor to the front" active_is "$editor_id"
  xdotool key --clearmodifiers alt+Tab
  wait_for "Alt+Tab to go to the other program" active_is "$other_id"
  xdotool key --clearmodifiers alt+Tab
  wait_for "Alt+Tab to come back to the editor" active_is "$editor_id"
  shot "$step_number-$step_name"
  kill_program xlogo
  pid=$(< "$work/vantorel.pid")
  settled
}

# Maximised, ended and started again: the window comes back maximised where the screen shows it, and a
# menu opened from its title by the mouse drops down under the title (its item is where a person clicks
# it). Restored by its caption button, the window takes its size from before.
maximised_start() {
  local size maximised
  editor_place
  size="$WIDTH $HEIGHT"
  caption_button 34
  wait_for "the window to fill the screen" size_not "$size"
  wait_for "the window laid out" laid_out
  editor_place
  maximised="$WIDTH $HEIGHT"
  act keys:alt+f,e
  expect_end vantorel
  start_editor
  wait_for "the window maximised again" size_is "$maximised"
  wait_for "the window laid out" laid_out
  box menu:tools:2 Information key:Return
  caption_button 34
  wait_for "the window to come back" size_is "$size"
  wait_for "the window laid out" laid_out
  shot "$step_number-$step_name"
  settled
}

# The window manager's close while the toolbar's New menu is open: the editor ends, nothing stays.
wm_close_in_menu() {
  act tool:new
  shot "$step_number-$step_name"
  wmctrl -i -c "$(editor)"
  expect_end vantorel
  nothing_left() { [[ -z $(find_windows --onlyvisible --pid "$pid" '.') ]]; }
  wait_for "every window of the editor to go" nothing_left
  start_editor
}

# File > Exit (or the toolbar's close button): the editor ends with status 0; started again, it shows its
# window.
exit_and_start() {
  act "${1:-keys:alt+f,e}"
  expect_end vantorel
  start_editor
  wait_for "the window laid out" laid_out
  shot "$step_number-$step_name"
}

# A click on the main window while a box is open: the box stays above it, unchanged, and still answers.
click_behind_box() {
  act keys:alt+t,s
  expect_box Information
  local before
  before=$(pixels "$X" "$Y" "$WIDTH" "$HEIGHT")
  editor_place
  click $((X + 400)) $((Y + HEIGHT - 60))
  local x=$X y=$Y w=$WIDTH h=$HEIGHT
  geometry "$box_id"
  xdotool getmouselocation > /dev/null
  [[ $(pixels "$X" "$Y" "$WIDTH" "$HEIGHT") == "$before" ]] || fail "the box did not stay seen above the window"
  shot "$step_number-$step_name"
  xdotool windowfocus --sync "$box_id" 2> /dev/null || true
  answer key:Return
  : "$x $y $w $h"
  settled
}

# File > Exit at the end of the walk: the editor ends with status 0 and a clean output.
exit_editor() {
  act keys:alt+f,e
  expect_end vantorel
}

# X's PRIMARY selection between the workbench and another program (xsel, which reads and offers it as a
# middle click does elsewhere): the workbench's first line selected with a drag is what the other program
# pastes; the line the other program selects is what a middle click at the workbench's first line puts
# there, and File > Save keeps it.
primary_selection() {
  local file first put="; put here from another program's selection"
  file="$scripts/$(cut -d' ' -f2 "$work/selected")"
  first=$(head -1 "$file" | tr -d '\r')
  editor_place
  xdotool mousemove --sync $((X + 117)) $((Y + 80)) mousedown 1 mousemove --sync $((X + 580)) $((Y + 80)) mouseup 1
  offered() { [[ $(xsel --primary --output 2> /dev/null) == "$first" ]]; }
  wait_for "the workbench's first line in the other program's paste" offered
  shot "$step_number-$step_name"
  printf '%s\n' "$put" > "$work/put.txt"
  # (A program started in the background reads nothing: its input is given inside the command.)
  # shellcheck disable=SC2016
  start_program xsel /bin/bash -c 'exec "$0" --primary --input --nodetach < "$1"' "$(command -v xsel)" "$work/put.txt"
  pid=$(< "$work/vantorel.pid")
  owned() { [[ $(xsel --primary --output 2> /dev/null) == "$put" ]]; }
  wait_for "the other program's selection" owned
  xdotool mousemove --sync $((X + 117)) $((Y + 80)) click 2
  xdotool key --clearmodifiers alt+f s
  pasted() { [[ $(head -2 "$file" | tr -d '\r') == "$put"$'\n'"$first" ]]; }
  wait_for "the middle click's paste saved at the top of $(basename "$file")" pasted
  kill_program xsel
  settled
}

# Starts the editor anew a few times and clicks a script at once: each click must load it without a
# further event.
clicks_at_once() {
  local try
  for try in 1 2 3 4 5; do
    kill_program vantorel
    step_seconds=$walk_seconds start_editor
    nudge_after_click=0 select_script 1 alpha.ftp
  done
  kill_program vantorel
  step_seconds=$walk_seconds start_editor
}

# ---- the scripts it makes are private, the help viewer, a press that activates -----------------------------

# Whether another account than this one can read the file: as root through setpriv as "nobody", with the
# folders above the file opened to others for the look (so that only the file's own mode can stop it);
# the folders get their modes back. Without root there is no other account to ask: true.
others_read() {
  local file=$1 folder modes=() folders=() i status=1
  ((EUID == 0)) || return 1
  if ! command -v setpriv > /dev/null || ! id nobody > /dev/null 2>&1; then
    fail "setpriv or the user nobody is missing"
  fi
  folder=$(dirname "$file")
  while [[ $folder != / ]]; do
    folders+=("$folder")
    modes+=("$(stat -c %a "$folder")")
    folder=$(dirname "$folder")
  done
  for folder in "${folders[@]}"; do chmod o+x "$folder"; done
  setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups cat "$file" > /dev/null 2>&1 && status=0
  for i in "${!folders[@]}"; do chmod "${modes[$i]}" "${folders[$i]}"; done
  return "$status"
}

# A script the editor made is its owner's alone (mode 0600), and no other account reads it.
private_script() {
  [[ $(stat -c %a "$1") == 600 ]] || fail "$(basename "$1") has the mode $(stat -c %a "$1"), not 600"
  ! others_read "$1" || fail "another account reads $(basename "$1")"
}

# The scripts the walk's editor rows made (Save As, New > Default, the wizard) are private; the scripts
# that were there before the editor kept their modes through every save, and stay readable by others.
scripts_private() {
  local name
  for name in gamma.ftp zeta.ftp delta.ftp epsilon.ftp walk-wizard-finish-click.ftp; do
    [[ -e $scripts/$name ]] || fail "the walk made no $name"
    private_script "$scripts/$name"
  done
  [[ $(stat -c %a "$scripts/alpha.ftp") == 644 ]] || fail "alpha.ftp lost its mode 644 on saving"
  if ((EUID == 0)); then
    others_read "$scripts/alpha.ftp" || fail "no other account reads even alpha.ftp (mode 644): the look itself is broken"
  fi
  settled
}

# A program folder without a "Scripts" folder: the editor started from it makes one that its user alone
# may enter (mode 0700), and ends by File > Exit.
fresh_scripts_folder() {
  local fresh="$work/fresh programs"
  rm -rf "$fresh"
  cp -a "$work/installed programs" "$fresh"
  rm -rf "$fresh/bin/Scripts"
  start_program vantorel "$fresh/bin/vantorel"
  [[ -n $(window_named "$editor_title") ]] || fail "the editor's window did not show"
  [[ $(stat -c %a "$fresh/bin/Scripts" 2> /dev/null) == 700 ]] ||
    fail "the Scripts folder the editor made has the mode $(stat -c %a "$fresh/bin/Scripts" 2> /dev/null)"
  xdotool windowactivate --sync "$(editor)" 2> /dev/null || xdotool windowfocus --sync "$(editor)"
  shot "$step_number-$step_name"
  act keys:alt+f,e
  expect_end vantorel
}

# The help viewer shows the reference's lines whole: it opens wide enough, so that its horizontal bar has
# nothing to scroll to (the text stays where it is when the bar's right arrow is clicked).
help_whole() {
  act tool:help
  expect_box "*/Scripts.txt"
  ((WIDTH > 640)) || fail "the viewer is no wider than before ($WIDTH pixels)"
  local before
  before=$(pixels $((X + 8)) $((Y + 30)) $((WIDTH - 40)) $((HEIGHT - 110)))
  xdotool mousemove --sync $((X + WIDTH - 30)) $((Y + HEIGHT - 55)) click --repeat 5 --delay 50 1
  xdotool getmouselocation > /dev/null
  [[ $(pixels $((X + 8)) $((Y + 30)) $((WIDTH - 40)) $((HEIGHT - 110))) == "$before" ]] ||
    fail "the viewer scrolled sideways: some line is not shown whole"
  shot "$step_number-$step_name"
  answer close
  settled
}

# The toolbar's New pressed while another program's window is active: the press that activates the
# editor opens the drop-down menu and draws the button pressed (its top edge dark) while the menu is open.
new_pressed_first() {
  start_program xlogo "$(command -v xlogo)" -geometry 120x120+1100+20
  local other
  other=$(window_named '^xlogo$')
  [[ -n $other ]] || fail "the other program's window did not show"
  xdotool windowactivate --sync "$other" 2> /dev/null || xdotool windowfocus --sync "$other"
  pid=$(< "$work/vantorel.pid")
  editor_place
  click $((X + tool_x[new])) $((Y + tool_y))
  pressed() { editor_place && has_colour $((X + 231)) $((Y + 43)) 26 1 0 0 0; }
  wait_for "the New button drawn pressed under its open menu" pressed
  shot "$step_number-$step_name"
  xdotool key --clearmodifiers Escape
  released() { editor_place && ! has_colour $((X + 231)) $((Y + 43)) 26 1 0 0 0; }
  wait_for "the New button drawn up again as its menu closed" released
  kill_program xlogo
  pid=$(< "$work/vantorel.pid")
  settled
}
