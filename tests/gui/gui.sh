#!/usr/bin/env bash
# Real-window tests: starts the built program on a private Xvfb screen, drives it from
# outside with xdotool as a person would, and reads it back with xwininfo, xprop, the
# X primary selection and screenshots (screencheck).
#   gui.sh PROGRAM SCREENCHECK CASE [WM]  CASE: the name of one case_ function below
# WM names a window manager to run on the screen before the program (openbox, fluxbox,
# icewm); without one the program runs on a bare X server.
# Every wait is bounded; the Xvfb server and the program are ended however this ends.
set -euo pipefail

program=$1 screencheck=$2 case=$3 wm=${4:-}
work=$(mktemp -d)
xvfb_pid="" program_pid="" watcher_pid="" wm_pid=""

cleanup() {
    for pid in $program_pid $wm_pid $xvfb_pid $watcher_pid; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL ($case): $*" >&2
    if [ -s "$work/program.log" ]; then
        echo "--- program output:" >&2
        cat "$work/program.log" >&2
    fi
    exit 1
}

# A private screen on a free display; -displayfd reports the number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work"
# Ends the server and the program even if this script is killed without its traps.
script_pid=$$
(
    while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
    kill "$(cat "$work/program.pid")" "$(cat "$work/wm.pid")" "$xvfb_pid"
    rm -rf "$work"
) >/dev/null 2>&1 &
watcher_pid=$!

# The window manager, with its settings in the scratch directory; it is ready once it
# names itself on the root window.
if [ -n "$wm" ]; then
    HOME="$work" "$wm" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    echo "$wm_pid" >"$work/wm.pid"
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$wm did not start: $(cat "$work/wm.log")"
fi

# The window's client area stands at screen (-7, 14); these convert window pixels.
screen_x() { echo $(($1 - 7)); }
screen_y() { echo $(($1 + 14)); }

start_program() {
    "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    echo "$program_pid" >"$work/program.pid"
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvandel Help$' | head -n1) ||
        fail "no window appeared"
    # The first frame: the view of scroll position 0.
    at 0 15
}

# Waits until the strip shows the scroll position.
at() {
    "$screencheck" at "$1" "${2:-5}" || fail "expected the strip at scroll position $1"
}

# The scroll position the screen shows.
shown_position() {
    "$screencheck" find
}

# The box's text, read without a key: a triple click selects it all, which puts it
# into the primary selection. The box is at window x 480..513, y 700..719.
box_text() {
    xdotool mousemove "$(screen_x 505)" "$(screen_y 709)" click --repeat 3 --delay 60 1
    sleep 0.3
    timeout 5 xclip -o -selection primary 2>/dev/null || true
}

expect_box() {
    local text
    text=$(box_text)
    [ "$text" = "$1" ] || fail "the box reads '$text', expected '$1'"
}

# Sends keys to whatever has the focus, as a keyboard would.
keys() {
    xdotool key --delay 80 "$@"
    sleep 0.2
}

running() {
    kill -0 "$program_pid" 2>/dev/null
}

