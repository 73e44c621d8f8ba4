#pragma once

namespace plantdb {

// Registers, once per process, the hook that gives every SQLite connection the
// engine opens the plant's server functions and its session-private TEMP tables
// (QUARN.CLAUSULA_IN, quarn.quarn_session). Call it before opening connections.
void installServerObjects();

} // namespace plantdb
