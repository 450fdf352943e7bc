# The driver that the desktop tests share: they run a program under Xvfb with the SDL backend and work it
# through the X server with xdotool as a person would, wait on what the program shows (window titles,
# pixels) or reports (lines of its output, files), and write PNGs of the screen for a person to look at.
#
# Sourced by tools/screenshot-editor, tools/gallery/e2e-test and tools/desktop-walk (which asks the X
# server what the programs show through tools/desktop-probes.sh beside it). Before the first call the
# caller sets:
#   driver_name   the tool's name, put before each message
#   out           the folder for the PNGs (failed.png is written when a step fails)
#   pid           the program being driven (a wait fails when it ends)
# and may set:
#   step_seconds  how long one wait may take (default 60: a loaded machine, a sanitizer build)
#   follow        a descriptor that yields a line whenever the program reports one: waits wake on it
#                 instead of looking again every tenth of a second
#   on_fail       a command run before a failure ends the tool (to show the program's output)
#   fail_png      the name of the PNG a failure writes (default "failed")
#
# Needs xdotool, x11-apps (xwd) and netpbm (tools/setup installs them).

step_seconds=${step_seconds:-60}

say() {
  echo "$driver_name: $*"
}

# Writes the whole screen as it is now to OUT/NAME.png.
screen_png() {
  xwd -root -silent | xwdtopnm 2> /dev/null | pnmtopng > "$out/$1.png" || true
}

fail() {
  echo "$driver_name: $*" >&2
  screen_png "${fail_png:-failed}"
  [[ -z ${on_fail:-} ]] || $on_fail
  exit 1
}

# Whether the program is still running.
running() {
  kill -0 "$pid" 2> /dev/null
}

# Waits until the command succeeds, bounded by step_seconds; fails with the description when the bound
# passes or the program ends first. Looks again on each line from $follow, else every tenth of a second.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + step_seconds))
  until "$@"; do
    running || "$@" || fail "the program ended before $what"
    ((SECONDS < deadline)) || fail "no $what within $step_seconds seconds"
    if [[ -n ${follow:-} ]]; then
      read -r -t "$((deadline - SECONDS))" -u "$follow" _ || true
    else
      sleep 0.1
    fi
  done
}

# Like wait_for, but gives up quietly after the given seconds: returns 1 instead of failing.
try_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    running || "$@" || fail "the program ended"
    ((SECONDS < deadline)) || return 1
    if [[ -n ${follow:-} ]]; then
      read -r -t "$((deadline - SECONDS))" -u "$follow" _ || true
    else
      sleep 0.1
    fi
  done
}

# The ids of the windows that `xdotool search` finds with the options given, one a line; with --sync it
# waits for one up to step_seconds. xdotool ends at an X error when a window goes while it looks (a menu
# closing, a box ending), which would read as no window at all: it looks again then.
find_windows() {
  local attempt found deadline=$((SECONDS + step_seconds))
  for attempt in 1 2 3 4 5; do
    found=$(timeout "$((deadline > SECONDS ? deadline - SECONDS : 1))" xdotool search "$@" 2>&1) || true
    [[ $found == *"X Error of failed request"* ]] || break
  done
  grep -E '^[0-9]+$' <<< "$found" || true
}

# Prints the id of the first visible window whose name matches the extended regular expression, waiting
# for it up to step_seconds; prints nothing when none shows.
window_named() {
  find_windows --sync --onlyvisible --name "$1" | head -1
}

# The id of a visible window whose name matches, at once (nothing when none is mapped now).
visible_window() {
  find_windows --onlyvisible --name "$1" | head -1
}

# Sets X Y WIDTH HEIGHT to the window's place on the screen.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# Clicks at X Y. With nudge_after_click=1 the pointer then moves by a pixel, so that a program that
# handles a click only at the next input event still sees it (the desktop walk sets it while it reports
# that fault as pending).
click() {
  xdotool mousemove --sync "$1" "$2" click 1
  if [[ ${nudge_after_click:-0} == 1 ]]; then
    xdotool mousemove_relative 1 0
  fi
}

# Writes the screen to OUT/NAME.png once two captures in a row agree (the X server has drawn everything).
shot() {
  local a="$out/.screen.xwd" b="$out/.again.xwd"
  xwd -root -silent > "$a"
  for _ in $(seq 1 50); do
    sleep 0.1
    xwd -root -silent > "$b"
    cmp -s "$a" "$b" && break
    mv "$b" "$a"
  done
  xwdtopnm "$a" 2> /dev/null | pnmtopng > "$out/$1.png"
  rm -f "$a" "$b"
  say "$1.png"
}
