// Printer 0 is the user's default CUPS destination (LPDEST and PRINTER honoured). One printout
// is one job: its first byte creates the job and starts a streamed text document, bytes go out
// as UTF-8 plain text a line at a time, and the printout's end finishes or cancels the job.
#include "platform/printer.h"

#include "platform/cp437.h"
#include "platform/terminal/printer_cups.h"
#include "platform/terminal/speaker_device.h"

#include <cups/cups.h> // types and constants only: the functions come from dlopen

#include <cstring>
#include <dlfcn.h>

namespace {

// The CUPS functions used, from the shared library, loaded by the first printer call. Without
// the library there is no printer: its status says so.
struct CupsLibrary {
    bool tried;
    void* handle;
    decltype(&cupsGetNamedDest) get_named_dest;
    decltype(&cupsGetOption) get_option;
    decltype(&cupsFreeDests) free_dests;
    decltype(&cupsFreeDestInfo) free_dest_info;
    decltype(&cupsCopyDestInfo) copy_dest_info;
    decltype(&cupsCancelDestJob) cancel_dest_job;
    decltype(&cupsCreateDestJob) create_dest_job;
    decltype(&cupsStartDestDocument) start_dest_document;
    decltype(&cupsFinishDestDocument) finish_dest_document;
    decltype(&cupsWriteRequestData) write_request_data;
    decltype(&cupsServer) server;
    decltype(&cupsEncryption) encryption;
    decltype(&ippPort) ipp_port;
    decltype(&httpConnect2) http_connect2;
    decltype(&httpClose) http_close;
};

CupsLibrary cups;

template <typename Function>
bool find_symbol(void* handle, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    return *function != nullptr;
}

bool load_cups() {
    if (cups.tried) {
        return cups.handle != nullptr;
    }
    cups.tried = true;
    void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return false;
    }
    CupsLibrary found{};
    found.tried = true;
    found.handle = handle;
    if (!find_symbol(handle, "cupsGetNamedDest", &found.get_named_dest) ||
        !find_symbol(handle, "cupsGetOption", &found.get_option) ||
        !find_symbol(handle, "cupsFreeDests", &found.free_dests) ||
        !find_symbol(handle, "cupsFreeDestInfo", &found.free_dest_info) ||
        !find_symbol(handle, "cupsCopyDestInfo", &found.copy_dest_info) ||
        !find_symbol(handle, "cupsCancelDestJob", &found.cancel_dest_job) ||
        !find_symbol(handle, "cupsCreateDestJob", &found.create_dest_job) ||
        !find_symbol(handle, "cupsStartDestDocument", &found.start_dest_document) ||
        !find_symbol(handle, "cupsFinishDestDocument", &found.finish_dest_document) ||
        !find_symbol(handle, "cupsWriteRequestData", &found.write_request_data) ||
        !find_symbol(handle, "cupsServer", &found.server) ||
        !find_symbol(handle, "cupsEncryption", &found.encryption) ||
        !find_symbol(handle, "ippPort", &found.ipp_port) ||
        !find_symbol(handle, "httpConnect2", &found.http_connect2) ||
        !find_symbol(handle, "httpClose", &found.http_close)) {
        dlclose(handle);
        return false;
    }
    cups = found;
    return true;
}

constexpr int connect_timeout_ms = 5000;
constexpr const char* job_title = "KORVANE";

struct Printout {
    bool open;   // the printout has begun (its first byte was sent)
    bool failed; // the job could not be opened or written: the rest is dropped
    cups_dest_t* dest;
    cups_dinfo_t* info;
    http_t* http;
    int job_id;
    char buffer[4096];
    int used;
};

Printout printout;

bool reason_stops_printing(const char* reason, int length) {
    const char error_suffix[] = "-error";
    const int suffix_length = static_cast<int>(sizeof error_suffix) - 1;
    if (length >= suffix_length &&
        std::strncmp(reason + length - suffix_length, error_suffix, suffix_length) == 0) {
        return true;
    }
    if (length == 6 && std::strncmp(reason, "paused", 6) == 0) {
        return true;
    }
    return length >= 7 && std::strncmp(reason, "offline", 7) == 0;
}

// Any reason in the comma-separated list that keeps the printer from printing.
bool reasons_stop_printing(const char* reasons) {
    int start = 0;
    for (int i = 0;; ++i) {
        if (reasons[i] == ',' || reasons[i] == 0) {
            if (reason_stops_printing(reasons + start, i - start)) {
                return true;
            }
            if (reasons[i] == 0) {
                return false;
            }
            start = i + 1;
        }
    }
}

