# shellcheck shell=bash
# A private throwaway PostgreSQL cluster: its own temporary folder, port and socket, no TCP.
# Sourced by scripts/test and scripts/bench.
#
# pgcluster_start creates and starts it, exports QE_TEST_PG_URL (libpq URI, user postgres,
# database postgres) and QE_REQUIRE_PG=1, and installs traps so that every exit of the
# calling script (success, failure, Ctrl-C) stops the cluster and deletes the folder.

QE_PG_DIR=""
QE_PG_BIN=""
QE_PG_PORT=""

# Runs a command as the cluster's owner: postgres when we are root, else ourselves.
_pg_as_owner() {
  if ((EUID == 0)); then (cd "$QE_PG_DIR" && runuser -u postgres -- "$@"); else (cd "$QE_PG_DIR" && "$@"); fi
}

_pg_port_free() {
  local port=$1
  compgen -G "/tmp/qe-pg.*/.s.PGSQL.$port" >/dev/null && return 1  # another private cluster
  if command -v ss >/dev/null; then
    [[ -z $(ss -Hltn "sport = :$port" 2>/dev/null) ]]
  else
    ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
  fi
}

# _pg_fail MESSAGE [LOG]: reports, shows the log if given, exits (the EXIT trap cleans up).
_pg_fail() {
  echo "pgcluster: $1" >&2
  [[ -z ${2-} ]] || cat "$QE_PG_DIR/$2" >&2 2>/dev/null || true
  exit 1
}

pgcluster_stop() {
  if [[ -n $QE_PG_DIR && -d $QE_PG_DIR ]]; then
    [[ -f $QE_PG_DIR/data/postmaster.pid ]] &&
      _pg_as_owner "$QE_PG_BIN/pg_ctl" stop -D "$QE_PG_DIR/data" -m immediate -w >/dev/null 2>&1
    rm -rf "$QE_PG_DIR"
  fi
  QE_PG_DIR=""
  return 0
}

# Stops the server at once, as a power cut would, and starts it again on the same folder and port.
pgcluster_restart() {
  _pg_as_owner "$QE_PG_BIN/pg_ctl" stop -D "$QE_PG_DIR/data" -m immediate -w >/dev/null 2>&1 || true
  _pg_as_owner "$QE_PG_BIN/pg_ctl" start -D "$QE_PG_DIR/data" -l "$QE_PG_DIR/server.log" -w -t 60 >/dev/null 2>&1 ||
    _pg_fail "pg_ctl start failed after a restart" server.log
}

# pgcluster_createdb NAME: a new database on the cluster; prints its URL.
pgcluster_createdb() {
  "$QE_PG_BIN/psql" -q -h "$QE_PG_DIR" -p "$QE_PG_PORT" -U postgres -d postgres -c "CREATE DATABASE $1" >/dev/null
  echo "postgresql:///$1?host=$QE_PG_DIR&port=$QE_PG_PORT&user=postgres"
}

pgcluster_start() {
  trap pgcluster_stop EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM

  QE_PG_BIN=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  [[ -x $QE_PG_BIN/initdb ]] || _pg_fail "no initdb under /usr/lib/postgresql/*/bin"

  QE_PG_DIR=$(mktemp -d /tmp/qe-pg.XXXXXX)  # short path: a socket path has a 107-byte limit
  ((EUID == 0)) && chown postgres: "$QE_PG_DIR"

  local locale=(--no-locale)
  locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$' && locale=(--locale=C.UTF-8)
  _pg_as_owner "$QE_PG_BIN/initdb" -D "$QE_PG_DIR/data" -U postgres --auth=trust -E UTF8 "${locale[@]}" \
    --no-sync >"$QE_PG_DIR/initdb.log" 2>&1 || _pg_fail "initdb failed" initdb.log

  QE_PG_PORT=55432
  until _pg_port_free "$QE_PG_PORT"; do ((++QE_PG_PORT < 56432)) || _pg_fail "no free port"; done

  cat >>"$QE_PG_DIR/data/postgresql.conf" <<CONF
port = $QE_PG_PORT
listen_addresses = ''
unix_socket_directories = '$QE_PG_DIR'
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
  _pg_as_owner "$QE_PG_BIN/pg_ctl" start -D "$QE_PG_DIR/data" -l "$QE_PG_DIR/server.log" -w -t 60 >/dev/null 2>&1 ||
    _pg_fail "pg_ctl start failed" server.log

  local i
  for ((i = 0; i < 60; i++)); do
    "$QE_PG_BIN/pg_isready" -q -h "$QE_PG_DIR" -p "$QE_PG_PORT" && break
    sleep 0.5
  done
  ((i < 60)) || _pg_fail "server not ready" server.log

  export QE_TEST_PG_URL="postgresql:///postgres?host=$QE_PG_DIR&port=$QE_PG_PORT&user=postgres"
  export QE_REQUIRE_PG=1
}
