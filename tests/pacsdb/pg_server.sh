#!/bin/bash
# Starts or stops the throw-away PostgreSQL server of the pacsdb tests. Its
# log (server.log in its data folder) names the database of every line.
#   pg_server.sh start <state-dir>   writes <state-dir>/pg_url
#   pg_server.sh stop <state-dir>
# PostgreSQL refuses to run as root: as root the server runs as the postgres
# user, in a data folder under /tmp that this user owns and can enter.
set -euo pipefail
action=$1
state=$2
mkdir -p "$state"
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$PGBIN/pg_ctl" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_server_user() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# A port of 127.0.0.1 nobody answers on.
free_port() {
    local port
    for _ in $(seq 1 100); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    echo "no free port found" >&2
    return 1
}

stop() {
    [ -f "$state/pg_datadir" ] || return 0
    local data
    data=$(cat "$state/pg_datadir")
    if [ -d "$data" ]; then
        as_server_user "$PGBIN/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
        rm -rf "$data"
    fi
    rm -f "$state/pg_datadir" "$state/pg_url"
}

start() {
    stop
    local data port
    data=$(mktemp -d /tmp/vexa-pg.XXXXXX)
    echo "$data" > "$state/pg_datadir"
    chmod 700 "$data"
    [ "$(id -u)" = 0 ] && chown postgres: "$data"
    as_server_user "$PGBIN/initdb" -D "$data" -U vexa -A trust -E UTF8 --locale=C.UTF-8 >"$state/initdb.log" 2>&1 \
        || { cat "$state/initdb.log" >&2; exit 1; }
    port=$(free_port)
    if ! as_server_user "$PGBIN/pg_ctl" -D "$data" -l "$data/server.log" -w -t 30 \
        -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 -c log_line_prefix='%m [%p] %d '" start; then
        cat "$data/server.log" >&2
        exit 1
    fi
    as_server_user "$PGBIN/createdb" -h 127.0.0.1 -p "$port" -U vexa vexatest
    echo "postgresql://vexa:vexa@127.0.0.1:$port/vexatest" > "$state/pg_url"
    echo "PostgreSQL test server on port $port"
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop <state-dir>" >&2; exit 2 ;;
esac
