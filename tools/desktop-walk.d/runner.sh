# The desktop walk's rows of the runner (ostwick): a script that fetches a file from the walk's FTP server,
# shows its MESSAGE and INPUT boxes above the runner's window and is cancelled, and the titles of its boxes.
#
# Sourced by tools/desktop-walk (see session.sh for the variables the rows use).
# shellcheck shell=bash

runner_title="Script Vantorel"
message_title="FTP Scripts vantorel..."
input_title="Please provide..."

# Starts vsftpd with an anonymous area holding one file, and writes the script the runner is walked
# through: it fetches the file, shows two messages and asks two questions, then waits until it is
# cancelled.
start_ftp_server() {
  local root="$work/ftp"
  mkdir -p "$root/pub" "$work/fetched"
  echo "fetched over FTP" > "$root/pub/hello.txt"
  chmod 0755 "$root/pub"
  serve_ftp vsftpd "$root"
  crlf 'HOST=127.0.0.1' "PORT=$ftp_port" 'USER=anonymous' 'PASSWORD=walk@example.org' 'CONNECT' \
    "LOCAL-CD \"$work/fetched\"" 'GET pub/hello.txt hello.txt' 'DISCONNECT' \
    'MESSAGE "The file came over FTP"' 'INPUT first "Type a word"' 'MESSAGE "You typed %%first%%"' \
    'INPUT second "Another word"' 'WAITSECONDS 600' > "$work/remote.ftp"
  pid=$$
}

# The runner's windows other than its main window, as "id title" lines.
runner_boxes() { shown_windows_but "$runner_title" "*$editor_title*"; }

start_runner() {
  start_program ostwick "$program/ostwick" "$work/remote.ftp"
  runner_id=$(window_named "^$runner_title\$")
  [[ -n $runner_id ]] || fail "the runner's window did not show"
  wait_for "the program's icon on the runner's window" has_icon "$runner_id"
  echo "$runner_id" > "$work/runner.window"
}

# Waits for the runner's box with the title, seen above the runner's window, answers it as the answer
# word says (typing the text first, if any) and waits for it to close.
runner_box() {
  local title=$1 how=$2 text=${3:-} id name
  pid=$(< "$work/ostwick.pid")
  some_box() { [[ -n $(runner_boxes) ]]; }
  wait_for "the runner's box \"$title\"" some_box
  read -r id name < <(runner_boxes | head -1)
  [[ $name == "$title" ]] || fail "a box \"$name\" showed instead of \"$title\""
  box_id=$id
  above() { stacked_above "$box_id" "$(< "$work/runner.window")"; }
  wait_for "the box \"$title\" above the runner's window" above
  geometry "$box_id"
  [[ -z $text ]] || type_into_box "$text"
  shot "$step_number-$step_name"
  answer "$how"
}

# The runner's Cancel: the run ends, its history is saved with the lines so far, nothing is left.
cancel_runner() {
  pid=$(< "$work/ostwick.pid")
  has_lines() {
    grep -q "You typed walk" "$work/remote.History.txt" 2> /dev/null
  }
  geometry "$(< "$work/runner.window")"
  shot "$step_number-$step_name"
  click $((X + 368)) $((Y + 320))
  # A run ended by its Cancel button ends with status 1 (as one that ended with an error).
  expect_end ostwick 1
  [[ -s $work/remote.History.txt ]] || fail "the cancelled run saved no history"
  grep -q "You typed walk" "$work/remote.History.txt" || fail "the history lacks the run's lines"
  grep -q "The run was cancelled by the user" "$work/remote.History.txt" || fail "the history does not say that the run was cancelled"
  [[ $(cat "$work/fetched/hello.txt" 2> /dev/null) == "fetched over FTP" ]] || fail "the file did not come over FTP"
  kill_program vsftpd
}

# The runner's MESSAGE boxes show their whole title: the title bar of a box with a short message shows the
# title as that of a box made wide by its message does (the left of its bar up to the close button).
runner_message_title() {
  crlf 'MESSAGE "Done"' \
    'MESSAGE "A message long enough to make its box far wider than the title of any box would need"' \
    > "$work/titles.ftp"
  start_program ostwick "$program/ostwick" "$work/titles.ftp"
  local id name columns narrow box
  # The title's band of the caption drawn at the top of the box.
  title_band() { pixels $((X + 4)) $((Y + 5)) "$columns" 12; }
  for box in narrow wide; do
    some_box() { [[ -n $(runner_boxes) ]]; }
    wait_for "the runner's $box message box" some_box
    read -r id name < <(runner_boxes | head -1)
    [[ $name == "$message_title" ]] || fail "a box \"$name\" showed instead of \"$message_title\""
    box_id=$id
    box_keyboard
    geometry "$box_id"
    if [[ $box == narrow ]]; then
      columns=$((WIDTH - 30))
      shot "$step_number-$step_name"
      narrow=$(title_band)
    else
      ((WIDTH > columns + 30)) || fail "the box of the long message is not wider"
      [[ $(title_band) == "$narrow" ]] || fail "the short message's box cuts its title \"$message_title\""
    fi
    answer key:Return
  done
  expect_end ostwick
}
