#!/usr/bin/env bash
# The whole installation on a Windows machine of its own (build/demo/machine):
#   1. builds the installer, the local services, the machine tool and the demo package (release);
#   2. starts corvane-services with the demo package over HTTPS on a free loopback port;
#   3. makes a fresh machine whose [network] section routes the installer's compiled-in service
#      addresses (dl.corvane.com, analytics.corvane.com) there and trusts the demo's certificate;
#   4. runs the installer:
#      - on your display when there is one: the real window; click Install, and Start at the end;
#      - otherwise under a private Xvfb with "-auto": a screenshot of each view (main, download,
#        installing, complete) goes to build/demo/screenshots, and xdotool clicks Start on the
#        complete view, where the run waits;
#   5. prints what the run left: installed files, registry values, the desktop link and its target,
#      the Run value, the firewall rule, the product's start, what the collector received (decoded
#      events), the log, and where the screenshots are.
# It ends the services (and the X server) it started, and exits non-zero when the installation did
# not complete. Installs the Debian packages it needs first.
#
# CORVANE_DEMO_HEADLESS=1 takes the Xvfb road even with a display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target corvane-installer corvane-services corvane-machine \
  corvane-system32-cmd corvane-demo-package

bin=$PWD/build/release
demo=$PWD/build/demo
installer=$bin/src/installer/corvane-installer
services=$bin/tools/corvane-services/corvane-services
machine_tool=$bin/tools/corvane-machine/corvane-machine
package=$bin/packages/corvane-demo.7z
shots=$demo/screenshots

rm -rf "$demo"
mkdir -p "$demo/tls" "$shots"
export CORVANE_MACHINE=$demo/machine
export CORVANE_BUILD_DIR=$bin
# The product stand-in that Start launches ends by itself after this many seconds.
export CORVANE_PRODUCT_SECONDS=5

