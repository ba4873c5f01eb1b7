#!/usr/bin/env bash
# Renders a crash through the real mixer on SDL's disk audio driver and measures the capture
# with sox: no sample above -1 dBFS, loudness near the mix's own, the whole run captured, and
# the device opened once.
#   crash_mix.sh RENDER_CRASH ASSETS_DIR CAPTURE_FILE
set -euo pipefail
prog=$1 assets=$2 capture=$3
# The mix before the limiter, over the same run: RMS -18.2 dBFS (peak 0 dBFS, clipped).
reference_rms=-18.2
ceiling_db=-1.0

command -v sox >/dev/null || { echo "crash_mix: sox is missing (scripts/deps.sh installs it)"; exit 1; }
mkdir -p "$(dirname "$capture")"
rm -f "$capture"
log=$capture.log
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$capture "$prog" "$assets" >"$log" 2>&1 || {
  cat "$log"; echo "crash_mix: the render failed"; exit 1; }
cat "$log"

# The disk driver announces each opening of the device.
opens=$(grep -c "Writing to" "$log" || true)

# The device plays 32-bit float stereo at 44.1 kHz; the disk driver writes it raw.
stats=$(sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$capture" -n stats 2>&1)
echo "$stats"
pk=$(awk '/^Pk lev dB/ { print $4 }' <<<"$stats")
rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$stats")
len=$(awk '/^Length s/ { print $3 }' <<<"$stats")
echo "crash_mix: peak $pk dBFS, RMS $rms dBFS, $len s captured, $opens device opening(s)"

fail=0
awk -v p="$pk" -v c="$ceiling_db" 'BEGIN { exit !(p <= c) }' ||
  { echo "crash_mix: peak $pk dBFS is above $ceiling_db dBFS"; fail=1; }
awk -v r="$rms" -v ref="$reference_rms" 'BEGIN { d = r - ref; if (d < 0) d = -d; exit !(d <= 2) }' ||
  { echo "crash_mix: RMS $rms dBFS is more than 2 dB from $reference_rms dBFS"; fail=1; }
awk -v l="$len" 'BEGIN { exit !(l >= 8) }' ||
  { echo "crash_mix: only $len s captured"; fail=1; }
[ "$opens" = 1 ] || { echo "crash_mix: the device was opened $opens times"; fail=1; }
exit $fail
