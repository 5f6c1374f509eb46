/*
 * Turns the archive's last libzip error into display text, using the system error number only when
 * one is really set.
 */
#include "platform/zip_failure.h"

#include <zip.h>

#include "platform/files/write_failure.h"

namespace veredan {

QString zipFailureText(zip_t* archive) {
    zip_error_t* error = zip_get_error(archive);
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return writeFailureReason(zip_error_code_system(error));
    return QString::fromUtf8(zip_strerror(archive));
}

}  // namespace veredan
