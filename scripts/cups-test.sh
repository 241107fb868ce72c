#!/usr/bin/env bash
# A private CUPS server for the printing tests: one cups-pdf queue, listening only on a Unix
# socket in its own folder and on loopback, browsing and web interface off. Needs root.
#   cups-test.sh start DIR   prints the variables the tests read (CUPS_SERVER=..., ...)
#   cups-test.sh stop DIR    stops the daemon by its pid and removes the queue's cups-pdf conf
# DIR must be short: the socket path has to fit the 108-character limit of Unix sockets.
set -euo pipefail
cmd=$1
D=$(realpath -m "$2")
# The queue's name and cups-pdf's per-queue conf take the folder's unique suffix, so two runs
# never share them.
id=$(basename "$D" | tr -cd 'A-Za-z0-9')
queue="MqPdf$id"
# cups-pdf reads <its conf folder>/cups-pdf-<x>.conf for the device URI cups-pdf:/<x>.
conf_dir=$(dirname "$(dpkg -L printer-driver-cups-pdf | grep '/cups-pdf\.conf$' | head -n1)")
pdfconf="$conf_dir/cups-pdf-mq$id.conf"

if [ "$cmd" = stop ]; then
    if [ -f "$D/cupsd.pid" ]; then
        pid=$(cat "$D/cupsd.pid")
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    fi
    rm -f "$pdfconf"
    rm -rf "$D"
    exit 0
fi

[ ${#D} -le 70 ] || { echo "cups-test.sh: folder name too long for the socket: $D" >&2; exit 1; }

# A loopback port nobody listens on.
port=""
for _ in $(seq 50); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
        port=$p
        break
    fi
done
[ -n "$port" ] || { echo "cups-test.sh: no free loopback port" >&2; exit 1; }

mkdir -p "$D"/{etc/ppd,run,log,cache,spool/tmp,pdf,gstmp,cups-pdf-spool}
chmod 755 "$D" "$D"/*
chown root:lp "$D/spool"
chmod 710 "$D/spool"
chmod 1777 "$D/spool/tmp" "$D/gstmp"
cat >"$D/etc/cupsd.conf" <<EOF
LogLevel info
Listen $D/run/cups.sock
Listen 127.0.0.1:$port
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow from 127.0.0.1
  Allow from @LOCAL
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$D/etc/cups-files.conf" <<EOF
ServerRoot $D/etc
StateDir $D/run
CacheDir $D/cache
RequestRoot $D/spool
TempDir $D/spool/tmp
ErrorLog $D/log/error_log
AccessLog $D/log/access_log
PageLog $D/log/page_log
Printcap $D/run/printcap
SystemGroup root
User lp
Group lp
EOF
printf 'Out %s\nSpool %s\nLog %s\nGSTmp %s\n' "$D/pdf" "$D/cups-pdf-spool" "$D/log" "$D/gstmp" \
    >"$pdfconf"
setsid cupsd -f -c "$D/etc/cupsd.conf" -s "$D/etc/cups-files.conf" </dev/null \
    >"$D/log/stdout" 2>&1 &
echo $! >"$D/cupsd.pid"
export CUPS_SERVER="$D/run/cups.sock"
ready=""
for _ in $(seq 200); do
    if lpstat -r 2>/dev/null | grep -q 'is running'; then
        ready=1
        break
    fi
    sleep 0.05
done
[ -n "$ready" ] || { echo "cups-test.sh: cupsd did not start (see $D/log)" >&2; exit 1; }
# "pdftocairo" keeps text as text (the Ghostscript path turns it into Type 3 glyphs).
lpadmin -p "$queue" -v "cups-pdf:/mq$id" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
    -o printer-is-shared=false -o PageSize=Letter -o pdftops-renderer-default=pdftocairo \
    -E 2>/dev/null
lpadmin -d "$queue"
echo "CUPS_SERVER=$CUPS_SERVER"
echo "MQ_CUPS_QUEUE=$queue"
echo "MQ_CUPS_PDF_DIR=$D/pdf"
