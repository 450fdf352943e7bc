# What every row of the desktop walk stands on: the X servers and the window managers, the programs the
# rows start (their output, exit status and end), the boxes any program shows and how a person answers
# them, and the FTP server the runner's rows fetch from.
#
# Sourced by tools/desktop-walk, whose variables the functions use: work (the walk's scratch folder), out
# (the PNGs and the programs' output), wm (the window manager, "bare" for none), HOME, and during a row
# step_number and step_name. A box's id is in box_id and its place in X Y WIDTH HEIGHT once a row has
# found it.
# shellcheck shell=bash

# ---- X servers and window managers -------------------------------------------------------------------------

# Starts an X server large enough for every window of the fill library's gallery. It takes a free display
# number itself and writes it once it accepts connections (-displayfd), so that servers started at the
# same time by other tests cannot take the same number in between, as with a number chosen before the
# server starts. A server of another test that is still ending can keep the socket a client tries first
# under that number (the abstract one, which Xlib tries before the file): clients would reach that server
# and lose it a moment later. A server that does not hold that socket itself, or that a client cannot
# reach, is ended and another one started once the other server's socket is gone, a few times at most.
# Sets xvfb (its pid) and number; fails when it did not start (its output is in LOG).
start_xvfb() {
  local fifo=$1 log=$2 attempt
  for attempt in 1 2 3; do
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3> "$fifo" >> "$log" 2>&1 &
    xvfb=$!
    number=""
    read -r -t 60 number < "$fifo" || true
    if [[ $number =~ ^[0-9]+$ ]] && holds_display_socket "$xvfb" "$number" &&
      xprop -display ":$number" -root > /dev/null 2>&1; then
      return 0
    fi
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    [[ ! $number =~ ^[0-9]+$ ]] || try_for_quietly 30 display_socket_gone "$number" || true
  done
  return 1
}

# The inode of the abstract socket that listens for display NUMBER, if any process holds one.
display_socket() {
  awk -v name="@/tmp/.X11-unix/X$1" '$8 == name && $4 == "00010000" { print $7; exit }' /proc/net/unix
}