services_pid=
xvfb_pid=
installer_pid=
stop_started() {
  for pid in $installer_pid $services_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $installer_pid $services_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_started EXIT

# A child that has ended stays a zombie until it is waited for: that counts as ended.
alive() { [[ -r /proc/$1/status ]] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

say() { printf '\ndemo: %s\n' "$*"; }

# until_true SECONDS WHAT COMMAND...: runs COMMAND every 100 ms until it succeeds; gives up (and
# says what it waited for) after SECONDS, or at once when the installer has ended.
until_true() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [[ -n $installer_pid ]] && ! alive "$installer_pid"; then
      echo "demo: the installer ended while waiting for $what" >&2
      return 1
    fi
    if ((SECONDS >= deadline)); then
      echo "demo: gave up waiting for $what after ${seconds} s" >&2
      return 1
    fi
    sleep 0.1
  done
}

# --- Services -------------------------------------------------------------------------------------
say "a certificate for dl.corvane.com and analytics.corvane.com (trusted by the demo machine only)"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=corvane-demo \
  -addext "subjectAltName=DNS:dl.corvane.com,DNS:analytics.corvane.com" \
  -keyout "$demo/tls/key.pem" -out "$demo/tls/cert.pem" >/dev/null 2>&1

# The package is paced so that the download view can be watched: about four seconds in all, over
# the installer's four connections.
package_bytes=$(stat -c %s "$package")
pace_kbps=$((package_bytes / 1024 / 16 + 1))
"$services" --port 0 --package "$package" --record "$demo/services.jsonl" --cert "$demo/tls/cert.pem" \
  --key "$demo/tls/key.pem" --slow "$pace_kbps" >"$demo/services.out" 2>"$demo/services.err" &
services_pid=$!
until_true 20 "the services' port" grep -q '^port: ' "$demo/services.out"
port=$(sed -n 's/^port: //p' "$demo/services.out" | head -n 1)
say "corvane-services on 127.0.0.1:$port serves $(basename "$package") ($((package_bytes / 1048576)) MiB, paced to $pace_kbps KiB/s a connection)"

# --- Machine ---------------------------------------------------------------------------------------
say "a fresh machine at $CORVANE_MACHINE"
"$machine_tool" init
sed -i "/^\[network\]/a map.1 = dl.corvane.com:443 -> 127.0.0.1:$port\nmap.2 = analytics.corvane.com:443 -> 127.0.0.1:$port\nca_file = $demo/tls/cert.pem" \
  "$CORVANE_MACHINE/machine.ini"
"$machine_tool" info
sed -n '/^\[network\]/,/^\[/p' "$CORVANE_MACHINE/machine.ini" | grep -v '^;' | grep -v '^\[display' || true

host_of() { "$machine_tool" path "$1"; }
work_folder=$(host_of 'C:\Users')
desktop_link=
find_desktop_link() {
  desktop_link=$(find "$work_folder" -path '*/Desktop/Corvane.lnk' -print -quit 2>/dev/null)
  [[ -n $desktop_link ]]
}
logged() { grep -qs -- "$1" "$(find "$work_folder" -name 0.log -print -quit 2>/dev/null)"; }

# --- The run ---------------------------------------------------------------------------------------
status=0
if [[ -n ${DISPLAY:-} && -z ${CORVANE_DEMO_HEADLESS:-} ]]; then
  say "running the installer on your display $DISPLAY: click Install, and Start at the end"
  CORVANE_UI=gtk "$installer" || status=$?
else
  say "no display: a private Xvfb, the installer with -auto"
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$demo/xvfb.display" 2>"$demo/xvfb.log" &
  xvfb_pid=$!
  until_true 20 "the private X server" grep -qs '[0-9]' "$demo/xvfb.display"
  export DISPLAY=:$(head -n 1 "$demo/xvfb.display")

  window=
  find_window() { window=$(xdotool search --onlyvisible --pid "$installer_pid" 2>/dev/null | tail -n 1); [[ -n $window ]]; }
  shoot() {
    sleep 0.4 # the pending repaint and, for the first view, the opening animation (a third of a second)
    find_window && import -window "$window" "$shots/$1.png" && echo "demo: screenshot $shots/$1.png"
  }

  # With -auto the main view passes in a few milliseconds. A first run on a scratch machine whose
  # services are out of reach shows it as a person sees it, and the custom panel behind its link;
  # that run is then ended.
  preview=$demo/preview-machine
  mkdir -p "$preview"
  sed "s/127.0.0.1:$port/127.0.0.1:9/" "$CORVANE_MACHINE/machine.ini" >"$preview/machine.ini"
  "$machine_tool" --root "$preview" init >/dev/null
  CORVANE_MACHINE=$preview CORVANE_UI=gtk "$installer" >"$demo/preview.out" 2>&1 &
  installer_pid=$!
  preview_log() { grep -qs -- "$1" "$(find "$preview" -name 0.log -print -quit 2>/dev/null)"; }
  if until_true 60 "the main window" find_window && until_true 60 "the start-up checks" preview_log 'Check Authority!'; then
    shoot 1-main
    # The "Custom" link: the middle of "id_userinstall" (left 468, top 262 + 104, 140 x 20).
    xdotool mousemove --window "$window" 538 376 click 1
    shoot 2-custom
  fi
  kill "$installer_pid" 2>/dev/null || true
  wait "$installer_pid" 2>/dev/null || true
  installer_pid=
  rm -rf "$preview"
  CORVANE_UI=gtk "$installer" -auto >"$demo/installer.out" 2>&1 &
  installer_pid=$!
  package_requested() { grep -qs '"path":"/package/' "$demo/services.jsonl"; }
  # Each view is told by what the run has done when it is shown: the package is asked for
  # (download), extraction starts (installing), the desktop link exists (complete: it is written
  # just before the complete view is shown).
  if until_true 60 "the main window" find_window; then
    until_true 60 "the download" package_requested && sleep 1 && shoot 3-download
    until_true 120 "the installing view" logged 'Start Extract File' && shoot 4-installing
    if until_true 300 "the complete view" find_desktop_link; then
      shoot 5-complete
      # Start Now: the middle of "id_btn_usenow" (left 174, top 262 + 60, 304 x 40).
      xdotool mousemove --window "$window" 326 342 click 1
      echo "demo: clicked Start Now"
    fi
  fi
  installer_gone_pid() { ! alive "$1"; }
  pid=$installer_pid
  installer_pid= # until_true must not stop at the end it waits for
  until_true 60 "the installer's end" installer_gone_pid "$pid" || kill "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
fi
say "the installer ended with exit code $status (1 is its normal end)"

# --- What the run left -----------------------------------------------------------------------------
product_state=$CORVANE_MACHINE/state/product.txt
product_started() { grep -qs $'^Corvane.exe\tstart' "$product_state"; }
product_ended() { grep -qs $'^Corvane.exe\t\(ended\|closed\)' "$product_state"; }
until_true 10 "the product's start" product_started && until_true 30 "the product's end" product_ended || true

install_dir=$("$machine_tool" reg query 'HKLM\SOFTWARE\Wow6432Node\Corvane\SetupInfo' InstallPath 2>/dev/null |
  sed -n 's/^.*REG_SZ[[:space:]]*//p' | head -n 1)
install_dir=${install_dir:-'C:\Program Files (x86)\Corvane'}
install_host=$(host_of "$install_dir")
say "installed files under $install_dir ($(find "$install_host" -type f 2>/dev/null | wc -l) files, $(du -sm "$install_host" 2>/dev/null | cut -f1) MiB):"
(cd "$install_host" 2>/dev/null && find . -maxdepth 2 -not -path './data/*' | sort | sed 's/^\.\///' | head -n 30) || echo "  (none)"

say "registry values:"
for key in 'HKLM\SOFTWARE\Wow6432Node\Corvane\SetupInfo' \
  'HKLM\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Corvane' \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Run'; do
  echo "[$key]"
  "$machine_tool" reg query "$key" 2>&1 | sed 's/^/  /' || true
done

say "the desktop link:"
if find_desktop_link; then
  echo "$desktop_link"
  "$machine_tool" lnk "$desktop_link" | sed 's/^/  /'
else
  echo "  (none)"
fi

say "the firewall:"
"$machine_tool" firewall | sed 's/^/  /'

say "the product's programs, as the machine recorded them:"
sed 's/^/  /' "$product_state" 2>/dev/null || echo "  (nothing ran)"

say "what the analytics collector received (decoded events):"
jq -r 'select(.kind == "analytics") | .record | "  \(.event)  \(.properties.action // "")  \(.properties | with_entries(select(.key | test("^(type|fail_type|error_code|exit_reason)$"))) | tostring)"' \
  "$demo/services.jsonl" 2>/dev/null || echo "  (none)"

log=$(find "$work_folder" -name 0.log -print -quit 2>/dev/null)
say "the installer's log:"
if [[ -n $log ]]; then
  echo "--- $("$machine_tool" winpath "$log") ---"
  # Plain ASCII but for a few built-in lines that the installer keeps in the Chinese code page.
  tr -d '\r' <"$log" | iconv -c -f GB18030 -t UTF-8
fi

if [[ -n $xvfb_pid ]]; then
  say "screenshots of each view: $shots"
  ls -1 "$shots"
fi

# The installation completed when the collector heard "Downloader_Install_Finish" and the
# registry, the link and the product's start are there.
completed=yes
"$machine_tool" reg query 'HKLM\SOFTWARE\Wow6432Node\Corvane\SetupInfo' InstallPath >/dev/null 2>&1 || completed=no
find_desktop_link || completed=no
product_started || completed=no
grep -qs 'Downloader_Install_Finish' "$demo/services.jsonl" || completed=no
if [[ $completed != yes ]]; then
  say "the installation did NOT complete"
  exit 1
fi
say "the installation completed"
