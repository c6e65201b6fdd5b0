# The real client as a user runs it, for the benchmarks that measure it from
# outside (bench/real_client_load.sh, bench/quote_latency.sh). Source it,
# then call start_client_session <display number> <centre options...>:
# a 1600x900 virtual screen with a window manager, the simulated centre
# (its output in $session_home/centre.log), the client logged in as demo
# with four charts open (铜5吨, 白银5千克, 白银100克, 铜100千克) and the
# board in front; it fails when the client did not log in. Sets
# session_home (a temporary folder, also the client's data folder), client
# (the client's pid) and DISPLAY; stop_client_session (run on exit) stops
# what it started and removes the folder.
# Needs Xvfb, openbox and xdotool. ORVO_BUILD_DIR (default build/) holds bin/.
session_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
session_bin="${ORVO_BUILD_DIR:-$session_root/build}/bin"
session_pids=()
session_home=""
client=""

stop_client_session() {
  local p
  for p in "${session_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${session_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  session_pids=()
  [ -z "$session_home" ] || rm -rf "$session_home"
  session_home=""
}

# Screen positions of the maximised main window at 1600x900 with openbox.
session_click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
session_board() { session_click 36 631; }          # the board's tab
session_chart() { session_click 159 631 "${1:-1}"; }  # the 铜5吨 chart's tab
# The pointer moved into the chart in front and left there, as a user rests
# it: right of the newest candle, low in the price pane, so the figures shown
# stay the newest candle's and the cross-hair's value box mostly keeps off the
# price box.
session_rest_on_chart() { xdotool mousemove 1245 585; sleep "${1:-1}"; }

# The account a session logs in to, as centre options: plain (demo as the
# centre starts it, holding nothing) or busy (demo holds a bought lot of
# $SEED, default 铜1吨, and offers a lot that stays open, so the floating
# profit, the risk line, the funds and the positions move with SEED's quotes;
# every busy feed quotes 铜1吨).
session_account_args() {
  case "${1:-plain}" in
    plain) ;;
    busy) echo "--seed-position ${SEED:-Cu1T}" ;;
    *)
      echo "unknown account '$1' (plain or busy)" >&2
      return 1
      ;;
  esac
}

# The centre listens on ports of its own for the trade, price and graph
# links (the server list it writes names them), so sessions on other
# displays do not meet it; the web pages and the listing server keep their
# ports (the client reaches them there) unless another centre holds them.
session_centre() {
  local ports=(--trade-port 0 --price-port 0 --graph-port 0 --update-port -1 --bank-order-port -1) web
  for web in "" "--web-port -1 --payment-port -1"; do
    # shellcheck disable=SC2086
    (cd "$session_bin" && exec ./OrvoCentre "${ports[@]}" $web "$@") >"$session_home/centre.log" 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
      grep -q "OrvoCentre ready" "$session_home/centre.log" && { session_pids+=($pid); return 0; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  echo "the centre did not start: $(cat "$session_home/centre.log")" >&2
  return 1
}

start_client_session() {
  local number="$1"; shift
  session_home="$(mktemp -d)"
  export XDG_DATA_HOME="$session_home" DISPLAY=":$number"
  Xvfb "$DISPLAY" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 & session_pids+=($!)
  sleep 1
  openbox >/dev/null 2>&1 & session_pids+=($!)
  session_centre "$@" || return 1
  (cd "$session_bin" && exec ./OrvoClient "11&11") >"$session_home/client.log" 2>&1 & client=$!
  session_pids+=($client)
  # The login window (titled 登陆), however long a loaded machine takes to
  # show it; the main window shows before it.
  local login X=592 Y=373                       # where openbox mostly puts it
  login="$(timeout 60 xdotool search --sync --onlyvisible --name '^登陆$' 2>/dev/null | head -1 || true)"
  [ -z "$login" ] || xdotool windowactivate --sync "$login" 2>/dev/null || true
  sleep 2
  # Its fields are clicked where they are: a loaded machine may place it
  # before the main window is maximised, higher up.
  [ -z "$login" ] || eval "$(xdotool getwindowgeometry --shell "$login" 2>/dev/null | grep -E '^[XY]=[0-9]+$')"
  session_click $((X + 245)) $((Y + 119)) 0.3; xdotool type demo
  session_click $((X + 245)) $((Y + 151)) 0.3; xdotool type 123456
  session_click $((X + 207)) $((Y + 211)) 5     # 登录
  # The main window's title names the user once logged in.
  timeout 30 xdotool search --sync --onlyvisible --name '用户名:demo' >/dev/null 2>&1 || {
    echo "the client did not log in" >&2
    return 1
  }
  # The announcement window comes up over the board: closed through the
  # window manager wherever it shows.
  local notice
  notice="$(timeout 15 xdotool search --sync --onlyvisible --name '^系统公告$' 2>/dev/null | head -1 || true)"
  [ -z "$notice" ] || { xdotool windowactivate --sync "$notice" key alt+F4; sleep 1; }
  local y
  for y in 309 230 126 256; do                  # 查看图形 of 铜5吨, 白银5千克, 白银100克, 铜100千克
    session_click 1275 "$y" 2
    session_board
  done
}
