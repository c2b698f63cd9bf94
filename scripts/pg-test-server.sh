#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A PostgreSQL 15 server for the tests and the benchmarks, in a folder of its own: its data, its
# log and its Unix socket (it listens on no network address). The server refuses to run as
# root, so under root (as CI runs) it runs as `nobody` through runuser, in a folder owned by
# that user; otherwise as the current user.
#
#   pg-test-server.sh init DIR          a new server in DIR (an old one there is stopped and
#                                       removed first), started, with its roles and database
#   pg-test-server.sh start DIR         starts the server of DIR again
#   pg-test-server.sh stop DIR [MODE]   stops it (MODE: fast, the default, or immediate: as
#                                       if the machine had gone down)
#   pg-test-server.sh remove DIR        stops it and removes DIR
#
# Roles (password authentication, scram-sha-256, for every connection):
#   QUORVAL_PG_USER (CREATEDB, owner of the database QUORVAL_PG_DATABASE) with
#   QUORVAL_PG_PASSWORD, and QUORVAL_PG_STATION with QUORVAL_PG_STATION_PASSWORD, which may
#   log in and nothing more. The superuser's password stays inside DIR.
# DIR's base name must begin with "quorval-pg": remove deletes it whole.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
command=${1:-}
dir=${2:-}
user=${QUORVAL_PG_USER:-quorval}
password=${QUORVAL_PG_PASSWORD:-quorval-test}
database=${QUORVAL_PG_DATABASE:-quorval}
station=${QUORVAL_PG_STATION:-station}
stationPassword=${QUORVAL_PG_STATION_PASSWORD:-station-test}

if [ -z "$command" ] || [ -z "$dir" ]; then
    sed -n '2,20p' "$0" >&2
    exit 2
fi
case "$(basename "$dir")" in
quorval-pg*) ;;
*)
    echo "pg-test-server.sh: $dir: the folder's name must begin with quorval-pg" >&2
    exit 2
    ;;
esac

# Runs a command as the server's user.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

stop_server() {
    local mode=${1:-fast}
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m "$mode" -w -t 60 stop >/dev/null
    fi
}

start_server() {
    # Only the socket in DIR; no fsync: the tests need no durability against power loss, and
    # the server is thrown away at the end.
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=${QUORVAL_PG_FSYNC:-off} -c full_page_writes=off -c shared_buffers=32MB -c max_connections=40" \
        start >/dev/null
}

case "$command" in
init)
    if [ -d "$dir" ]; then
        stop_server immediate || true
        rm -rf "$dir"
    fi
    mkdir -m 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:"$(id -gn nobody)" "$dir"
    fi
    admin=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$admin" | as_owner tee "$dir/admin-password" >/dev/null
    as_owner chmod 600 "$dir/admin-password"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/admin-password" \
        --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    start_server
    PGPASSWORD=$admin "$bin/psql" -X -q -h "$dir" -U postgres -d postgres -v ON_ERROR_STOP=1 \
        -v user="$user" -v password="$password" -v database="$database" \
        -v station="$station" -v stationPassword="$stationPassword" <<'SQL'
CREATE ROLE :"user" LOGIN CREATEDB PASSWORD :'password';
CREATE ROLE :"station" LOGIN PASSWORD :'stationPassword';
CREATE DATABASE :"database" OWNER :"user";
SQL
    echo "PostgreSQL test server in $dir"
    ;;
start)
    start_server
    ;;
stop)
    stop_server "${3:-fast}"
    ;;
remove)
    if [ -d "$dir" ]; then
        stop_server fast || stop_server immediate || true
        rm -rf "$dir"
    fi
    ;;
*)
    echo "pg-test-server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
