# The desktop walk's rows that end an X server under a program (the editor, the runner at a box and during
# a download, the dialer and both galleries), each on a server of its own, and the editor ended by SIGTERM
# under a window manager that no longer answers.
#
# Sourced by tools/desktop-walk (see session.sh for the variables the rows use).
# shellcheck shell=bash

# A row that ends an X server runs on one of its own, with the walk's window manager: DISPLAY points at it
# for the rest of the row, and the server, the manager and the row's programs go with the row whatever
# happens (the walk's own server and the editor on it go on).
own_display() {
  start_xvfb "$work/own-display" "$out/$step_number-$step_name-xvfb.log" || fail "the row's X server did not start"
  own_xvfb=$xvfb
  own_programs=()
  trap end_own_display EXIT
  export DISPLAY=":$number"
  wm_pid=""
  start_wm "$step_number-$step_name-$wm"
}
end_own_display() {
  local name
  # The server is gone before the next row starts one: its number is free again only then.
  kill "$own_xvfb" 2> /dev/null || true
  wait "$own_xvfb" 2> /dev/null || true
  [[ -z $wm_pid ]] || kill -KILL "$wm_pid" 2> /dev/null || true
  for name in "${own_programs[@]}"; do
    kill_program "$name"
  done
}

# The X server ends while the program shows a window (a logout, a dropped remote session, a crash of the
# server): the program ends within a few seconds as on a hang-up, with status 129 (128 + SIGHUP), says so
# in one line and leaves an otherwise clean output; a run of the runner saves its history with the lines
# so far and a line that says why. WHAT is editor, runner-message (a box waits for a person),
# runner-transfer (a download from the walk's FTP server is under way), dialer (a dial that never ends),
# or a gallery (flxgallery, gallery).
lose_display() {
  local what=$1 name="lost-$1" command=""
  own_display
  own_programs+=("$name")
  case $what in
    editor)
      command=vantorel
      start_program "$name" "$program/vantorel"
      [[ -n $(window_named "$editor_title") ]] || fail "the editor's window did not show"
      ;;
    runner-message)
      command=ostwick
      crlf 'CHARVARIABLE before' 'MESSAGE "Waiting for a person"' 'CHARVARIABLE never' > "$work/$name.ftp"
      start_program "$name" "$program/ostwick" "$work/$name.ftp"
      [[ -n $(window_named "^$message_title\$") ]] || fail "the runner's box did not show"
      ;;
    runner-transfer)
      command=ostwick
      # Sent at 100 000 bytes a second, the file takes minutes to come.
      mkdir -p "$work/$name-ftp/pub" "$work/$name"
      head -c 20000000 /dev/zero > "$work/$name-ftp/pub/big.bin"
      chmod 0755 "$work/$name-ftp/pub"
      own_programs+=("$name-server")
      serve_ftp "$name-server" "$work/$name-ftp" 100000
      crlf 'HOST=127.0.0.1' "PORT=$ftp_port" 'USER=anonymous' 'PASSWORD=walk@example.org' 'CONNECT' \
        "LOCAL-CD \"$work/$name\"" 'GET pub/big.bin big.bin' 'CHARVARIABLE never' > "$work/$name.ftp"
      start_program "$name" "$program/ostwick" "$work/$name.ftp"
      [[ -n $(window_named "^$runner_title\$") ]] || fail "the runner's window did not show"
      wait_for "the download under way" test -s "$work/$name/big.bin"
      ;;
    dialer)
      command=zumalink
      mkdir -p "$work/dialup"
      printf '[Walk line]\nDial=never\n' > "$work/dialup/phonebook.ini"
      start_program "$name" /usr/bin/env "VANTOREL_DIALUP_DIR=$work/dialup" "$program/zumalink" "Walk line" walker secret
      [[ -n $(window_named '^Zumalink$') ]] || fail "the dialer's window did not show"
      ;;
    flxgallery | gallery)
      command=$what
      start_program "$name" "$build/bin/$what" --still --seconds 600
      gallery_ready() { grep -q "^ready (sdl)" "$out/$name.log"; }
      wait_for "the gallery's windows" gallery_ready
      ;;
    *) fail "nothing to lose the display under: $what" ;;
  esac
  shot "$step_number-$step_name"
  kill "$own_xvfb"
  step_seconds=10 expect_end "$name" 129
  grep -qxF "$command: the display :$number was lost" "$out/$name.log" ||
    fail "$name did not say that the display was lost: $(cat "$out/$name.log")"
  if [[ $what == runner-* ]]; then
    local history="$work/$name.History.txt"
    [[ -s $history ]] || fail "the run saved no history"
    grep -qF -- "   ---> The display was lost: the run is cancelled" "$history" || fail "the history does not say why the run ended"
    grep -q ": End script $name.ftp \*\*\*\*" "$history" || fail "the history has no end line"
    ! grep -q "CHARVARIABLE never" "$history" || fail "the run went on after the display was lost"
  fi
}

# A window manager that has stopped answering never shows the editor's window, and the editor waits in the
# display library for ever: a polite SIGTERM still ends it within a second or two, with status 143 and a
# line that says why.
term_under_hung_manager() {
  local name=term-editor
  own_display
  own_programs+=("$name")
  kill -STOP "$wm_pid"
  start_program "$name" "$program/vantorel"
  made() { [[ -n $(find_windows --pid "$pid") ]]; }
  wait_for "the editor's first window" made
  kill -TERM "$pid"
  step_seconds=5 expect_end "$name" 143
  grep -qxE "vantorel: SIGTERM ends the program at once: it did not (take it|end) in time" "$out/$name.log" ||
    fail "the editor did not say why it ended: $(cat "$out/$name.log")"
}
