# The desktop walk's rows of the editor's Scripting Wizard: opened from the menu and the toolbar, ended by
# every button and key, its command forms' letters, and a newcomer's first script made with it and run by
# the installed runner.
#
# Sourced by tools/desktop-walk; uses the editor's places and checks (editor.sh).
# shellcheck shell=bash

# The wizard, ended as the answer word says (Finish or Cancel): the workbench then holds a new script with
# no file, so a line typed next and File > Save go into a Save As dialog, answered with a new name; the
# file must hold the typed line (and after Finish, what the wizard wrote). Then the first script is
# selected again.
wizard() {
  local how=$1 finished=$2
  act "${3:-keys:alt+f,n,w}"
  expect_box "Scripting Wizard..."
  shot "$step_number-$step_name"
  answer "$how"
  wizard_closed "$finished"
}

# Once the wizard has closed: a line typed into the workbench and saved under a new name reaches the file
# walk-STEP.ftp, which holds the wizard's script when the wizard was finished ("yes").
wizard_closed() {
  local finished=$1 name="walk-$step_name.ftp" mark="; typed after $step_name"
  rm -f "$work/selected"
  no_other_window || fail "a window was left open: $(other_windows)"
  pointer_selects_nothing
  xdotool key --clearmodifiers ctrl+Home
  xdotool type --delay 20 "$mark"
  xdotool key --clearmodifiers Return alt+f s
  expect_box "Save As"
  type_into_box "${name%.ftp}"
  answer key:Return
  wait_for "$name" test -s "$scripts/$name"
  grep -qF -- "$mark" "$scripts/$name" || fail "the typed line is not in $name"
  if [[ $finished == yes ]] && ! grep -qi "^host=" "$scripts/$name"; then
    fail "$name does not hold the wizard's script"
  fi
  select_script 1 alpha.ftp
  settled
}

# The wizard's Activity page: a command's form sent with Alt+S (its "&Submit!" button's letter) and another
# dismissed with Alt+C ("&Cancel"); each closes the form at once. Finished, the script holds the sent
# command and not the dismissed one.
wizard_letters() {
  local file="$scripts/walk-$step_name.ftp" list form
  act keys:alt+f,n,w
  expect_box "Scripting Wizard..."
  box_keyboard
  # Below the command form's field (no caret blinks there): the form's face, or the command list.
  page() { pixels $((X + 65)) $((Y + 165)) 380 110; }
  is() { [[ $(page) == "$1" ]]; }
  is_not() { [[ $(page) != "$1" ]]; }
  # The page's tab; Tab to the command choice, whose first command shows its form with the field focused.
  click $((X + 285)) $((Y + 36))
  list=$(page)
  xdotool key --clearmodifiers Tab Down
  wait_for "the first command's form" is_not "$list"
  form=$(page)
  xdotool type --delay 20 "/pub/alt-s"
  shot "$step_number-$step_name"
  xdotool key --clearmodifiers alt+s
  wait_for "Alt+S to send the command and close its form" is "$list"
  # The first command again, clicked in the drop-down of the command choice, and Alt+C.
  click $((X + 300)) $((Y + 80))
  wait_for "the drop-down of the command choice" is_not "$list"
  click $((X + 250)) $((Y + 98))
  wait_for "the command's form again" is "$form"
  xdotool type --delay 20 "/pub/alt-c"
  xdotool key --clearmodifiers alt+c
  wait_for "Alt+C to close the command's form" is "$list"
  answer at:336,331
  wizard_closed yes
  grep -qF 'Remote-CD "/pub/alt-s"' "$file" || fail "the command sent with Alt+S is not in the script"
  ! grep -qF "alt-c" "$file" || fail "the command dismissed with Alt+C is in the script"
}

# The File > New > Scripting Wizard of a newcomer on a machine without dial-up entries, answered with its
# defaults but for the server: "Do not dial up!" starts ticked, so its fields (and the proxy fields) are drawn
# disabled; one command ("Get a file from the remote host"), Finish, File > Save under a new name. The
# script is private, and the installed runner runs it against the tests' FTP server (anonymous, as the
# wizard's defaults log in): the file arrives and the run ends with status 0.
wizard_first_script() {
  local served="$work/first-served" port wizard_x wizard_y name=first script="$scripts/first.ftp"
  mkdir -p "$served/pub"
  echo "the first script's file" > "$served/pub/hello.txt"
  rm -f "$work/hello.txt" "$script"
  start_program ftpserver /usr/bin/python3 "$tools_dir/ftpserver/ftpserver.py" --port 0 --root "$served" --anonymous
  trap 'kill_program ftpserver' EXIT
  server_ready() { grep -q '^READY ' "$out/ftpserver.log"; }
  wait_for "the tests' FTP server" server_ready
  port=$(sed -n 's/^READY //p' "$out/ftpserver.log" | head -1)
  pid=$(< "$work/vantorel.pid")
  act keys:alt+f,n,w
  expect_box "Scripting Wizard..."
  wizard_x=$X wizard_y=$Y
  # The Dialup page: the box is ticked (no dial-up service on the programs' PATH), its fields disabled.
  click $((wizard_x + 172)) $((wizard_y + 35))
  shot "$step_number-$step_name-dialup"
  has_colour $((wizard_x + 74)) $((wizard_y + 70)) 9 9 0 0 0 || fail "\"Do not dial up!\" is not ticked"
  no_white $((wizard_x + 172)) $((wizard_y + 140)) 176 12 || fail "the disabled Username field is drawn enabled"
  no_white $((wizard_x + 172)) $((wizard_y + 172)) 176 12 || fail "the disabled Password field is drawn enabled"
  # The Host page: the server and its port; the proxy fields are disabled.
  click $((wizard_x + 228)) $((wizard_y + 35))
  no_white $((wizard_x + 172)) $((wizard_y + 245)) 264 12 || fail "the disabled Proxy field is drawn enabled"
  has_colour $((wizard_x + 172)) $((wizard_y + 69)) 264 12 255 255 255 || fail "the enabled FTP Host field is not white"
  click $((wizard_x + 300)) $((wizard_y + 75))
  xdotool type --delay 20 "127.0.0.1"
  click $((wizard_x + 195)) $((wizard_y + 172))
  xdotool key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 20 "$port"
  shot "$step_number-$step_name-host"
  # The Activity page: "g" chooses "Get a file from the remote host", Enter submits it.
  xdotool key --clearmodifiers ctrl+Tab
  xdotool type --delay 20 "g"
  xdotool type --delay 20 "pub/hello.txt"
  xdotool key --clearmodifiers Return
  shot "$step_number-$step_name-activity"
  X=$wizard_x Y=$wizard_y
  answer at:336,331
  act keys:alt+f,s
  expect_box "Save As"
  type_into_box "$name"
  answer key:Return
  wait_for "$name.ftp" test -s "$script"
  ! grep -qi '^dial' "$script" || fail "the first script dials: $(grep -i dial "$script")"
  private_script "$script"
  # Run as cron runs a script, without a display, from the folder the file goes to.
  start_program ostwick /usr/bin/env VANTOREL_DISPLAY=headless "$program/ostwick" "$script"
  expect_end ostwick 0
  [[ $(cat "$work/hello.txt" 2> /dev/null) == "the first script's file" ]] ||
    fail "the first script fetched nothing: $(cat "$scripts/first.History.txt")"
  kill_program ftpserver
  trap - EXIT
  pid=$(< "$work/vantorel.pid")
  echo "$(row_of first.ftp) first.ftp" > "$work/selected"
  settled
}
