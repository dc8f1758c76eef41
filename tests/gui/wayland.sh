#!/usr/bin/env bash
# Real-window tests on a Wayland desktop: starts a private headless weston with Xwayland
# beside it, runs the built program as a Wayland session would, and reads back which
# window system it runs on (the Qt platform plugin mapped into the process) and, on
# Xwayland, where its window stands (xdotool, xwininfo).
#   wayland.sh PROGRAM CASE
#   CASE: xwayland     no platform chosen, Xwayland running: X11, window at its place
#         chosen       QT_QPA_PLATFORM=wayland: Wayland, though an X display is there
#         pure         no DISPLAY at all: Wayland, Qt's own choice
#         gone         DISPLAY names an X server that is not there: Wayland
# Every wait is bounded; weston, the processes it started and the program are ended by
# their ids however this ends.
set -euo pipefail

program=$1 case=$2
work=$(mktemp -d)
weston_pid="" program_pid="" watcher_pid="" window="" info=""

# The processes whose parent is $1: weston's Xwayland and its helper clients.
children_of() {
    local stat line fields
    for stat in /proc/[0-9]*/stat; do
        line=$(cat "$stat" 2>/dev/null) || continue
        # pid (name) state ppid ...; the name may hold blanks and parentheses.
        read -r -a fields <<<"${line##*) }"
        if [ "${fields[1]}" = "$1" ]; then
            line=${stat#/proc/}
            echo "${line%/stat}"
        fi
    done
}

# Ends the program, then weston and whatever it started that outlives it.
stop_all() {
    local helpers="" pid
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$weston_pid" ]; then
        helpers=$(children_of "$weston_pid")
        kill "$weston_pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$weston_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$weston_pid" 2>/dev/null || true
    fi
    for pid in $helpers; do
        kill "$pid" 2>/dev/null || true
    done
}

cleanup() {
    stop_all
    if [ -n "$watcher_pid" ]; then
        kill "$watcher_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL ($case): $*" >&2
    for log in weston program; do
        if [ -s "$work/$log.log" ]; then
            echo "--- $log output:" >&2
            tail -n 40 "$work/$log.log" >&2
        fi
    done
    exit 1
}

# The desktop's own runtime directory: weston's socket lives there, and Wayland wants
# it private to its owner (root in CI, which weston accepts for the headless backend).
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP
socket=wayland-orvandel

# No weston.ini of the user's; no idle lock. The output as large as the Xvfb screen of
# the other real-window tests, so the window fits on it.
weston --backend=headless-backend.so --xwayland --socket="$socket" --no-config \
    --idle-time=0 --width=1280 --height=1024 </dev/null >"$work/weston.log" 2>&1 &
weston_pid=$!
# Ends weston and the program even if this script is killed without its traps.
script_pid=$$
(
    while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
    program_pid=$(cat "$work/program.pid" 2>/dev/null) || program_pid=""
    stop_all
    rm -rf "$work"
) </dev/null >/dev/null 2>&1 &
watcher_pid=$!

# Weston opens the X display's socket itself and starts Xwayland on its first client.
xdisplay=""
for _ in $(seq 100); do
    xdisplay=$(sed -n 's/.*listening on display \(:[0-9][0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
    [ -n "$xdisplay" ] && [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
    sleep 0.1
done
[ -n "$xdisplay" ] || fail "weston did not say which X display Xwayland serves"
[ -S "$runtime/$socket" ] || fail "no Wayland socket"

# The session as a Wayland desktop's menu would start the program in it.
export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" DISPLAY="$xdisplay"

start_program() {
    "$program" </dev/null >"$work/program.log" 2>&1 &
    program_pid=$!
    echo "$program_pid" >"$work/program.pid"
}

# The Qt platform plugins mapped into the program. One that fails to connect stays
# mapped, so a Wayland plugin beside xcb means xcb was tried first and failed.
plugins() {
    grep -o '/platforms/libq[a-z-]*\.so' "/proc/$program_pid/maps" | sort -u || true
}

# Runs the program and expects it on Wayland, still running once its window is up.
expect_wayland() {
    start_program
    for _ in $(seq 150); do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
        grep -q '/libqwayland-' <<<"$(plugins)" && break
        sleep 0.1
    done
    grep -q '/libqwayland-' <<<"$(plugins)" || fail "not on Wayland within 15 seconds: $(plugins)"
    sleep 1
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
}

# The window's geometry as xwininfo gives it.
window_info() {
    xwininfo -id "$window" 2>/dev/null || true
}

at_place() {
    grep -q 'Absolute upper-left X: *-7$' <<<"$info" && grep -q 'Absolute upper-left Y: *14$' <<<"$info"
}

# Weston's window manager puts each X window into a frame window at the origin, and
# moves the frame to the place the program asked for once the window's first picture
# reaches the compositor. Now and then weston 10 misses that picture (it arrives before
# weston pairs the window with its surface) and leaves the frame at the origin until the
# program draws again, which this idle window does not; a new start is then placed.
# The program at a wrong place of its own stands elsewhere, and fails all three times.
case_xwayland() {
    local attempt frame_at_origin
    for attempt in 1 2 3; do
        start_program
        # Xwayland's first start may take a while on a loaded machine.
        window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvandel Help$' | head -n1) ||
            fail "no window appeared on $DISPLAY"
        [ "$(plugins)" = /platforms/libqxcb.so ] || fail "platform plugins: $(plugins)"
        for _ in $(seq 30); do
            info=$(window_info)
            at_place && break
            sleep 0.1
        done
        at_place && break
        # Relative to a frame at the origin, the window stands where it stands on screen.
        frame_at_origin=$(sed -n 's/.*Absolute upper-left \([XY]\): *\(-*[0-9]*\)$/\1 \2/p' <<<"$info")
        [ "$frame_at_origin" = "$(sed -n 's/.*Relative upper-left \([XY]\): *\(-*[0-9]*\)$/\1 \2/p' <<<"$info")" ] &&
            [ "$attempt" -lt 3 ] || break
        echo "weston left the window's frame at the origin; starting the program again" >&2
        kill "$program_pid"
        wait "$program_pid" 2>/dev/null || true
        program_pid=""
    done
    at_place || fail "window place: $info"
    grep -q 'Width: 1024$' <<<"$info" || fail "window width: $info"
    grep -q 'Height: 721$' <<<"$info" || fail "window height: $info"
}

case_chosen() {
    export QT_QPA_PLATFORM=wayland
    expect_wayland
}

case_pure() {
    unset DISPLAY
    expect_wayland
}

case_gone() {
    # A display number that no X server here serves.
    local n
    for n in $(seq 900 999); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    export DISPLAY=":$n"
    expect_wayland
}

"case_$case"
echo "PASS ($case)"
