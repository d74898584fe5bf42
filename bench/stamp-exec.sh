#!/usr/bin/env bash
# Records the moment the process starts (ns since the epoch), then becomes it.
date +%s%N > "${BENCH_STAMP_FILE:?}"
exec "$@"
