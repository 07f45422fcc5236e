#!/usr/bin/env bash
# The terminal backend's figures, measured on the real program in tmux (not run by ctest):
# idle CPU on the main menu for 10 s, time to the first drawn screen, bytes written for a
# Guide page turn against the cells that changed, bytes and updates during a default shuffle,
# and key-to-screen latency. The program runs under script(1), which logs every byte written
# to the terminal and every key received, with their times. Environment as for the
# end-to-end tests (bench/CMakeLists.txt sets it). Prints a Markdown table.
set -- "${BENCH_TERM:-tmux-256color}"
source "$(dirname "$0")/../tests/e2e/lib.sh"

# Start to the first drawn screen (the About box), as tmux shows it: from the moment a warm
# shell starts the program to the first capture that holds the box's prompt; median of 5.
cp "$KORVANE_DATA"/KORVANE.GDE "$KORVANE_DATA"/KORVANE.AID "$KORVANE_DATA"/KORVANE.LCN "$WORK"/
ln -sf "$KORVANE_EXE" "$WORK/korvane"
tm start-server \; set -sg escape-time 10 \; set -g default-terminal "$E2E_TERM" \; \
    new-session -d -x 80 -y 25 "bash --norc --noprofile"
starts=""
for _ in 1 2 3 4 5; do
    tm send-keys "clear; cd '$WORK'; date +%s%N > started; SDL_AUDIODRIVER=dummy ./korvane" Enter
    until shows "Barre d.Espacement"; do
        sleep 0.002
    done
    shown_at=$(date +%s%N)
    starts="$starts $(((shown_at - $(cat "$WORK/started")) / 1000000))"
    tm send-keys C-c
    wait_until "the program to end" shows "remercient"
done
first_screen_ms=$(tr ' ' '\n' <<<"$starts" | grep . | sort -n | sed -n 3p)
tm kill-server

# Where strace is installed, the program's own write() calls are logged too (only those stop
# the program), for exact update times.
program=./korvane
if command -v strace >/dev/null; then
    program="strace --seccomp-bpf -qq -ttt -e trace=write -o $WORK/writes ./korvane"
fi
PANE_ENV="SDL_AUDIODRIVER=dummy" start_pane script -q -f -B "$WORK/io" -T "$WORK/timing" \
    -c "$program"

