/* Entries of libbloqueio_producao.so, called by name by the ERP host.
 *
 * Order: load the library (with the host's QApplication already created), DBSync,
 * then Ex_F_BloqueioProducao as often as needed, LibExit before unloading.
 *
 * No entry returns a value and no C++ exception leaves one. A failed entry leaves its
 * message in bloqueio_producao_last_error(), which is empty after an entry that
 * succeeded: the host checks it after each call, as it would catch an exception. */
#ifndef BLOQUEIO_PRODUCAO_H
#define BLOQUEIO_PRODUCAO_H

#ifdef __cplusplus
extern "C" {
#endif

/* handle: the host's open engine connection (qe_connection*), of the current engine session. */
void DBSync(int ignored, void* handle);
/* modal: 0 shows the workbench and returns; any other value shows it modally. */
void Ex_F_BloqueioProducao(int ignored, unsigned char modal);
void LibExit(void);

/* The message of the last failed entry (UTF-8), or "" when the last entry succeeded. */
const char* bloqueio_producao_last_error(void);

/* Replaces the local clock of the workbench's clock check by a function giving the
 * wall-clock time in milliseconds since 1970-01-01 00:00; NULL restores the system clock. */
void bloqueio_producao_set_local_clock(long long (*now)(void));

#ifdef __cplusplus
}
#endif

#endif
