# The questions the desktop walk asks the X server about what the programs show: the pixels and colours
# of a rectangle of the screen, the windows shown and their stacking, the window that has the keyboard or
# is active, a window's icon, and whether a window manager runs. Each answers at once by its status (or
# prints what it found); the waits of tools/desktop-driver.sh ask them again until they hold.
#
# Sourced by tools/desktop-walk beside tools/desktop-driver.sh. stacked_above reads `wm`, the walk's window
# manager ("bare" for none).
#
# Needs xdotool, x11-apps (xwd), x11-utils (xprop, xwininfo) and netpbm (tools/setup installs them).
# shellcheck shell=bash

# ---- pixels and colours -------------------------------------------------------------------------------------

# A digest of the screen's pixels in the rectangle X Y WIDTH HEIGHT.
pixels() {
  xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$1" -top "$2" -width "$3" -height "$4" | md5sum |
    cut -d' ' -f1
}

# Whether the rectangle X Y WIDTH HEIGHT is one colour throughout (a blank window).
blank() {
  local colours
  colours=$(xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$1" -top "$2" -width "$3" -height "$4" |
    ppmhist -noheader 2> /dev/null | wc -l)
  ((colours <= 1))
}

# Whether the screen's rectangle X Y WIDTH HEIGHT holds the colour R G B somewhere.
has_colour() {
  xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$1" -top "$2" -width "$3" -height "$4" |
    pnmdepth 255 | ppmhist -noheader 2> /dev/null | awk -v r="$5" -v g="$6" -v b="$7" '$1 == r && $2 == g && $3 == b { found = 1 }
      END { exit !found }'
}

# Whether the rectangle X Y WIDTH HEIGHT of the screen shows no white pixel (a disabled edit, not an empty
# enabled one).
no_white() { ! has_colour "$1" "$2" "$3" "$4" 255 255 255; }

# ---- windows ---------------------------------------------------------------------------------------------------

# The visible windows that have a name, one "id name" a line, but for those whose name matches one of the
# glob patterns given.
shown_windows_but() {
  local id name pattern
  for id in $(find_windows --onlyvisible --name '.'); do
    name=$(xdotool getwindowname "$id" 2> /dev/null) || continue
    [[ -n $name ]] || continue
    for pattern; do
      # shellcheck disable=SC2053
      if [[ $name == $pattern ]]; then
        continue 2
      fi
    done
    echo "$id $name"
  done
}

# Whether the window ID is shown. Asked of that window alone: a search through every window can come back
# short when some other window goes while it runs, and a window missing from it is not a window gone.
viewable() { xwininfo -id "$1" 2> /dev/null | grep -q "Map State: IsViewable"; }

# Whether the first window is stacked above the second (the window manager's stacking list when there is
# one, else the X server's order of the screen's windows).
stacked_above() {
  local order
  if [[ $wm != bare ]]; then
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -s ', ' '\n\n' | grep '^0x' | while read -r w; do
      echo $((w)); done)
  else
    # xwininfo lists the top window first.
    order=$(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | while read -r w; do echo $((w)); done | tac)
  fi
  local upper lower
  upper=$(grep -nx "$1" <<< "$order" | cut -d: -f1)
  lower=$(grep -nx "$2" <<< "$order" | cut -d: -f1)
  [[ -n $upper && -n $lower ]] && ((upper > lower))
}

# Whether the window ID has the keyboard (the X input focus).
has_keyboard() { [[ $(xdotool getwindowfocus 2> /dev/null) == "$1" ]]; }

# Whether the window ID is the one the window manager made active.
active_is() { [[ $(xdotool getactivewindow 2> /dev/null) == "$1" ]]; }

# The program's picture, which window managers show in task lists and Alt+Tab, is on the window ID.
has_icon() { xprop -id "$1" _NET_WM_ICON 2> /dev/null | grep -q "Icon (48 x 48)"; }

# Whether a window manager has taken the screen.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; }