const char* dest_option(const cups_dest_t* dest, const char* name) {
    return cups.get_option(name, dest->num_options, dest->options);
}

void close_printout() {
    if (printout.http != nullptr) {
        cups.http_close(printout.http);
    }
    if (printout.info != nullptr) {
        cups.free_dest_info(printout.info);
    }
    if (printout.dest != nullptr) {
        cups.free_dests(1, printout.dest);
    }
    printout = Printout{};
}

void cancel_job() {
    if (printout.job_id > 0) {
        cups.cancel_dest_job(CUPS_HTTP_DEFAULT, printout.dest, printout.job_id);
        printout.job_id = 0;
    }
}

void open_printout() {
    printout = Printout{};
    printout.open = true;
    printout.failed = true;
    if (!load_cups()) {
        return;
    }
    printout.dest = cups.get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (printout.dest == nullptr) {
        return;
    }
    // The job goes to the server that named the destination, which also serves a private
    // server on a local socket (CUPS_SERVER).
    printout.http = cups.http_connect2(cups.server(), cups.ipp_port(), nullptr, AF_UNSPEC,
                                       cups.encryption(), 1, connect_timeout_ms, nullptr);
    if (printout.http == nullptr) {
        return;
    }
    printout.info = cups.copy_dest_info(printout.http, printout.dest);
    if (cups.create_dest_job(printout.http, printout.dest, printout.info, &printout.job_id,
                             job_title, 0, nullptr) != IPP_STATUS_OK) {
        printout.job_id = 0;
        return;
    }
    if (cups.start_dest_document(printout.http, printout.dest, printout.info, printout.job_id,
                                 job_title, CUPS_FORMAT_TEXT, 0, nullptr,
                                 1) != HTTP_STATUS_CONTINUE) {
        cancel_job();
        return;
    }
    printout.failed = false;
}

// A write that fails leaves a broken document: the job goes, and the rest of the printout
// with it.
void flush_printout() {
    if (printout.failed || printout.used == 0) {
        return;
    }
    if (cups.write_request_data(printout.http, printout.buffer, printout.used) !=
        HTTP_STATUS_CONTINUE) {
        printout.failed = true;
        cancel_job();
    }
    printout.used = 0;
}

} // namespace

int status_from_attributes(const char* accepting, const char* state, const char* reasons) {
    if (accepting == nullptr || std::strcmp(accepting, "true") != 0) {
        return printer_not_accepting;
    }
    if (reasons != nullptr && reasons_stop_printing(reasons)) {
        return std::strstr(reasons, "-error") != nullptr ? printer_error : printer_not_selected;
    }
    if (state == nullptr) {
        return printer_absent;
    }
    if (std::strcmp(state, "3") == 0) {
        return printer_ready;
    }
    if (std::strcmp(state, "4") == 0) {
        return printer_busy;
    }
    return printer_not_selected;
}

int printed_utf8(int byte, char* out) {
    byte &= 0xFF;
    if (byte == '\r') {
        return 0;
    }
    if (byte < 0x20) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    return utf8_encode(cp437_to_unicode[byte], out);
}

int printer_status() {
    speaker_settle(); // the printer may keep the program waiting
    if (!load_cups()) {
        return printer_absent;
    }
    cups_dest_t* dest = cups.get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) {
        return printer_absent;
    }
    const int status = status_from_attributes(dest_option(dest, "printer-is-accepting-jobs"),
                                              dest_option(dest, "printer-state"),
                                              dest_option(dest, "printer-state-reasons"));
    cups.free_dests(1, dest);
    return status;
}

void printer_send(int byte) {
    speaker_settle(); // the printer may keep the program waiting
    if (!printout.open) {
        open_printout();
    }
    if (printout.failed) {
        return;
    }
    printout.used += printed_utf8(byte, printout.buffer + printout.used);
    if ((byte & 0xFF) == '\n' || printout.used > static_cast<int>(sizeof printout.buffer) - 4) {
        flush_printout();
    }
}

void printer_finish() {
    speaker_settle(); // the printer may keep the program waiting
    if (!printout.open) {
        return;
    }
    flush_printout();
    // A document the server would not take leaves a job with nothing to print: drop it.
    if (!printout.failed && cups.finish_dest_document(printout.http, printout.dest, printout.info) >
                                IPP_STATUS_OK_CONFLICTING) {
        cancel_job();
    }
    close_printout();
}

void printer_cancel() {
    speaker_settle(); // the printer may keep the program waiting
    if (!printout.open) {
        return;
    }
    cancel_job();
    close_printout();
}
