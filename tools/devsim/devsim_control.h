/* Control interface of the simulated device library, for tests in the same process.
 * Texts returned as char * are malloc'd: release them with devsim_free. Failing calls
 * return -1 (or NULL) and leave a message for devsim_error. */
#ifndef TAVRIK_DEVSIM_CONTROL_H
#define TAVRIK_DEVSIM_CONTROL_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Reloads TAVRIK_DEVSIM_CONFIG and TAVRIK_DEVSIM_TRACE, closes every port, empties the trace. */
int devsim_reset(void);
/* Replaces the ports by those of a config (JSON text or file); every port is closed. */
int devsim_load_config(const char *json);
int devsim_load_config_file(const char *path);
/* Trace lines go to this file from now on (NULL or "" for none). */
void devsim_set_trace_file(const char *path);
/* Message of this thread's last failed control call. */
const char *devsim_error(void);

/* The whole trace as a JSON array text. */
char *devsim_trace_json(void);
void devsim_trace_clear(void);

/* 1 and *value when the cell exists, 0 when it does not, -1 for an unknown port or no device. */
int devsim_cell(const char *port, const char *address, int *value);
int devsim_set_cell(const char *port, const char *address, int value);
/* A stored upload, or NULL; *size gets its length. */
char *devsim_file(const char *port, const char *remote_path, size_t *size);
/* Replaces the port's "failure" or "device" object (JSON text; "null" removes the device). */
int devsim_set_failure(const char *port, const char *json);
int devsim_set_device(const char *port, const char *json);
/* Appends one script (JSON object, see the README) to the port's failure scripts. */
int devsim_add_script(const char *port, const char *json);
/* Scripts still waiting or counting, as a JSON array text. */
char *devsim_scripts_json(const char *port);
/* Unsolicited input: readable at once when the port is open, else right after its next open. */
int devsim_push_reply(const char *port, const char *text);
/* The port's live state as a JSON object text (open, mode, settings, channel, cells, files). */
char *devsim_state_json(const char *port);

void devsim_free(void *p);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
