# The desktop walk's rows of the galleries, run from the build (bin/flxgallery). The gallery of controls'
# tear-off page is walked by tools/gallery/e2e-test.
#
# Sourced by tools/desktop-walk (see session.sh for the variables the rows use; build is the build folder).
# shellcheck shell=bash

# The fill library's gallery: its second image of the "Bitmaps" window takes the size of its picture
# (a red-framed 24 x 16 bitmap) and must show it in its cell.
autosized_image() {
  start_program flxgallery "$build/bin/flxgallery" --still --seconds 600
  ready() { grep -q "^ready (sdl)" "$out/flxgallery.log"; }
  wait_for "the fill gallery's windows" ready
  local id left top
  id=$(window_named "^Bitmaps\$")
  [[ -n $id ]] || fail "the fill gallery's \"Bitmaps\" window is not shown"
  geometry "$id"
  left=$X top=$Y
  shot "$step_number-$step_name"
  # The first image (not autosized) shows the picture in its cell: the check sees a picture where
  # there is one.
  has_colour $((left + 10)) $((top + 25)) 60 44 255 0 0 || fail "the plain image shows no picture"
  has_colour $((left + 76)) $((top + 25)) 60 44 255 0 0 || fail "the autosized image shows no picture"
  kill_program flxgallery
}
