#!/usr/bin/env bash
# Installs what is missing, builds the optimised programs and shows them at work,
# talking to them exactly as the host application does: framed protocol-buffer
# messages on standard input and output.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh release
bin=build-release/bin

echo "== util-echo --version: 7 bytes, v3.0.0 and a zero byte"
"$bin/util-echo" --version | od -An -c

echo "== two framed messages through util-echo: an empty one, then one with a text field"
printf '\x00\x00\x00\x00\x07\x00\x00\x00\x0a\x05hello' | "$bin/util-echo" | od -An -tx1

echo "== device-bridge a b -v: 8 bytes, v5.4.23 and a zero byte"
"$bin/device-bridge" a b -v | od -An -c

echo "== the bridge answers the host: plugin version, then stop (requests are enciphered)"
"$bin/bridge-probe" \
  'method_action: GET_PLUGIN_VERSION_MA' 'method_action: STOP_BRIDGE_MA'

echo "== path operations: trace a 5x5 bitmap into an outline"
"$bin/pathops-client" \
  'request_path_trace_image { trace_image_data { image_width: 5 image_height: 5 image_data: [ 33084991 ] alpha_max: 1 opp_tolerance: 0.2 turn_policy: 4 } }'

echo "== path operations: fill a 40x40 square with lines at 45 degrees"
"$bin/pathops-client" \
  'request_path_operation_do_vector_fill { paths_to_fill { path: "M 0 0 L 40 0 L 40 40 L 0 40 Z" transform { a: 1 d: 1 } } vector_fill_data { fill_type: LINES_VFT tool_width: 1 density: 50 line_angle: 45 } }'

echo "== local data: a new user's encrypted store keeps a canvas and gives it back"
appdata="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$appdata" "$work"' EXIT
"$bin/localdata-client" - <<SCRIPT
request_id: "start"
request_start_interaction {
  app_data_path: "$appdata"
  brivex_id: 7
  user_settings { settings10: "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v" }
}

request_id: "store"
request_set_canvas_data { canvas_data { canvas_json: "{\"layers\":[]}" canvas_details: "demo canvas" } }

request_id: "read"
request_get_canvas_data { canvas_ids: -1 }

request_id: "stop"
request_stop_interaction {}
SCRIPT

echo "== bvxgeo-server --version"
"$bin/bvxgeo-server" --version

echo "== the geometry server answers framed commands: the empty frame with the empty response"
printf '\x00\x00\x00\x00' | "$bin/bvxgeo-server" | od -An -tx1

echo "== geometry commands through the server and through libBvxGeoC.so (written and read in text format)"
"$bin/bvxgeo-probe" 'id: "7" curve_bounds { curveData: "M 0 0 L 10 5" }' \
  'id: "8" path_union { pathData: "M 0 0 L 10 0 L 10 10 L 0 10 Z" otherPathData: "M 5 5 L 15 5 L 15 15 L 5 15 Z" }' \
  'id: "9" path_contour { pathData: "M 0 0 L 1 1" index: 3 }'
"$bin/bvxgeo-probe" --library 'id: "10" path_enclosed_contours { pathData: "M 0 0 L 10 0 L 10 10 L 0 10 Z M 2 2 L 8 2 L 8 8 L 2 8 Z" }'

echo "== the text shell runs command lines until one asks for help (the end of input does)"
printf 'curve-bounds -- "M 0 0 L 10 5"\npath-contains -- 2,2 "M 0 0 L 10 0 L 10 10 Z"\n' \
  | "$bin/bvxgeo-server" text-shell | sed -n 1,2p

echo "== libBvxGeoC.so exports exactly its six functions"
nm -D --defined-only build-release/lib/libBvxGeoC.so | awk '{print $3}'

echo "== the bridge finds a simulated machine, opens it and cuts a mat: a 1 inch square and a circle 1 inch across"
# The fake machine on a pseudo-terminal, offered to the bridge as a USB machine; its
# mat is in. The bridge's clock runs 20 times as fast, so its pauses pass quickly.
picture="$PWD/build-release/mat-cut-drawing.svg"
coproc machine { "$bin/fake-machine" --drawing "$picture"; }
read -r port <&"${machine[0]}"
echo "mat in" >&"${machine[1]}"
if ! BRIVEX_BRIDGE_TEST_CLOCK_SPEED=20 BRIVEX_BRIDGE_TEST_SERIAL_PORTS="$port:20d3:11" DEVICE_KEY="USB: $port" \
    SESSION_SETTINGS="$("$bin/bridge-probe" --fake-machine-session-settings)" \
    "$bin/bridge-probe" --timeout-ms 20000 --script tools/bridge-probe/dialogues/mat-cut-fake-machine.dialogue \
    >"$work/mat-cut.txt"; then
  tail -n 5 "$work/mat-cut.txt"
  exit 1
fi
echo "what the host saw, reply by reply: the machine listed, then the statuses of the two jobs in order"
awk 'function show() {
       if (listing) print "  listed: " key " (" type ")"
       else if (status == "riMATCUTSetProgress") print "  " status ": " sent + 0 " of " total " vectors sent"
       else if (n) print "  " status
     }
     /^# reply /{ show(); n = 1; status = ""; listing = 0; sent = 0; total = 0 }
     /^status: /{ status = $2 }
     /^progress \{/{ inProgress = 1 } /^[a-z]/ && !/^progress/{ inProgress = 0 }
     inProgress && /^  mat \{/{ inMat = 1 } /^  \}/{ inMat = 0 }
     inMat && /^    sent_v3: /{ sent = $2 } inMat && /^    total_v3: /{ total = $2 }
     /^  key: /{ if (key == "") key = $2 " " $3 }
     /^  device_type_enum: /{ type = $2 }
     /^method_action: ENUMERATE_MA/{ listing = 1 }
     /^# dialogue/{ show(); print }' "$work/mat-cut.txt"
# The end of its input makes the machine write the picture and name what it drew.
exec {machine[1]}>&-
read -r drawn <&"${machine[0]}"
wait "$machine_PID"
echo "the drawing:  a square from x 0.5 y 0.5 to x 1.5 y 1.5 in, a circle centred at x 2.5 y 1 in, 0.5 in round;"
echo "              together from x 0.5 y 0.5 to x 3 y 1.5 in: 2.5 x 1 in"
echo "the machine:  $drawn"
echo "              (in inches on the mat; the drag knife's tip trails by 1/64 in, so its corners swing just outside)"
echo "the picture of what the machine drew: $picture"
