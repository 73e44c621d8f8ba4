/* The database engine's C interface for hosts. A host opens its connection here,
 * in the current engine session, and hands the handle to the module. Every call
 * returns 0 on success and -1 on failure; qe_last_error() then tells why. */
#ifndef QE_ENGINE_H
#define QE_ENGINE_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qe_connection qe_connection;

enum qe_type { QE_NULL = 0, QE_INTEGER = 1, QE_REAL = 2, QE_TEXT = 3, QE_DATETIME = 4 };

typedef struct qe_param {
    const char* name;  /* without the colon; compared without case */
    int type;          /* enum qe_type */
    const char* value; /* text form: "42", "1.5", "texto", "2026-12-16 08:00:00"; ignored for QE_NULL */
} qe_param;

/* driver: "SQLITE" or "POSTGRESQL"; params: NAME=VALUE lines separated by '\n'
 * (SERVER NAME = file path or libpq connection string; USER NAME; PASSWORD). */
int qe_open(const char* driver, const char* params, qe_connection** out);
/* url: "sqlite:PATH" or "postgresql://..." */
int qe_open_url(const char* url, qe_connection** out);
int qe_close(qe_connection* handle);
/* Runs one statement with :NAME parameters; rows_affected may be NULL. */
int qe_execute(qe_connection* handle, const char* sql, const qe_param* params, int count, long long* rows_affected);
/* Runs several statements without parameters (schema scripts). */
int qe_execute_script(qe_connection* handle, const char* sql);

/* The message and backend code of the last failure on this thread; empty after a success. */
const char* qe_last_error(void);
const char* qe_last_error_code(void);

/* Engine sessions: "Default" is current at start. */
int qe_session_set_current(const char* name);
const char* qe_session_current(void);

#ifdef __cplusplus
}
#endif

#endif