case_window() {
    start_program
    local info props
    info=$(xwininfo -id "$window")
    grep -q 'Absolute upper-left X: *-7$' <<<"$info" || fail "window x: $info"
    grep -q 'Absolute upper-left Y: *14$' <<<"$info" || fail "window y: $info"
    grep -q 'Width: 1024$' <<<"$info" || fail "window width: $info"
    grep -q 'Height: 721$' <<<"$info" || fail "window height: $info"
    grep -q 'Border width: 0$' <<<"$info" || fail "window border: $info"

    props=$(xprop -id "$window")
    grep -qx 'WM_NAME(STRING) = "Orvandel Help"' <<<"$props" || fail "caption: $props"
    grep -qx '_NET_WM_NAME(UTF8_STRING) = "Orvandel Help"' <<<"$props" || fail "caption: $props"
    grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" || fail "taskbar: $props"
    # Motif hints: flags, functions, decorations, ...; decorations flagged and none.
    local motif
    motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
    IFS=', ' read -r flags _ decorations _ <<<"$motif"
    [ $((flags & 2)) -ne 0 ] && [ $((decorations)) -eq 0 ] || fail "decorations: '$motif'"
    # Neither movable to another size nor resizable: minimum = maximum = the client area.
    grep -q 'minimum size: 1024 by 721' <<<"$props" || fail "size hints: $props"
    grep -q 'maximum size: 1024 by 721' <<<"$props" || fail "size hints: $props"
    # One icon, 32 x 32.
    local icons
    icons=$(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$props" | sort -u)
    [ "$icons" = "Icon (32 x 32)" ] || fail "icons: '$icons'"
    # Active from the start, with no window manager to make it so.
    [ "$(xdotool getwindowfocus)" = "$window" ] || fail "the window does not have the input focus"
}

case_keys() {
    start_program
    "$screencheck" save "$work/start.png" || fail "screenshot"
    # No click first: the scroll bar has the focus from the start.
    keys Down
    at 1
    keys End
    at 26928
    keys Home
    at 0
    "$screencheck" same "$work/start.png" || fail "the view at 0 after moving differs from the first view"
    keys Next Next Prior
    at 1
    expect_box 1
}

case_mouse() {
    start_program
    # The scroll bar is at window x 1005..1021, y 2..692; the thumb sits under the
    # upper arrow at position 0.
    local x p_drag p_release
    x=$(screen_x 1013)
    xdotool mousemove "$x" "$(screen_y 26)" mousedown 1
    sleep 0.2
    xdotool mousemove "$x" "$(screen_y 120)"
    sleep 0.1
    xdotool mousemove "$x" "$(screen_y 300)"
    sleep 0.5
    # During the drag, the strip has followed the thumb.
    p_drag=$(shown_position)
    [ "$p_drag" -gt 1000 ] || fail "during the drag the strip shows position $p_drag"
    xdotool mouseup 1
    sleep 0.5
    p_release=$(shown_position)
    echo "thumb drag: position $p_drag during the drag, $p_release after the release"
    [ "$p_release" = "$p_drag" ] || fail "the strip moved from $p_drag to $p_release at the release"
    expect_box $((p_release / 386 + 1))

    # The lower arrow, at the foot of the bar: one position.
    xdotool mousemove "$x" "$(screen_y 685)" click 1
    at $((p_release + 1))
    xdotool mousemove "$x" "$(screen_y 8)" click 1 click 1
    at $((p_release - 1))
}

case_typing() {
    start_program
    # Select the box's "1" so the digits replace it; the first key release reads "1",
    # the second "12".
    expect_box 1
    xdotool type --delay 150 12
    at 4246
    expect_box 12
    # Backspace to empty: the box reads "1" again and the view is at the start.
    keys End BackSpace BackSpace
    at 0
    expect_box 1
    # Past the last page: "70" and the highest position.
    xdotool type --delay 150 100
    at 26928
    expect_box 70
    # Letters: "a" reads as no number, so the box becomes "1", selected, and the view
    # goes to the start; "b" and "c" each replace that "1" and are undone the same way.
    xdotool type --delay 150 abc
    at 0
    expect_box 1
}

case_exit() {
    start_program
    # Enter and Escape with the scroll bar, then with the box, holding the focus.
    keys End Return Escape KP_Enter
    at 26928
    running || fail "Enter or Escape ended the program with the scroll bar in focus"
    expect_box 70
    keys Return Escape KP_Enter
    running || fail "Enter or Escape ended the program with the box in focus"
    at 26928
    # "Exit" (window x 276..421, y 698..717) ends the program at once.
    xdotool mousemove "$(screen_x 350)" "$(screen_y 708)" click 1
    expect_ended "Exit"
}

# The program ends within two seconds, with status 0 or the one given.
expect_ended() {
    for _ in $(seq 40); do
        running || break
        sleep 0.05
    done
    running && fail "the program still runs two seconds after $1"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq "${2:-0}" ] || fail "exit status $status after $1"
}

# Tab goes from the scroll bar to the page-number box, then to Exit; Shift+Tab from the
# scroll bar goes straight to Exit.
case_tab() {
    start_program
    keys Tab
    xdotool type --delay 150 12
    at 4246
    expect_box 12
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true

    start_program
    keys Tab Tab space
    expect_ended "Tab, Tab, Space"

    start_program
    keys shift+Tab space
    expect_ended "Shift+Tab, Space"
}

# A click in the box right of its text: the box has the focus, the insertion point is
# at the end and nothing is selected.
click_box_end() {
    xdotool mousemove "$(screen_x 510)" "$(screen_y 709)" click 1
    sleep 0.2
}

# Another program takes the primary selection; xclip serves it in the background
# until some other program takes it or the server ends.
other_program_selects() {
    printf %s "$1" | xclip -i -selection primary >/dev/null 2>&1
    [ "$(primary)" = "$1" ] || fail "xclip could not take the primary selection"
}

primary() {
    timeout 5 xclip -o -selection primary 2>/dev/null || true
}

