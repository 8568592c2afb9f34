#pragma once
// libserialport, loaded at run time. The header gives the types and enums
// only; every function is reached through the pointers below, so the
// program starts (with no ports) on a machine without the library.
#include <libserialport.h>

#include <QString>
#include <QStringList>
#include <memory>

struct SerialPortLib {
#define TAVRIK_SP_FUNCTIONS(X)                                                                   \
    X(sp_get_port_by_name) X(sp_free_port) X(sp_list_ports) X(sp_free_port_list)                 \
    X(sp_get_port_name) X(sp_get_port_description) X(sp_get_port_transport)                      \
    X(sp_get_port_usb_bus_address) X(sp_get_port_usb_vid_pid) X(sp_get_port_usb_manufacturer)   \
    X(sp_get_port_usb_product) X(sp_get_port_usb_serial) X(sp_get_port_bluetooth_address)        \
    X(sp_open) X(sp_close) X(sp_get_port_handle)                                                 \
    X(sp_new_config) X(sp_free_config) X(sp_get_config) X(sp_set_config)                         \
    X(sp_set_config_baudrate) X(sp_set_config_bits) X(sp_set_config_parity)                      \
    X(sp_set_config_stopbits) X(sp_set_config_dtr) X(sp_set_config_rts)                          \
    X(sp_nonblocking_write) X(sp_nonblocking_read) X(sp_input_waiting)                           \
    X(sp_new_event_set) X(sp_add_port_events) X(sp_wait) X(sp_free_event_set)                    \
    X(sp_last_error_code) X(sp_last_error_message) X(sp_free_error_message)

#define TAVRIK_SP_POINTER(name) decltype(&::name) name = nullptr;
    TAVRIK_SP_FUNCTIONS(TAVRIK_SP_POINTER)
#undef TAVRIK_SP_POINTER

    // The file that was loaded, as handed to dlopen.
    QString loadedFrom;

    ~SerialPortLib();
    SerialPortLib() = default;
    SerialPortLib(const SerialPortLib &) = delete;
    SerialPortLib &operator=(const SerialPortLib &) = delete;

    // Result of one load: the library, or what was tried and why it failed.
    struct LoadResult {
        std::unique_ptr<SerialPortLib> lib;
        QStringList tried;
        QString error;
    };

    // Loads by the given setting: a library file, a folder holding one, or
    // (when empty) the loader's default search by name. Does not log.
    static LoadResult load(const QString &pathSetting);

    // The names looked for in a folder, and tried by the default search.
    static QStringList folderCandidates();
    static QStringList defaultNames();

private:
    static std::unique_ptr<SerialPortLib> openFile(const QString &file, QString &error);
    void *m_handle = nullptr;
};

// The program's library, loaded on first use from LIBSERIALPORT_PATH (or the
// default search). Null when it could not be loaded; that failure is logged
// once, naming what was tried.
const SerialPortLib *serialPortLib();
// Tests: the next use loads the library again from LIBSERIALPORT_PATH.
void reloadSerialPortLib();
