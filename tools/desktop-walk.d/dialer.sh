# The desktop walk's rows of the dialer (zumalink).
#
# Sourced by tools/desktop-walk (see session.sh for the variables the rows use).
# shellcheck shell=bash

# The dialer (zumalink) dialling an entry that never answers, cancelled with its Cancel button: the box
# that says so takes the keyboard (with or without a window manager), Return closes it, and the dialer
# ends with the status of a failed dial.
dialer_cancelled() {
  mkdir -p "$work/dialup"
  printf '[Hanging]\nDial=never\n' > "$work/dialup/phonebook.ini"
  start_program zumalink /usr/bin/env VANTOREL_DIALUP_DIR="$work/dialup" "$program/zumalink" Hanging "" ""
  local id
  id=$(window_named "^Zumalink\$")
  [[ -n $id ]] || fail "the dialer's window did not show"
  geometry "$id"
  click $((X + WIDTH - 53)) $((Y + HEIGHT - 23))
  dialer_box() { [[ -n $(visible_window "^Error\$") ]]; }
  wait_for "the dialer's box" dialer_box
  box_id=$(visible_window "^Error\$")
  geometry "$box_id"
  shot "$step_number-$step_name"
  answer key:Return
  expect_end zumalink 1
}
