#!/usr/bin/env bash
# Builds the installer and runs a whole installation ("-auto") on a Windows machine of its own
# (build/demo/machine) against the local services (corvane-services, reached under the production
# host names over TLS with a throw-away CA), then shows what the run left on that machine.
# Installs the Debian packages it needs first.
#
# On a display the window is the real one: the run stops at the complete view; click Start Now or
# Close. Without a display the headless window is driven by an input script that photographs the
# complete view (build/demo/complete.png) and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
export CORVANE_MACHINE="$PWD/$demo/machine"
[[ -n "${DISPLAY:-}" ]] || export CORVANE_UI=headless
bin=build/release
installer=$bin/src/installer/corvane-installer
machine_tool=$bin/tools/corvane-machine/corvane-machine

# The local services behind the production names, with a certificate for them.
certs="$PWD/$demo/certs"
mkdir -p "$certs"
printf '[req]\ndistinguished_name=dn\n[dn]\n[ext]\nsubjectAltName=DNS:dl.corvane.com,DNS:analytics.corvane.com\n' \
  >"$certs/san.cnf"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$certs/ca.key" -out "$certs/ca.pem" -days 2 \
  -subj '/CN=Corvane demo CA' >/dev/null 2>&1
openssl req -newkey rsa:2048 -nodes -keyout "$certs/server.key" -out "$certs/server.csr" \
  -subj '/CN=dl.corvane.com' >/dev/null 2>&1
openssl x509 -req -in "$certs/server.csr" -CA "$certs/ca.pem" -CAkey "$certs/ca.key" -CAcreateserial \
  -out "$certs/server.pem" -days 2 -extfile "$certs/san.cnf" -extensions ext >/dev/null 2>&1
"$bin/tools/corvane-services/corvane-services" --port 0 --cert "$certs/server.pem" --key "$certs/server.key" \
  --package "$bin/packages/corvane-demo.7z" --record "$demo/services.jsonl" >"$demo/services.out" 2>&1 &
services_pid=$!
trap 'kill "$services_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^port: ' "$demo/services.out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^port: //p' "$demo/services.out")
if [[ -z "$port" ]]; then
  echo "demo: corvane-services did not start"
  cat "$demo/services.out"
  exit 1
fi
# The CA file by its Windows path (the machine's Z: drive is the host's root).
ca_windows="Z:${certs//\//\\}\\ca.pem"
mkdir -p "$CORVANE_MACHINE"
{
  echo "[network]"
  echo "map.1 = dl.corvane.com:443 -> 127.0.0.1:$port"
  echo "map.2 = analytics.corvane.com:443 -> 127.0.0.1:$port"
  echo "ca_file = $ca_windows"
} >"$CORVANE_MACHINE/machine.ini"

echo "demo: a fresh machine at $CORVANE_MACHINE, services on 127.0.0.1:$port"
"$machine_tool" init
"$machine_tool" info

echo
echo "demo: running $installer -auto (window backend: ${CORVANE_UI:-gtk})"
if [[ "${CORVANE_UI:-}" == headless ]]; then
  printf 'wait id_btn_usenow\nsnapshot complete\nclick id_close\n' >"$demo/script.txt"
  export CORVANE_UI_SCRIPT="$PWD/$demo/script.txt" CORVANE_UI_SNAPSHOTS="$PWD/$demo"
fi
status=0
"$installer" -auto || status=$?
echo "demo: the installer ended with exit code $status"

echo
echo "demo: its log on the machine:"
find "$CORVANE_MACHINE/drive_c" -name '[01].log' -print0 | while IFS= read -r -d '' log; do
  rel=${log#"$CORVANE_MACHINE/drive_c"}
  echo "--- C:${rel//\//\\} ---"
  tr -d '\r' <"$log"
done
echo
echo "demo: what the installation recorded on the machine:"
"$machine_tool" reg query 'HKLM\SOFTWARE\Wow6432Node\Corvane\SetupInfo' || true
"$machine_tool" reg query 'HKLM\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Corvane' || true
"$machine_tool" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' || true
"$machine_tool" firewall || true
echo
echo "demo: events the analytics collector received:"
grep -o '"action":"[A-Za-z_]*"' "$demo/services.jsonl" || echo "  (none)"
exit 0
