#pragma once

#include <QString>

namespace veredan {

// Why the system refused to write a file, for the user, from the error number
// the failing call left: the reason in Russian and what to do about it
// ("На диске недостаточно места. Освободите место ..."). Every writer of the
// program words its failures with it, so a full disk reads the same wherever
// it is met. An error number without a text of its own is given with the
// system's own description and the number.
QString writeFailureReason(int errorNumber);

// Why an existing file was not replaced though its folder allows writing:
// the file itself may only be read by the user.
QString readOnlyFileReason();

}  // namespace veredan