# The program's own process (script starts it through a shell).
find_program_pid() {
    local entry pid
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        if [ "$(cat "$entry/comm" 2>/dev/null)" = korvane ] &&
            [ "$(readlink "$entry/cwd" 2>/dev/null)" = "$WORK" ]; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

# The log as events: "seconds bytes" for output, "seconds I" for input.
events() {
    awk '$1 == "O" || $1 == "I" { at += $2; if ($1 == "O") print at, $3; else print at, "I" }' \
        "$WORK/timing"
}
event_count() { events | wc -l; }
# ncurses sends one update as several writes (it flushes at each cursor jump), and a write can
# stall a few ms on a busy terminal: output less than 8 ms apart belongs to one update.
update_starts() { awk 'NR == 1 || $1 - last >= 0.008 { print $1 } { last = $1 }'; }
updates() { update_starts | wc -l; }
# Output events after the first N events.
output_after() { events | tail -n +"$(($1 + 1))" | awk '$2 != "I"'; }

wait_for_text "Barre d.Espacement"
tm send-keys Space
wait_for_main_menu
pid=$(find_program_pid) || fail "program process not found"

# Idle: CPU time (schedstat, ns) over 10 s of the main menu with its idle banner.
cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
cpu_before=$(cpu_ns)
sleep 10
cpu_after=$(cpu_ns)
idle_cpu=$(awk -v a="$cpu_before" -v b="$cpu_after" 'BEGIN { printf "%.2f", (b - a) / 1e7 / 10 }')

# Key to screen: from each key's arrival to the next output, over 20 moves of the selection.
selection() { echo "$(highlighted 0)|$(highlighted 24)"; }
moved_from() { [ "$(selection)" != "$1" ]; }
mark=$(event_count)
for _ in $(seq 1 20); do
    before=$(selection)
    tm send-keys Right
    wait_until "the selection to move" moved_from "$before"
done
latencies=$(events | tail -n +"$((mark + 1))" |
    awk '$2 == "I" { key = $1; next } key != "" { printf "%.2f\n", ($1 - key) * 1000; key = "" }' |
    sort -n)
latency_median=$(sed -n "$((($(wc -l <<<"$latencies") + 1) / 2))p" <<<"$latencies")
latency_max=$(tail -1 <<<"$latencies")
tm send-keys Home
wait_for_highlight 0 "Aide"

# A page turn of the Guide: bytes written against the cells that changed.
tm send-keys F6
wait_for_text "Page: +1 sur 10"
sleep 0.2 # let the first page's output finish before the mark
tm capture-pane -p -e -N > "$WORK/before"
mark=$(event_count)
tm send-keys F6
wait_for_text "Page: +2 sur 10"
sleep 0.2
tm capture-pane -p -e -N > "$WORK/after"
read -r changed_cells changed_bytes < <("$CAPTURE_CELLS" changed "$WORK/before" "$WORK/after")
page_bytes=$(output_after "$mark" | awk '{ sum += $2 } END { print sum + 0 }')
page_updates=$(output_after "$mark" | updates)
tm send-keys Escape
wait_for_main_menu

# A default shuffle (pause factor 5, sound on): from the length key to the first question.
tm send-keys F9
wait_for_text "Test portant sur:"
tm send-keys 1
wait_for_text "Longueur du Test:"
sleep 0.2
mark=$(event_count)
shuffle_began=$(date +%s.%N)
tm send-keys 1
wait_until "the first question" shows " Le 2ème "
shuffle_ended=$(date +%s.%N)
output_after "$mark" > "$WORK/shuffle"
shuffle_bytes=$(awk '{ sum += $2 } END { print sum + 0 }' "$WORK/shuffle")
shuffle_chunks=$(wc -l <"$WORK/shuffle")
shuffle_updates=$(updates <"$WORK/shuffle")
shuffle_seconds=$(awk 'NR == 1 { first = $1 } { last = $1 } END { printf "%.1f", last - first }' \
    "$WORK/shuffle")
# The most updates that begin in any 16 ms window.
shuffle_burst=$(update_starts <"$WORK/shuffle" | awk '{ t[NR] = $1 } END {
        best = 0; j = 1
        for (i = 1; i <= NR; i++) { while (t[i] - t[j] >= 0.016) j++; if (i - j + 1 > best) best = i - j + 1 }
        print best }')
shortest_gap=$(update_starts <"$WORK/shuffle" |
    awk 'NR > 1 { gap = ($1 - last) * 1000; if (best == "" || gap < best) best = gap } { last = $1 }
         END { printf "%.1f", best }')
exact_gap="(strace not installed)"
if [ -e "$WORK/writes" ]; then
    exact_gap=$(awk -v from="$shuffle_began" -v to="$shuffle_ended" '
        / write\(1,/ && $1 >= from && $1 <= to { if (n == 0 || $1 - last >= 0.008) { starts[++n] = $1 } last = $1 }
        END { for (i = 2; i <= n; i++) { gap = (starts[i] - starts[i - 1]) * 1000; if (i == 2 || gap < best) best = gap
                                         if (gap < 16) { short++; where = where sprintf(" #%d (%.1f ms)", i, gap) } }
              printf "%d updates, shortest gap %.1f ms, %d gap(s) under 16 ms%s", n, best, short, where }' "$WORK/writes")
fi
tm send-keys C-End
[ -z "${BENCH_KEEP:-}" ] || cp "$WORK"/shuffle "$WORK"/timing "$WORK"/io "$WORK"/writes* "$BENCH_KEEP"/

cat <<TABLE
| Figure | Measured | Target |
|---|---|---|
| CPU while idle on the main menu, 10 s | ${idle_cpu}% of a core | under 1% |
| Start to the first drawn screen (About box, as tmux shows it) | ${first_screen_ms} ms | |
| Guide page turn: bytes written | ${page_bytes} bytes in ${page_updates} update(s), for ${changed_cells} changed cells (${changed_bytes} bytes of glyphs) | |
| Default shuffle: bytes, updates, length | ${shuffle_bytes} bytes in ${shuffle_updates} updates (${shuffle_chunks} chunks) over ${shuffle_seconds} s; at most ${shuffle_burst} update(s) begin in any 16 ms, shortest gap ${shortest_gap} ms as script(1) reads them; the program's own writes: ${exact_gap} | at most 1 per 16 ms |
| Key to screen through tmux (20 keys) | median ${latency_median} ms, worst ${latency_max} ms | |
TABLE