# Ctrl+A and a page number, wherever the view stands: the digits replace the box.
case_select_and_type() {
    start_program
    keys Down
    at 1
    click_box_end
    keys ctrl+a
    xdotool type --delay 150 12
    at 4246
    expect_box 12
}

# Emptying the box puts "1" back, selected, so the digit typed next replaces it.
case_backspace_and_type() {
    start_program
    other_program_selects "held elsewhere"
    keys Down
    at 1
    click_box_end
    keys End BackSpace
    at 0
    xdotool type --delay 150 7
    at 2316
    # The box selected its "1" without offering it to other programs.
    [ "$(primary)" = "held elsewhere" ] || fail "the box took the primary selection: '$(primary)'"
    expect_box 7
}

# Scrolling rewrites the box but leaves another program's selection alone.
case_primary() {
    start_program
    other_program_selects "held elsewhere"
    # The scroll bar has the focus from the start.
    keys $(printf 'Down %.0s' $(seq 50))
    at 50
    keys End
    at 26928
    local held
    held=$(primary)
    [ "$held" = "held elsewhere" ] || fail "scrolling took the primary selection: '$held'"
    # Only now: reading the box takes the primary selection itself.
    expect_box 70
}

# Under a window manager: the window keeps the place, size, frame and taskbar rule of a
# window that cannot be moved or resized, whatever the manager is asked to do with it.
case_wm() {
    [ -n "$wm" ] || fail "no window manager named"
    start_program
    # End takes the box to "70" at once: the scroll bar has the focus, no click needed.
    keys End
    at 26928
    expect_box 70
    expect_place "at start"

    local props motif
    props=$(xprop -id "$window")
    grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" || fail "taskbar: $props"
    # Motif hints: functions and decorations flagged, closing the only function, no decorations.
    motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
    [ "$motif" = "0x3, 0x20, 0x0, 0x0, 0x0" ] || fail "Motif hints: '$motif'"

    # An Alt+drag moves any window under fluxbox, whatever the hints.
    if [ "$wm" != fluxbox ]; then
        xdotool mousemove 600 400 keydown alt mousedown 1
        sleep 0.2
        xdotool mousemove 700 500
        sleep 0.2
        xdotool mousemove 800 600
        sleep 0.2
        xdotool mouseup 1 keyup alt
        sleep 1
        expect_place "after an Alt+drag"
    fi
    # icewm brings a window back from full screen with its left edge on the screen
    # and holds it there against a move: the size and state still hold.
    local left=-7
    [ "$wm" = icewm ] && left=0
    wmctrl -i -r "$window" -b add,fullscreen
    sleep 1
    expect_place "after a full-screen request" "$left"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    sleep 1
    expect_place "after a maximise request" "$left"
    running || fail "the program ended"

    # Closed by the manager: the program ends with status 0, like Exit.
    wmctrl -i -c "$window"
    expect_ended "the manager closed the window"
}

# The window stands at (-7, 14) (or the left edge given), 1024 x 721, and neither
# full screen nor maximised.
expect_place() {
    local info state
    info=$(xwininfo -id "$window")
    local where
    where=$(awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                 /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}' <<<"$info")
    [ "$where" = "${2:--7} 14 1024 721" ] || fail "$1 the window is at x y width height $where"
    state=$(xprop -id "$window" _NET_WM_STATE)
    grep -q 'FULLSCREEN\|MAXIMIZED' <<<"$state" && fail "$1 the window state is $state"
    return 0
}

# A picture in view that cannot be decoded: one message box, no window left behind it,
# one line on stderr and status 1. PROGRAM is here the start-path test, whose child runs
# the program's start with a window titled "Damaged" and the application "Start test".
case_damaged() {
    "$program" --child damaged >"$work/program.log" 2>&1 &
    program_pid=$!
    echo "$program_pid" >"$work/program.pid"
    local box count
    box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Start test$' | head -n1) ||
        fail "no message box appeared"
    sleep 1 # a second report would have opened its box by now
    count=$(xdotool search --onlyvisible --name '^Start test$' | wc -l)
    [ "$count" -eq 1 ] || fail "$count message boxes"
    xdotool search --onlyvisible --name '^Damaged$' >/dev/null && fail "the window still shows behind the message"
    xdotool windowfocus --sync "$box" key Return
    expect_ended "the message was closed" 1
    count=$(grep -c 'The picture Image7 cannot be decoded' "$work/program.log" || true)
    [ "$count" -eq 1 ] || fail "the message was printed $count times"
}

"case_$case"
echo "PASS ($case${wm:+ under $wm})"