# Whether the abstract socket of display NUMBER (when there is one) is the server PID's own.
holds_display_socket() {
  local inode
  inode=$(display_socket "$2")
  [[ -z $inode ]] || [[ $(readlink /proc/"$1"/fd/* 2> /dev/null) == *"socket:[$inode]"* ]]
}

display_socket_gone() {
  [[ -z $(display_socket "$1") ]]
}

# Looks until the command succeeds, every tenth of a second, for at most SECONDS; returns 1 after them.
# Unlike the driver's try_for it follows no program: the X server it waits on is not started yet.
try_for_quietly() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Starts the walk's window manager (none on the bare server) on the X server in DISPLAY, its output going to
# OUT/NAME.log, and waits until it has taken the screen; its pid goes to wm_pid.
start_wm() {
  [[ $wm != bare ]] || return 0
  if [[ $wm == fluxbox ]]; then
    # fluxbox sets its style's wallpaper through fbsetbg, which without a wallpaper program says so in a
    # window of its own that the walk would take for a box of the programs: the root window stays as it is.
    mkdir -p "$HOME/.fluxbox"
    echo "background: unset" > "$HOME/.fluxbox/overlay"
  fi
  # A manager that could not reach the server at all (a connection refused as the server settles, seen
  # under load while other tests' servers start and end) is started again, a few times at most.
  local attempt
  for attempt in 1 2 3; do
    "$wm" >> "$out/$1.log" 2>&1 &
    wm_pid=$!
    pid=$wm_pid
    try_for "$step_seconds" wm_up_or_gone || break
    running || ! grep -qE "Failed to open the display|Couldn't connect to XServer" "$out/$1.log" || continue
    break
  done
  wait_for "$wm taking the screen" wm_ready
}

# Whether the window manager took the screen or ended.
wm_up_or_gone() {
  wm_ready || ! running
}

# ---- programs: started with their exit status kept, ended and checked --------------------------------------

# Starts the program in the background: its pid goes to NAME.pid, its output to OUT/NAME.log and its exit
# status, once it ends, to NAME.status.
start_program() {
  local name=$1
  shift
  rm -f "$work/$name.status" "$work/$name.pid"
  (
    PATH="$work/path" "$@" >> "$out/$name.log" 2>&1 &
    echo $! > "$work/$name.pid"
    status=0
    wait $! || status=$?
    echo "$status" > "$work/$name.status"
  ) 2> /dev/null &
  pid=$$
  wait_for "$name to start" test -s "$work/$name.pid"
  pid=$(< "$work/$name.pid")
}

ended() { [[ -s $work/$1.status ]]; }

# Fails when the program's output holds a sanitizer report or an abort.
clean_log() {
  if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|malloc_consolidate|double free|Aborted|terminate called" \
    "$out/$1.log" > /dev/null 2>&1; then
    fail "$1 reported: $(grep -m3 -E "Sanitizer|runtime error:|malloc|free|Abort|terminate" "$out/$1.log")"
  fi
}

# Waits for the program to end by itself and fails unless it ended with the status (0 unless given) and a
# clean output.
expect_end() {
  local name=$1 expected=${2:-0} status
  # The status is written just after the program ended: the wait is bounded by time alone.
  local pid=$$
  wait_for "the end of $name" ended "$name"
  status=$(< "$work/$name.status")
  clean_log "$name"
  ((status == expected)) || fail "$name ended with status $status, not $expected"
}

# Ends what is left of a program (after a pending step left it stuck), without judging it.
kill_program() {
  local name=$1
  [[ -s $work/$name.pid ]] || return 0
  local pid=$$
  kill -KILL "$(< "$work/$name.pid")" 2> /dev/null || true
  try_for 30 ended "$name" || true
}

# Whatever way the walk ends, nothing it started outlives it.
end_all() {
  local name
  for name in vantorel ostwick vsftpd flxgallery xlogo xsel zumalink; do
    kill_program "$name"
  done
  # The manager is not asked to end: one that talks to the X server from its signal handler (fluxbox) can
  # stop for ever inside it.
  [[ -z ${wm_pid:-} ]] || kill -KILL "$wm_pid" 2> /dev/null || true
}

# ---- a program's boxes, answered as a person answers them --------------------------------------------------

# Whether the box found last (box_id) is no longer shown.
box_gone() { ! viewable "$box_id"; }

# Keys go to the window that has the keyboard: a person types into a box once it has it.
box_keyboard() {
  wait_for "the box \"$(xdotool getwindowname "$box_id" 2> /dev/null)\" to take the keyboard" has_keyboard "$box_id"
}
type_into_box() {
  box_keyboard
  xdotool type --delay 20 "$1"
}

# Answers the box as an answer word says: button:I/N clicks the Ith of N buttons of a message box,
# close clicks its caption's close button, key:K1,K2 presses the keys in turn, at:DX,DY clicks at that place in it.
answer() {
  local how=${1%%:*} what=${1#*:}
  case $how in
    button)
      local i=${what%/*} n=${what#*/}
      local first=$(((WIDTH - (75 * n + 8 * (n - 1))) / 2))
      click $((X + first + 83 * (i - 1) + 37)) $((Y + HEIGHT - 27))
      ;;
    close) click $((X + WIDTH - 13)) $((Y + 11)) ;;
    key)
      box_keyboard
      xdotool key --clearmodifiers ${what//,/ }
      ;;
    at) click $((X + ${what%,*})) $((Y + ${what#*,})) ;;
    *) fail "no answer $1" ;;
  esac
  wait_for "the box \"$(xdotool getwindowname "$box_id" 2> /dev/null)\" to close on $1" box_gone
}

# ---- what rows share ---------------------------------------------------------------------------------------

# The lines of a script, each ended by CR LF as the programs write them.
crlf() { printf '%s\r\n' "$@"; }

# Runs the rest of the row only under a window manager (the bare server has none to ask).
wm_only() {
  if [[ $wm == bare ]]; then
    say "(no window manager: nothing to do)"
    return 0
  fi
  "$@"
}

# Starts vsftpd as the program NAME on a free loopback port with the anonymous area ROOT, sending at most
# RATE bytes a second when given; its port goes to ftp_port.
serve_ftp() {
  local name=$1 root=$2 rate=${3:-0} port
  chmod 0755 "$root"
  mkdir -p "$work/ftp-empty"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat > "$work/$name.conf" << CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$root
anon_max_rate=$rate
secure_chroot_dir=$work/ftp-empty
write_enable=NO
connect_from_port_20=NO
pasv_enable=NO
port_enable=YES
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=NO
check_shell=NO
ftpd_banner=vsftpd walk server
CONF
  start_program "$name" /usr/sbin/vsftpd "$work/$name.conf"
  greets() { timeout 5 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port && head -c 3 <&3" 2> /dev/null | grep -q 220; }
  wait_for "vsftpd greeting on port $port" greets
  ftp_port=$port
}
